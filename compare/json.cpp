// The JSON file of `floatbench compare`: the run's context, then the table's figures, set by
// set and group by group, each row with the check of its texts.
#include "output/json_writer.h"
#include "compare/context.h"
#include "compare/output.h"
#include "compare/results.h"

namespace floatbench::compare {

namespace {

// An empty value still gets its key, with null, so the options object has the same keys in every
// run.
void OptionalString(JsonWriter& json, const char* key, const std::string& value) {
  json.Key(key);
  if (value.empty()) json.Null();
  else json.String(value.c_str());
}

// The caller has opened the file's top object, and this adds one member to it. The options object
// is nested inside the context, so the first EndObject at the end closes the options and the
// second the context.
void WriteContext(const Run& run, JsonWriter& json) {
  json.Key("context").BeginObject();
  WriteRunContext(json, run.context, run.tscGigahertz);
  json.Key("raisedPriority").Bool(run.context.raisedPriority);
  json.Key("options").BeginObject(JsonLayout::Inline);
  const RunOptions& options = run.context.options;
  json.Key("inputs").String(options.inputs.c_str());
  OptionalString(json, "type", options.type);
  OptionalString(json, "digits", options.digits);
  OptionalString(json, "filter", options.filter);
  json.Key("repetitions").Number(options.repetitions);
  json.Key("plugins").BeginArray(JsonLayout::Inline);
  for (const std::string& plugin : options.plugins) json.String(plugin.c_str());
  json.EndArray();
  OptionalString(json, "json", options.json);
  OptionalString(json, "csv", options.csv);
  OptionalString(json, "svg", options.svg);
  json.EndObject();
  json.EndObject();
}

// Joins two kinds of results: timing figures, which exist for each repetition, and the accuracy of
// the texts, which MeasureSet takes in the first repetition only. The row must be selected for a
// measured set, as nothing else fills its figures.
void WriteRow(const Run& run, JsonWriter& json, InputSet set, uint32_t row) {
  const Summary summary = Summarise(run, set, row);
  const Accuracy& accuracy = run.checked[set][row];
  json.BeginObject(JsonLayout::Inline);
  json.Key("routine").String(run.row(row).routine);
  json.Key("operand").String(ValueTypeName(run.row(row).operand));
  json.Key("cycles");
  // A single repetition has one integer figure, written as it is. With several, the summary's
  // value can fall between integers and gets two decimals.
  if (run.repetitions == 1) json.Number(run.figures[0][set][row].cycles);
  else json.Fixed(summary.cycles, 2);
  // These three keys exist only with two repetitions or more, so a reader must expect them to be
  // absent. The inner array keeps the order of measuring, with the first repetition's figure
  // first.
  if (run.repetitions > 1) {
    json.Key("sd").Fixed(summary.deviation, 2);
    json.Key("interval95").BeginArray(JsonLayout::Inline);
    json.Fixed(summary.low, 2);
    json.Fixed(summary.high, 2);
    json.EndArray();
    json.Key("repetitions").BeginArray(JsonLayout::Inline);
    for (uint32_t r = 0; r < run.repetitions; ++r) json.Number(run.figures[r][set][row].cycles);
    json.EndArray();
  }
  json.Key("median").Number(summary.median);
  json.Key("minimum").Number(summary.minimum);
  json.Key("accepted").Number(summary.accepted);
  json.Key("ns").Fixed(Nanoseconds(run, summary.cycles), 2);
  double ratio;
  json.Key("ratio");
  // The variable has no value until Ratio returns true, so it is read in that branch alone.
  if (Ratio(run, set, row, &ratio)) json.Fixed(ratio, 3);
  else json.Null();
  json.Key("texts").Number(accuracy.texts);
  json.Key("correct").Number(accuracy.correct);
  // A share from 0 to 1, not a percentage: 0.9850 here is 98.5 % in the Markdown table.
  json.Key("correctShare").Fixed(CorrectShare(accuracy), 4);
  WriteWorstJson(json, "units", accuracy);
  json.Key("fallbacks");
  // Null means that the row does not count fallbacks at all, while 0 means that it counts them and
  // had none.
  if (CountsFallbacks(run.row(row))) json.Number(accuracy.fallbacks);
  else json.Null();
  json.Key("digitsWritten").Number(accuracy.digitsWritten);
  json.Key("firstText").String(accuracy.firstText);
  json.EndObject();
}

}  // namespace

// Sets, groups and rows are nested as arrays, and each level skips what has no figures before it
// opens an object, so no empty entries arise.
void WriteJson(std::FILE* stream, const Run& run) {
  JsonWriter json(stream);
  json.BeginObject();
  json.Key("schemaVersion").Number(ResultSchemaVersion);
  WriteContext(run, json);
  json.Key("samplesPerRow").Number(SampleCount);
  json.Key("repetitions").Number(run.repetitions);
  json.Key("inputSets").BeginArray();
  for (uint32_t s = 0; s < InputSetCount; ++s) {
    const InputSet set = static_cast<InputSet>(s);
    if (!run.measured[set]) continue;
    json.BeginObject();
    json.Key("inputs").String(SetInfo(set).name);
    json.Key("description").String(SetInfo(set).description);
    json.Key("callsPerSample").Number(CallsPerSample);
    // One figure for the whole set, from the first repetition, also where the values are drawn per
    // group.
    json.Key("indexStepCycles").Number(run.indexStep[set].cycles);
    json.Key("groups").BeginArray();
    for (uint32_t g = 0; g < run.groups.count; ++g) {
      const Group group = static_cast<Group>(g);
      uint32_t order[RowsMax];
      // Fills the front of the array with row indices into the run's table; only the first `count`
      // entries may be read.
      const uint32_t count = SortedGroup(run, set, group, order);
      if (count == 0) continue;
      json.BeginObject();
      json.Key("group").String(run.group(group).name);
      json.Key("digits");
      // A count of 0 stands for the shortest and the integer texts, which have no fixed number of
      // digits.
      if (run.group(group).digits == 0) json.Null();
      else json.Number(run.group(group).digits);
      json.Key("reference");
      // The table's row count serves as "no reference row". It is one past the last index, so it
      // must be ruled out before the row is looked up.
      if (ReferenceRow(run.table, group) == run.table.count) json.Null();
      else json.String(run.row(ReferenceRow(run.table, group)).routine);
      if (SetInfo(set).perGroup)
        json.Key("description").String(
            GroupInputsDescription(set, run.group(group).values, run.group(group).digits).c_str());
      json.Key("rows").BeginArray();
      for (uint32_t k = 0; k < count; ++k) WriteRow(run, json, set, order[k]);
      json.EndArray();
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

}  // namespace floatbench::compare
