// The JSON file of `floatbench verify`: the table's figures, row by row; that of a shard, a part
// file, also what merging the parts needs.
#include "output/json_writer.h"
#include "judge/tally.h"
#include "verify/output.h"

namespace floatbench::verify {

// The one definition behind the extern in output.h. WriteContext reads it, so its fields have to
// be filled before WriteJson is called.
VerifyContext Context;

namespace {

// The key is written even when the value is empty: an option that was not given shows as null
// rather than as an empty text.
void OptionalString(JsonWriter& json, const char* key, const std::string& value) {
  json.Key(key);
  if (value.empty()) json.Null();
  else json.String(value.c_str());
}

void Strings(JsonWriter& json, const char* key, const std::vector<std::string>& values) {
  json.Key(key).BeginArray(JsonLayout::Inline);
  for (const std::string& value : values) json.String(value.c_str());
  json.EndArray();
}

// Count and seed come from the plan, the other options from Context. The merge takes count and
// seed from the document's top level, not from here.
void WriteContext(JsonWriter& json, const RunPlan& plan) {
  json.Key("context").BeginObject();
  WriteRunContext(json, Context, Context.tscGigahertz);
  json.Key("options").BeginObject(JsonLayout::Inline);
  json.Key("count").Number(plan.count);
  json.Key("seed").Number(plan.seed);
  Strings(json, "routines", Context.routines);
  json.Key("workers").Number(Context.workers);
  Strings(json, "plugins", Context.plugins);
  OptionalString(json, "json", Context.json);
  OptionalString(json, "csv", Context.csv);
  OptionalString(json, "svg", Context.svg);
  json.EndObject();
  json.EndObject();
}

}  // namespace

// The key names are shared with merge.cpp: ReadPart and TallyOf look fields up by these exact
// names and refuse a part that lacks one, so a name changed here has to change there too.
void WriteJson(std::FILE* stream, const RunPlan& plan, const Tally* tallies) {
  JsonWriter json(stream);
  json.BeginObject();
  json.Key("schemaVersion").Number(ResultSchemaVersion);
  if (plan.shards != 0) {
    // A part file: what the merge checks the parts against each other by.
    uint64_t first, end;
    PlanRange(plan, &first, &end);
    json.Key("part").BeginObject(JsonLayout::Inline);
    // The plan counts shards from 0, the file from 1: shard 0 of 4 is written as 1 of 4, and
    // ReadPart refuses a 0.
    json.Key("shard").Number(plan.shard + 1);
    json.Key("shards").Number(plan.shards);
    json.Key("first").Number(first);
    json.Key("end").Number(end);
    json.Key("version").String(plan.version);
    json.EndObject();
  }
  WriteContext(json, plan);
  json.Key("count").Number(plan.count);
  json.Key("seed").Number(plan.seed);
  json.Key("rows").BeginArray();
  for (int r = 0; r < plan.rowCount; ++r) {
    // Tallies are indexed by the plan's row, but skipped rows leave no gap in the array, so a
    // row's position in the file can be lower than r.
    if (!plan.selected[r]) continue;
    const Row& row = plan.rows[r];
    const Tally& t = tallies[r];
    char share[24], roundTripShare[24];
    // Both shares are derived from the counts beside them; the merge ignores them and adds up the
    // counts alone.
    FormatShare(t.correct, t.texts, 0, share);
    FormatShare(t.roundTrips, t.texts, 0, roundTripShare);
    json.BeginObject(JsonLayout::Inline);
    json.Key("routine").String(row.routine);
    json.Key("operand").String(row.operand);
    json.Key("values").String(ValuesNames[int(row.values)]);
    json.Key("digits").Number(row.digits);
    json.Key("inputs").Number(t.texts);
    json.Key("correctlyRounded").Number(t.correct);
    json.Key("share").NumberText(share);
    json.Key("oneUnitOff").Number(t.oneUnitOff);
    json.Key("worse").Number(t.worse);
    json.Key("notReadBack").Number(t.notReadBack);
    json.Key("roundTrips").Number(t.roundTrips);
    json.Key("roundTripShare").NumberText(roundTripShare);
    // The key stays for rows other than StrExact's, with null: TallyOf requires it to be present
    // and takes null as no fallbacks to add.
    json.Key("fallbacks");
    if (IsStrExact(row.kind)) json.Number(t.fallbacks);
    else json.Null();
    // A part's worst case with its index, by which the merge breaks ties as one run does.
    WriteWorstJson(json, "steps", t, plan.shards != 0);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

}  // namespace floatbench::verify
