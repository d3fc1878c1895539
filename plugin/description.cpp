// What a loaded plugin describes, in words: the parts of the loader that every target shares.
#include <cstdio>
#include <cstring>

#include "plugin/loader.h"

namespace floatbench {

// A number outside the enumeration, which a plugin can still hand over, gives nullptr.
const char* OperandName(floatbench_operand operand) {
  switch (operand) {
    case FLOATBENCH_REAL10: return "real10";
    case FLOATBENCH_REAL8: return "real8";
    case FLOATBENCH_REAL4: return "real4";
    case FLOATBENCH_INT32: return "int32";
    case FLOATBENCH_INT64: return "int64";
  }
  return nullptr;
}

const char* WritesName(floatbench_writes writes) {
  switch (writes) {
    case FLOATBENCH_SIGNIFICANT_DIGITS: return "significant digits";
    case FLOATBENCH_DIGITS_AFTER_POINT: return "digits after the point";
    case FLOATBENCH_SHORTEST: return "shortest round trip";
    case FLOATBENCH_INTEGER: return "integer";
  }
  return nullptr;
}

// The result points into the plugin's own description, so it holds only while the library stays
// loaded. Names must match exactly, case included.
const floatbench_converter* FindConverter(const Plugin& plugin, const char* name) {
  for (uint32_t i = 0; i < plugin.info->converter_count; ++i)
    if (std::strcmp(plugin.info->converters[i].name, name) == 0) return &plugin.info->converters[i];
  return nullptr;
}

bool ListPlugin(const Plugin& plugin, std::FILE* out) {
  std::fprintf(out, "plugin %s (%s), ABI version %u: %u converter%s\n", plugin.info->name, plugin.path,
               plugin.info->abi_version, plugin.info->converter_count,
               plugin.info->converter_count == 1 ? "" : "s");
  for (uint32_t i = 0; i < plugin.info->converter_count; ++i) {
    const floatbench_converter& converter = plugin.info->converters[i];
    std::fprintf(out, "  %-24s %-7s %s", converter.name, OperandName(converter.operand),
                 WritesName(converter.writes));
    // The caller's digit count goes before the converter's own; a converter with neither, its
    // `digits` being 0, gets no digits column.
    if (converter.takes_digits) std::fputs(", d = 1 to 19 given by the caller", out);
    else if (converter.digits > 0) std::fprintf(out, ", %d", converter.digits);
    std::fputc('\n', out);
  }
  // The flush brings out a failure, such as a full disk, that buffering would hide until later;
  // ferror adds failures of earlier writes.
  return std::fflush(out) == 0 && !std::ferror(out);
}

// Two names of 64 characters just fit: 8 for "plugin /", 128 for the names and 1 for the final
// zero make 137. As `name` is a reference to the array, sizeof gives that size, not a pointer's.
void NamePluginRow(const Plugin& plugin, const floatbench_converter& converter, char (&name)[PluginRowNameSize]) {
  std::snprintf(name, sizeof name, "plugin %s/%s", plugin.info->name, converter.name);
}

}  // namespace floatbench
