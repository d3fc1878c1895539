// The `convert` command's calls of the routines.
#include "convert/routines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/plugin_loading.h"
#include "convert/output.h"
#include "output/message.h"

namespace floatbench::convert {

namespace {

// The value's bits as convert reads them, for a message about a call on it.
const char* BitsText(ValueType type, const Value& value) {
  // Static, so the text outlives the call, until the next one overwrites it. The longest form is
  // "0x", 20 hex digits and the terminator, 23 bytes.
  static char text[32];
  uint64_t bits = 0;
  switch (type) {
    case ValueType::Real10:
      std::snprintf(text, sizeof text, "0x%04X%016llX", value.real10.signExponent,
                    static_cast<unsigned long long>(value.real10.significand));
      return text;
    // The one case that goes on to the shared snprintf below, which prints all 16 hex digits: 1.0
    // gives 0x3FF0000000000000.
    case ValueType::Real8: std::memcpy(&bits, &value.real8, sizeof value.real8); break;
    case ValueType::Real4: {
      uint32_t low;
      std::memcpy(&low, &value.real4, sizeof low);
      std::snprintf(text, sizeof text, "0x%08X", low);
      return text;
    }
    case ValueType::Int32: std::snprintf(text, sizeof text, "%d", value.int32); return text;
    case ValueType::Int64:
    case ValueType::UInt64: std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value.int64)); return text;
  }
  std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(bits));
  return text;
}

const char* RunPluginConverter(const Row& row, ValueType type, const Value& value) {
  static char text[PluginTextMax + 1];
  PluginMessage message{};
  if (CallConverter(*row.plugin, *row.converter, AddressOf(type, value), row.digits,
                    BitsText(type, value), text, PluginTextMax, message))
    return text;
  // The lines of earlier values may still be in the output buffer, which std::exit does not write
  // out; without this they would be lost. They also go out ahead of the message.
  FlushOutput();
  WritePluginMessage("convert", message);
  std::exit(1);
}

}  // namespace

const char* RunRoutine(const Row& row, ValueType type, const Value& value) {
  // A null routine marks a plugin's row; its plugin and converter pointers must then be set,
  // because the call dereferences both.
  if (row.routine == nullptr) return RunPluginConverter(row, type, value);
  return row.routine->text(type, AddressOf(type, value), row.format);
}

}  // namespace floatbench::convert
