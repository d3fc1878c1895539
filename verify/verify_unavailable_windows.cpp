// The Windows build has no `verify` yet: its workers are forked processes with pipes.
#include <cstdio>

#include "verify/verify.h"

namespace floatbench {

int RunVerify(int, char**) {
  std::fputs("floatbench verify: not in the Windows build: its worker processes run on Linux "
             "only so far\n",
             stderr);
  return 1;
}

}  // namespace floatbench
