// The x87 control word of the calling test, read and set directly by the unit.
#pragma once
#include <cstdint>

inline constexpr uint16_t DefaultControlWord = 0x037F;  // what fninit sets

inline uint16_t ControlWord() {
  uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word) : : "memory");
  return word;
}

inline void LoadControlWord(uint16_t word) { asm volatile("fldcw %0" : : "m"(word) : "memory"); }

// Runs the body under a control word and puts the default back afterwards.
template <typename Body>
auto UnderControl(uint16_t control, Body body) {
  LoadControlWord(control);
  auto result = body();
  LoadControlWord(DefaultControlWord);
  return result;
}
