// libFuzzer target over what `convert` takes from outside: the value text, the Str$ format
// text and the printf format. Each input is one byte of choices, then the format text up to
// the first zero byte, then the value text. Every buffer is allocated at its exact size, so
// AddressSanitizer reports the first byte read or written beyond it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "catalogue/catalogue.h"
#include "convert/printf_format.h"
#include "converters/converters.h"
#include "r8tostr/r8tostr.h"
#include "strfmt/strfmt.h"
#include "values/value_reader.h"

using namespace floatbench;
using namespace floatbench::convert;

namespace {

constexpr ValueType TypeOf[] = {ValueType::Real10, ValueType::Real8, ValueType::Real4,
                                ValueType::Int32,  ValueType::Int64, ValueType::UInt64};

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "convert_fuzz: %s\n", what);
  std::abort();
}

// Runs a routine into a buffer of exactly its documented size.
template <std::size_t Size, typename Routine>
void IntoExactBuffer(Routine routine) {
  const std::unique_ptr<char[]> buffer(new char[Size]);
  routine(buffer.get());
  Check(std::memchr(buffer.get(), '\0', Size) != nullptr, "routine text without its zero");
}

// Str or StrExact, which keep the same ResultBuf and ArgSlots contract.
void RunStr(RoutineId id, const char* format, int typeIndex, const Value& value, bool parsed) {
  const Routine& routine = RoutineOf(id);
  if (!StrFormatFits(format) || !routine.Takes(TypeOf[typeIndex])) return;
  // A value the reader refused is converted as zero of the type.
  const Value converted = parsed ? value : Value{};
  const char* text = routine.text(TypeOf[typeIndex], AddressOf(TypeOf[typeIndex], converted), format);
  Check(text == ResultBuf, "Str returned another buffer");
  Check(std::memchr(ResultBuf, '\0', ResultBufSize) != nullptr, "Str's text overflows ResultBuf");
  for (const uintptr_t slot : ArgSlots) Check(slot == 0, "Str left a slot set");
}

void RunPrintf(const char* format, int typeIndex, const Value& value, bool parsed) {
  bool longDouble = false;
  if (CheckPrintfFormat(format, longDouble) != nullptr) return;
  // The checked formats' texts fit the command's buffer: fail loudly if one does not.
  constexpr std::size_t Size = 1 << 14;
  const std::unique_ptr<char[]> text(new char[Size]);
  long double wide = 0;
  double narrow = 0;
  if (parsed && TypeOf[typeIndex] == ValueType::Real10)
    std::memcpy(&wide, &value.real10, sizeof value.real10);
  if (parsed && TypeOf[typeIndex] == ValueType::Real8) narrow = value.real8;
  const int length = longDouble ? std::snprintf(text.get(), Size, format, wide)
                                : std::snprintf(text.get(), Size, format, narrow);
  Check(length >= 0 && static_cast<std::size_t>(length) < Size, "printf text longer than the buffer");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int typeIndex = data[0] % 6;
  const int formatChoice = (data[0] >> 3) & 3;  // 0: the text, 1: format 0, 2: format 1
  const uint8_t* rest = data + 1;
  const std::size_t restSize = size - 1;
  const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(rest, 0, restSize));
  const std::size_t formatLength = zero != nullptr ? static_cast<std::size_t>(zero - rest) : restSize;
  const std::size_t valueOffset = zero != nullptr ? formatLength + 1 : restSize;

  const std::unique_ptr<char[]> format(new char[formatLength + 1]);
  std::memcpy(format.get(), rest, formatLength);
  format[formatLength] = '\0';
  // The value text without a terminator, as the command hands over a line of its input.
  const std::size_t valueLength = restSize - valueOffset;
  const std::unique_ptr<char[]> valueText(new char[valueLength == 0 ? 1 : valueLength]);
  std::memcpy(valueText.get(), rest + valueOffset, valueLength);

  Value value{};
  const bool parsed = ParseValue(valueText.get(), valueLength, TypeOf[typeIndex], value) == nullptr;
  const char* strFormat = formatChoice == 1   ? FormatPlain
                          : formatChoice == 2 ? FormatInteger
                                              : format.get();
  RunStr(RoutineId::Str, strFormat, typeIndex, value, parsed);
  RunStr(RoutineId::StrExact, strFormat, typeIndex, value, parsed);
  RunPrintf(format.get(), typeIndex, value, parsed);
  if (!parsed) return 0;
  switch (TypeOf[typeIndex]) {
    case ValueType::Real8:
      IntoExactBuffer<23>([&](char* buffer) { R8ToStr(value.real8, buffer); });
      IntoExactBuffer<18>([&](char* buffer) { FloatToStr(value.real8, buffer); });
      break;
    case ValueType::Int32:
      IntoExactBuffer<12>([&](char* buffer) { dwtoa(value.int32, buffer); });
      break;
    case ValueType::UInt64:
      IntoExactBuffer<21>([&](char* buffer) { U64ToStr(value.uint64, buffer); });
      break;
    default:
      break;
  }
  return 0;
}
