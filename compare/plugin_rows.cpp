// The rows of plugins' converters in `floatbench compare`.
#include "compare/plugin_rows.h"

#include <cstdio>
#include <cstring>

#include "output/message.h"
#include "compare/accuracy.h"
#include "compare/inputs.h"
#include "compare/measurement.h"
#include "compare/results.h"
#include "compare/rows.h"
#include "cli/plugin_loading.h"
#include "plugin/loader.h"

namespace floatbench::compare {

namespace {

// Slot p belongs to the p-th path given. The sources below point into this array, so a slot must
// stay in place for as long as its rows are used.
Plugin Plugins[PluginsMax];

// What a plugin row calls, for the check outside the timed loop.
struct PluginRowSource {
  // Index into the run's row table. It holds only while the table is not made anew, which is why
  // sources are recorded after any rebuild.
  uint32_t row;
  ValueType operand;
  const Plugin* plugin;
  const floatbench_converter* converter;
  int digits;
};
// Only the first SourceCount entries are in use, in the order in which the rows were added.
PluginRowSource Sources[PluginRowsMax];
uint32_t SourceCount = 0;

void NoteLeftOut(const Plugin& plugin, const floatbench_converter& converter) {
  BeginMessage("compare");
  std::fprintf(stderr, "plugin %s, converter '%s' (%s, %s): no group of compare does its job; left out\n",
               plugin.path, converter.name, OperandName(converter.operand), WritesName(converter.writes));
}

// The rows of one plugin; Proceed or the status of a usage error.
int AddRowsOf(const CommandLineSpec& spec, const Plugin& plugin, const GroupTable& groups, RowTable& table) {
  // Compared at the end to see whether this plugin added any row, as the count runs on across
  // plugins.
  const uint32_t rowsBefore = SourceCount;
  for (uint32_t c = 0; c < plugin.info->converter_count; ++c) {
    const floatbench_converter& converter = plugin.info->converters[c];
    bool joined = false;
    for (uint32_t g = 0; g < groups.count; ++g) {
      const GroupInfo& group = groups[g];
      if (!DoesTheJob(converter, group.values, group.writes, group.digits)) continue;
      char name[PluginRowNameSize];
      NamePluginRow(plugin, converter, name);
      // The count before the add is noted as the new row's index, so AddPluginRow must append at
      // the end.
      const uint32_t row = table.count;
      // The same count goes to the timed row and to its source, so the check calls the converter
      // just as the timing does.
      const int digits = DigitsFor(converter, group.digits);
      // Comes before the store into Sources, which has no bound test of its own and relies on this
      // refusal.
      if (!AddPluginRow(table, name, static_cast<Group>(g), group, converter.convert, digits))
        return UsageError(spec, "the plugins offer more rows than compare takes: at most",
                          std::to_string(PluginRowsMax).c_str());
      Sources[SourceCount++] = {row, group.values, &plugin, &converter, digits};
      joined = true;
    }
    // One converter may join several groups, so the notice waits until all of them have been
    // tried.
    if (!joined) NoteLeftOut(plugin, converter);
  }
  if (SourceCount == rowsBefore)
    return UsageError(spec, "no group of compare does the job of any converter of plugin", plugin.path);
  return Proceed;
}

// Runs through RunIsolated on the values the caller has loaded beforehand. It stops at the first
// call that fails and leaves the reason in `message`.
bool CheckTexts(void* context, PluginMessage& message) {
  const PluginRowSource& source = *static_cast<const PluginRowSource*>(context);
  const ValueType operand = source.operand;
  for (uint32_t i = 0; i < InputDistinct; ++i) {
    char input[24];
    ValueText(operand, i, input);
    char text[PluginTextMax + 1];
    if (!CallConverter(*source.plugin, *source.converter, OperandAddress(operand, i), source.digits,
                       input, text, PluginTextMax, message))
      return false;
  }
  return true;
}

}  // namespace

// The order matters: load, compare names, collect new digit counts, rebuild the groups and rows,
// and only then add the plugins' rows. A rebuild after that would drop them and leave the sources
// with stale indices.
int AddPluginRows(const CommandLineSpec& spec, const std::vector<std::string>& paths, DigitCounts counts,
                  GroupTable& groups, RowTable& table) {
  if (const int status = LoadPlugins(spec, paths, Plugins); status != Proceed) return status;
  // Compares each pair once: plugin 2 against 0 and 1, for instance.
  for (std::size_t p = 0; p < paths.size(); ++p)
    for (std::size_t earlier = 0; earlier < p; ++earlier)
      if (std::strcmp(Plugins[earlier].info->name, Plugins[p].info->name) == 0)
        return UsageError(spec, "two plugins are named", Plugins[p].info->name);
  bool added = false;
  for (std::size_t p = 0; p < paths.size(); ++p)
    for (uint32_t c = 0; c < Plugins[p].info->converter_count; ++c) {
      const floatbench_converter& converter = Plugins[p].info->converters[c];
      // Only a converter with a fixed count of significant digits can call for a new group; one
      // that takes the count as an argument adds none.
      if (converter.writes != FLOATBENCH_SIGNIFICANT_DIGITS || converter.takes_digits) continue;
      const DigitCounts before = counts;
      // Success of AddCount alone does not show that a count was new, so the counts are compared
      // with their copy. `counts` is itself a copy, and the caller's stays unchanged.
      if (AddCount(counts, ValueTypeOf(converter.operand), converter.digits))
        added |= counts.real8 != before.real8 || counts.real10 != before.real10 || counts.real4 != before.real4;
    }
  if (added) {
    groups = GroupsOf(counts);
    table = RowsOf(groups);
  }
  for (std::size_t p = 0; p < paths.size(); ++p)
    if (const int status = AddRowsOf(spec, Plugins[p], groups, table); status != Proceed) return status;
  return Proceed;
}

// Overwrites the measured arrays and leaves the last values loaded in them; MeasureSet loads its
// own set again before timing.
bool CheckPluginRows(const Run& run, const bool* wanted) {
  if (SourceCount == 0) return true;
  for (uint32_t s = 0; s < InputSetCount; ++s) {
    if (!wanted[s]) continue;
    const InputSet set = static_cast<InputSet>(s);
    const bool perGroup = SetInfo(set).perGroup;
    if (!perGroup) LoadInputSet(set);
    for (uint32_t k = 0; k < SourceCount; ++k) {
      PluginRowSource& source = Sources[k];
      if (!run.selected[s][source.row]) continue;
      // Neighbouring sources can belong to different groups, so the values are loaded for each
      // row.
      if (perGroup) LoadInputsFor(set, run.group(run.row(source.row).group));
      PluginMessage message{};
      char what[320];
      std::snprintf(what, sizeof what, "plugin %s, converter '%s'", source.plugin->path, source.converter->name);
      // The first failure ends the whole check, with later rows and sets untried.
      if (!RunIsolated(CheckTexts, &source, what, message)) {
        WritePluginMessage("compare", message);
        return false;
      }
    }
  }
  return true;
}

// A built-in row matches no source, so nothing is watched for it.
void WatchRow(uint32_t row, const char* doing) {
  for (uint32_t k = 0; k < SourceCount; ++k)
    if (Sources[k].row == row) WatchRowCalls(*Sources[k].plugin, *Sources[k].converter, doing);
}

}  // namespace floatbench::compare
