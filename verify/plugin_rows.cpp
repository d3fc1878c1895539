/*
 * Turns the converters of loaded plugins into rows of the plan and later runs those rows.
 * AddPluginRows loads the plugins, passes over converters that Judgeable rejects and has
 * AddConverterRows append the rest behind the built-in rows, so the plan's built-in rows and
 * counts have to be settled first. The rows point into the arrays below, which therefore live as
 * long as the program. ConvertWithPlugin follows these pointers from a row back to its plugin and
 * converter.
 */
#include "verify/plugin_rows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "output/message.h"
#include "cli/plugin_loading.h"

namespace floatbench::verify {

namespace {

// A row's salt is this plus its position among the plugins' rows: the third gets 1002.
constexpr uint32_t FirstSalt = 1000;  // past the built-in rows' salts
Plugin Plugins[PluginsMax];
char RoutineTexts[PluginRowsMax][PluginRowNameSize];  // by the row's position among the plugins'

// verify's rows judge significant digits of reals: a converter of such a row's job at its own
// count, or at one it takes, has rows.
bool Judgeable(const floatbench_converter& converter) {
  const ValueType type = ValueTypeOf(converter.operand);
  return IsReal(type) && DoesTheJob(converter, type, FLOATBENCH_SIGNIFICANT_DIGITS, converter.digits);
}

// REAL8 is what remains, as only converters that passed Judgeable, whose operands are reals, get
// here.
const char* OperandText(floatbench_operand operand) {
  return operand == FLOATBENCH_REAL10 ? "REAL10" : operand == FLOATBENCH_REAL4 ? "REAL4" : "REAL8";
}

// The rows of one judgeable converter: Proceed, or 2 after a usage error.
int AddConverterRows(const CommandLineSpec& spec, const Plugin& plugin, const floatbench_converter& converter,
                     RunPlan& plan) {
  char text[PluginRowNameSize];
  NamePluginRow(plugin, converter, text);
  // Rows of the same plugin are passed over, since one converter gives several rows of one name,
  // one per digit count. The same name from another plugin would make the rows impossible to tell
  // apart.
  for (int r = plan.builtInRowCount; r < plan.rowCount; ++r)
    if (plan.rows[r].plugin != &plugin && std::strcmp(plan.rows[r].routine, text) == 0)
      return UsageError(spec, "two plugins offer the rows of", text);
  static_assert(PluginRowsMax == 128, "the message names the limit");
  // Its own count, or each of the plan's.
  int counts[DigitCountMax];
  int countCount = 0;
  // A converter with a fixed count gets one row; one that takes the count gets a row for each
  // count in the plan, four for 7, 15, 18 and 19.
  if (!converter.takes_digits) counts[countCount++] = converter.digits;
  for (int digits = 1; converter.takes_digits && digits <= DigitCountMax; ++digits)
    if (HasCount(plan.counts, digits)) counts[countCount++] = digits;
  for (int c = 0; c < countCount; ++c) {
    const int digits = counts[c];
    // Tested before each row is written, so position stays within RoutineTexts.
    if (plan.rowCount - plan.builtInRowCount == PluginRowsMax)
      return UsageError(spec, (std::string("plugin ") + plugin.path +
                               ": with it the plugins' converters make more rows than verify holds (128)")
                                  .c_str());
    const int position = plan.rowCount - plan.builtInRowCount;
    std::memcpy(RoutineTexts[position], text, sizeof text);
    plan.rows[plan.rowCount++] =
        Row{RoutineTexts[position], OperandText(converter.operand), Values::Every, digits, RowKind::Plugin, nullptr,
            converter.name, FirstSalt + uint32_t(position), true, &plugin, &converter};
  }
  return Proceed;
}

}  // namespace

int AddPluginRows(const CommandLineSpec& spec, const std::vector<std::string>& paths, RunPlan& plan,
                  bool notices) {
  if (const int status = LoadPlugins(spec, paths, Plugins); status != Proceed) return status;
  for (std::size_t p = 0; p < paths.size(); ++p) {
    const Plugin& plugin = Plugins[p];
    bool judged = false;
    for (uint32_t c = 0; c < plugin.info->converter_count; ++c) {
      const floatbench_converter& converter = plugin.info->converters[c];
      if (!Judgeable(converter)) {
        // Only the message depends on notices; the converter is left out either way, so the rows
        // come out the same.
        if (!notices) continue;
        BeginMessage("verify");
        std::fprintf(stderr,
                     "plugin %s, converter '%s' (%s, %s): left out: verify judges significant digits of "
                     "real10, real8 and real4 only\n",
                     plugin.path, converter.name, OperandName(converter.operand), WritesName(converter.writes));
        continue;
      }
      judged = true;
      if (const int status = AddConverterRows(spec, plugin, converter, plan); status != Proceed) return status;
    }
    if (!judged)
      return UsageError(spec, (std::string("plugin ") + plugin.path +
                               ": verify can judge none of its converters (it judges significant digits of "
                               "real10, real8 and real4)")
                                  .c_str());
  }
  return Proceed;
}

// The bits are written out before the call, so that the loader can name the input if the converter
// fails.
void ConvertWithPlugin(const Row& row, const VerifyInput& input, char* text) {
  char bits[BitsTextSize];
  WriteBits(OperandOf(row), input, bits);
  PluginMessage message{};
  if (CallConverter(*row.plugin, *row.converter, OperandAddress(OperandOf(row), input), row.digits, bits, text,
                    PluginTextMax, message))
    return;
  WritePluginMessage("verify", message);
  // Ends the process at once, without exit handlers or static destructors.
  std::_Exit(1);
}

}  // namespace floatbench::verify
