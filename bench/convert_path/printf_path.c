/* The plain C path that `convert strexact --type real8` is measured against: each line of
   standard input read with fgets and strtoull as a REAL8 bit pattern, formatted by snprintf
   "%.17g" and written with fputs. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(void) {
  char line[256], text[64];
  while (fgets(line, sizeof line, stdin) != NULL) {
    const uint64_t bits = strtoull(line, NULL, 16);
    double value;
    memcpy(&value, &bits, sizeof value);
    snprintf(text, sizeof text, "%.17g\n", value);
    if (fputs(text, stdout) == EOF) break;
  }
  if (fflush(stdout) != 0 || ferror(stdout) || ferror(stdin)) {
    perror("printf_path");
    return 1;
  }
  return 0;
}
