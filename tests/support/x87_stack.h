// The x87 register stack of a caller, as the hardware holds it after a routine returns: a
// routine that must leave the caller's stack alone is called from inside one asm block that has
// pushed the caller's values, and the whole x87 state is saved right after the call.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "common/real10.h"

struct alignas(16) FxSaveArea {
  uint16_t control, status;
  uint8_t tags;  // abridged: bit i set when physical register i holds a value
  uint8_t reserved;
  uint8_t other[26];
  struct {
    floatbench::Real10 value;
    uint8_t pad[6];
  } st[8];
  uint8_t rest[352];
};
static_assert(sizeof(FxSaveArea) == 512);

// Loads callerControl, clears the exception flags, pushes `depth` integers so that ST(i) holds
// 1001 + i, calls routine() (which takes its inputs from the test's own statics), saves the x87
// state, then empties the stack and puts back the default control word.
inline FxSaveArea CallWithX87Stack(uint16_t callerControl, int depth, void (*routine)()) {
  static const int32_t values[8] = {1008, 1007, 1006, 1005, 1004, 1003, 1002, 1001};
  const int32_t* first = values + 8 - depth;
  static const uint16_t defaultControl = 0x037F;
  FxSaveArea area;
  // The pushes, the call on a stack aligned to 16 bytes, the save; the stack pointer is kept in
  // a register that the call preserves.
#if defined(__x86_64__)
  asm volatile(
      "fldcw %[control]\n\t"
      "fnclex\n\t"
      "mov %[depth], %%ecx\n\t"
      "mov %[first], %%rax\n"
      "1:\n\t"
      "test %%ecx, %%ecx\n\t"
      "jz 2f\n\t"
      "fildl (%%rax)\n\t"
      "add $4, %%rax\n\t"
      "dec %%ecx\n\t"
      "jmp 1b\n"
      "2:\n\t"
      "mov %[routine], %%rax\n\t"
      "mov %%rsp, %%r12\n\t"
      "sub $128, %%rsp\n\t"  // past the red zone (and the Windows callee's shadow space)
      "and $-16, %%rsp\n\t"
      "call *%%rax\n\t"
      "mov %%r12, %%rsp\n\t"
      "fxsave %[area]\n\t"
      "fninit\n\t"
      "fldcw %[standard]"
      : [area] "=m"(area)
      : [control] "m"(callerControl), [depth] "m"(depth), [first] "m"(first),
        [routine] "m"(routine), [standard] "m"(defaultControl)
      : "rax", "rcx", "rdx", "rsi", "rdi", "r8", "r9", "r10", "r11", "r12", "xmm0", "xmm1", "xmm2",
        "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13",
        "xmm14", "xmm15", "cc", "memory");
#else
  asm volatile(
      "fldcw %[control]\n\t"
      "fnclex\n\t"
      "mov %[depth], %%ecx\n\t"
      "mov %[first], %%eax\n"
      "1:\n\t"
      "test %%ecx, %%ecx\n\t"
      "jz 2f\n\t"
      "fildl (%%eax)\n\t"
      "add $4, %%eax\n\t"
      "dec %%ecx\n\t"
      "jmp 1b\n"
      "2:\n\t"
      "mov %[routine], %%eax\n\t"
      "mov %%esp, %%esi\n\t"
      "and $-16, %%esp\n\t"
      "call *%%eax\n\t"
      "mov %%esi, %%esp\n\t"
      "fxsave %[area]\n\t"
      "fninit\n\t"
      "fldcw %[standard]"
      : [area] "=m"(area)
      : [control] "m"(callerControl), [depth] "m"(depth), [first] "m"(first),
        [routine] "m"(routine), [standard] "m"(defaultControl)
      : "eax", "ecx", "edx", "esi", "cc", "memory");
#endif
  return area;
}

inline floatbench::Real10 X87Integer(uint64_t n) {
  const int top = 63 - __builtin_clzll(n);
  return floatbench::Real10{n << (63 - top), static_cast<uint16_t>(16383 + top)};
}

// After CallWithX87Stack: the caller's control word in force, no stack fault, the stack pointer
// where the pushes left it, and ST(0) .. ST(kept - 1) still 1001 .. (the rest empty).
inline void ExpectCallersStack(const FxSaveArea& area, uint16_t callerControl, int depth, int kept) {
  EXPECT_EQ(area.control, callerControl);
  EXPECT_EQ(area.status & 0x0040, 0) << "stack fault";
  const int top = (area.status >> 11) & 7;
  EXPECT_EQ(top, (8 - depth) & 7) << "stack pointer moved";
  for (int i = 0; i < 8; ++i) {
    const bool valid = (area.tags >> ((top + i) & 7)) & 1;
    EXPECT_EQ(valid, i < kept) << "ST(" << i << ") with " << depth << " pushed";
    if (i < kept) {
      EXPECT_EQ(area.st[i].value, X87Integer(1001 + i)) << "ST(" << i << ")";
    }
  }
}
