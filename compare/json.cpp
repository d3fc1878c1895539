// The JSON file of `floatbench compare`: the table's figures, set by set and group by group.
#include "cli/json_writer.h"
#include "compare/output.h"
#include "compare/results.h"

namespace floatbench::compare {

void WriteJson(std::FILE* stream) {
  JsonWriter json(stream);
  json.BeginObject();
  json.Key("tscGigahertz").Fixed(TscGigahertz, 4);
  json.Key("samplesPerRow").Number(SampleCount);
  json.Key("inputSets").BeginArray();
  for (uint32_t s = 0; s < InputSetCount; ++s) {
    const InputSet set = static_cast<InputSet>(s);
    if (!Measured[set]) continue;
    json.BeginObject();
    json.Key("inputs").String(InputSets[set].name);
    json.Key("description").String(InputSets[set].description);
    json.Key("callsPerSample").Number(CallsPerSample);
    json.Key("indexStepCycles").Number(IndexStep[set].cycles);
    json.Key("groups").BeginArray();
    for (uint32_t g = 0; g < GroupCount; ++g) {
      const Group group = static_cast<Group>(g);
      json.BeginObject();
      json.Key("group").String(GroupNames[group]);
      json.Key("reference").String(Rows[ReferenceRow(group)].routine);
      json.Key("rows").BeginArray();
      uint32_t order[RowsMax];
      const uint32_t count = SortedGroup(set, group, order);
      for (uint32_t k = 0; k < count; ++k) {
        const Figures& figures = Results[set][order[k]];
        json.BeginObject(JsonLayout::Inline);
        json.Key("routine").String(Rows[order[k]].routine);
        json.Key("cycles").Number(figures.cycles);
        json.Key("median").Number(figures.median);
        json.Key("minimum").Number(figures.minimum);
        json.Key("accepted").Number(figures.accepted);
        json.Key("ns").Fixed(Nanoseconds(figures.cycles), 2);
        double ratio;
        json.Key("ratio");
        if (Ratio(set, group, order[k], &ratio)) json.Fixed(ratio, 3);
        else json.Null();
        json.EndObject();
      }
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
