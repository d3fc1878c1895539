// Stands in for the end of a run: a busy second in which keys may be typed ahead, then the
// key wait. "waiting" tells the terminal test when the wait has begun.
#include <unistd.h>

#include "console/console.h"

using namespace floatbench;

int main() {
  sleep(1);
  PutText("waiting\r\n"_text);
  WaitKey();
  PutText("done\r\n"_text);
  return 0;
}
