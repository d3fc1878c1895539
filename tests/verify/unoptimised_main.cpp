// `floatbench verify` alone, from sources compiled without optimisation: the test that compares
// its table with the program's shows that no figure depends on the optimiser's choices.
#include "verify/verify.h"

int main(int argc, char** argv) {
  return floatbench::RunVerify(argc, argv, floatbench::BuildInfo{"unoptimised", "unknown"});
}
