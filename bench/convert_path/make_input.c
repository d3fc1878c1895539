/* Writes COUNT REAL8 bit patterns over the whole range, one "0x" and 16 hex digits a line, from
   splitmix64 with a fixed seed, so that every run reads the same file. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fputs("usage: make_input COUNT > FILE\n", stderr);
    return 2;
  }
  char* end;
  const long long count = strtoll(argv[1], &end, 10);
  if (*end != '\0' || count < 1) {
    fprintf(stderr, "make_input: COUNT is a whole number above 0, not '%s'\n", argv[1]);
    return 2;
  }
  uint64_t state = 0;
  for (long long i = 0; i < count; ++i) {
    uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    if (printf("0x%016llX\n", (unsigned long long)z) < 0) break;
  }
  if (fflush(stdout) != 0 || ferror(stdout)) {
    perror("make_input: cannot write the patterns");
    return 1;
  }
  return 0;
}
