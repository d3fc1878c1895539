// libFuzzer target over compare's --inputs FILE reader: the first byte picks the type (real8,
// real10, int32, real4), the rest is the file, read back through a memory file's /proc name as the
// command reads any file. Run with -close_fd_mask=2: the reader's messages about bad lines are
// not the fuzzer's report.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compare/inputs.h"

using namespace floatbench;

namespace {

int MemoryFile = -1;
std::string MemoryFilePath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MemoryFile = memfd_create("compare_inputs_fuzz", 0);
  if (MemoryFile < 0) {
    std::perror("compare_inputs_fuzz: memfd_create");
    std::abort();
  }
  MemoryFilePath = "/proc/self/fd/" + std::to_string(MemoryFile);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr ValueType Types[] = {ValueType::Real8, ValueType::Real10, ValueType::Int32, ValueType::Real4};
  const ValueType type = Types[data[0] % (sizeof Types / sizeof Types[0])];
  if (ftruncate(MemoryFile, 0) != 0 ||
      pwrite(MemoryFile, data + 1, size - 1, 0) != static_cast<ssize_t>(size - 1)) {
    std::perror("compare_inputs_fuzz: cannot write the memory file");
    std::abort();
  }
  compare::ReadInputFile(MemoryFilePath.c_str(), type);
  return 0;
}
