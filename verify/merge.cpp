// The merge of verify's part files, read with nlohmann's JSON library.
#include "verify/merge.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "output/message.h"
#include "judge/digits.h"

namespace floatbench::verify {

namespace {

using Json = nlohmann::json;

// What a file lacks to be a part file.
struct Missing : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The text of Missing is only the end of a sentence: Load and MergeParts put "it lacks " before
// it. The result refers into the object, so it lasts no longer than the object does.
const Json& Field(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) throw Missing(std::string("'") + key + "'");
  return *found;
}

// The library stores a parsed integer without a minus sign as unsigned, so -1, 1.5 and "5" in
// quotes are all refused here, before get could convert them.
uint64_t Whole(const Json& object, const char* key) {
  const Json& value = Field(object, key);
  if (!value.is_number_unsigned()) throw Missing(std::string("'") + key + "' as a whole number");
  return value.get<uint64_t>();
}

std::string Text(const Json& object, const char* key) {
  const Json& value = Field(object, key);
  if (!value.is_string()) throw Missing(std::string("'") + key + "' as a text");
  return value.get<std::string>();
}

// The array needs room for the terminating zero too: one of 24 bytes takes a text of at most 23. A
// longer text is refused, not cut.
template <std::size_t Size>
void CopyText(const Json& object, const char* key, char (&into)[Size]) {
  const std::string text = Text(object, key);
  if (text.size() >= Size) throw Missing(std::string("'") + key + "' of at most " + std::to_string(Size - 1) + " bytes");
  std::memcpy(into, text.c_str(), text.size() + 1);
}

// One part: what the parts must share, its shard, and its rows' keys and tallies.
struct Part {
  std::string version;
  // The shard's inputs run from first up to but not including end, so end - first is their number.
  uint64_t count, seed, first, end;
  uint32_t shard, shards;  // K from 1
  std::vector<std::string> keys;  // routine, operand, values, digits of each row
  // Copies of the row objects, at the same positions as their keys, so that a part outlives the
  // document it was read from.
  std::vector<Json> rows;
};

// Checks the shape of the document, the shard and the rows' keys. The rows' figures are read later
// by TallyOf, once all parts are known to belong together.
Part ReadPart(const Json& document) {
  if (!document.is_object()) throw Missing("an object");
  const Json& part = Field(document, "part");
  if (!part.is_object()) throw Missing("'part' as an object");
  Part read;
  read.shard = uint32_t(Whole(part, "shard"));
  read.shards = uint32_t(Whole(part, "shards"));
  read.first = Whole(part, "first");
  read.end = Whole(part, "end");
  read.version = Text(part, "version");
  read.count = Whole(document, "count");
  read.seed = Whole(document, "seed");
  const Json& rows = Field(document, "rows");
  if (!rows.is_array()) throw Missing("'rows' as a list");
  for (const Json& row : rows) {
    if (!row.is_object()) throw Missing("'rows' as a list of objects");
    // Joined into one text, a row ends for example in "REAL10 table 15". The keys keep the file's
    // order, which Difference compares along with the texts.
    read.keys.push_back(Text(row, "routine") + " " + Text(row, "operand") + " " + Text(row, "values") + " " +
                        std::to_string(Whole(row, "digits")));
    read.rows.push_back(row);
  }
  // Later steps lean on this: MergeParts computes shard - 1, which would wrap around at 0, and
  // uses the shard as an index into a list of shards + 1 entries.
  if (read.shards == 0 || read.shard == 0 || read.shard > read.shards)
    throw Missing("a shard K/N with K from 1 to N");
  return read;
}

// The result is false in every case, so that a caller can report and fail in one return statement.
bool Refuse(const std::string& path, const char* problem, const std::string& detail = "") {
  BeginMessage("verify");
  WriteSubject(path.c_str());
  std::fprintf(stderr, " %s%s\n", problem, detail.c_str());
  return false;
}

bool Load(const std::string& path, Part& part) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Refuse(path, "cannot be read: ", std::strerror(errno));
  Json document;
  try {
    document = Json::parse(in);
  } catch (const Json::exception& exception) {
    // The library's messages begin with a tag in brackets, such as
    // "[json.exception.parse_error.101] ". The text after "] " is shown, or the whole message if
    // there is no such tag.
    const char* what = exception.what();
    const char* end = std::strchr(what, ']');
    return Refuse(path, "is not JSON: ", end != nullptr && end[1] == ' ' ? end + 2 : what);
  }
  try {
    part = ReadPart(document);
  } catch (const Missing& missing) {
    return Refuse(path, "is no part file of verify --shard K/N: it lacks ", missing.what());
  }
  return true;
}

// What differs between the part and the first one, or empty.
std::string Difference(const Part& part, const Part& first) {
  if (part.version != first.version) return "its version is " + part.version + ", not " + first.version;
  if (part.count != first.count)
    return "its count is " + std::to_string(part.count) + ", not " + std::to_string(first.count);
  if (part.seed != first.seed) return "its seed is " + std::to_string(part.seed) + ", not " + std::to_string(first.seed);
  if (part.shards != first.shards)
    return "it is one of " + std::to_string(part.shards) + " shards, not of " + std::to_string(first.shards);
  // The same rows in another order differ too, and must: MergeParts adds the parts' rows up by
  // position.
  if (part.keys != first.keys) return "its rows are others";
  return "";
}

// Every built-in row a run makes at some --digits list.
constexpr BuiltInRowSet EveryBuiltInRow = MakeBuiltInRows(EveryCount, true);

// The run's row of a key: a built-in row, or a plugin's row made from the part's texts (the
// table and files show only its names and digits).
Row RowOf(const Json& row) {
  const std::string routine = Text(row, "routine"), operand = Text(row, "operand"), values = Text(row, "values");
  const int digits = int(Whole(row, "digits"));
  for (int r = 0; r < EveryBuiltInRow.count; ++r) {
    const Row& builtIn = EveryBuiltInRow.rows[r];
    if (routine == builtIn.routine && operand == builtIn.operand && values == ValuesNames[int(builtIn.values)] &&
        digits == builtIn.digits)
      return builtIn;
  }
  // rfind from position 0 can match only at the start, so this tests for the prefix "plugin ".
  if (routine.rfind("plugin ", 0) != 0) throw Missing("a row of this program's or a plugin's: " + routine);
  // The rows keep bare pointers into these strings. A deque leaves its elements in place when it
  // grows at the end; a vector would move them and leave the pointers dangling.
  static std::deque<std::string> names;  // the plugin rows' texts, for as long as the program runs
  Row made{};
  made.routine = names.emplace_back(routine).c_str();
  made.operand = names.emplace_back(operand).c_str();
  made.values = values == "table" ? Values::Table : values == "beyond" ? Values::Beyond : Values::Every;
  made.digits = digits;
  made.kind = RowKind::Plugin;
  made.name = "plugin";
  return made;
}

// Undoes what WriteJson wrote for a row. Starting from zeros, it leaves the fallbacks at 0 where
// the file has null, and worstSteps at 0 where there is no worst case.
Tally TallyOf(const Json& row) {
  Tally tally{};
  tally.texts = Whole(row, "inputs");
  tally.correct = Whole(row, "correctlyRounded");
  tally.oneUnitOff = Whole(row, "oneUnitOff");
  tally.worse = Whole(row, "worse");
  tally.notReadBack = Whole(row, "notReadBack");
  tally.roundTrips = Whole(row, "roundTrips");
  if (!Field(row, "fallbacks").is_null()) tally.fallbacks = Whole(row, "fallbacks");
  const Json& worst = Field(row, "worst");
  if (worst.is_null()) return tally;
  if (!worst.is_object()) throw Missing("'worst' as an object or null");
  // Null steps mean an error that is no count of units; its kind then tells the two special values
  // apart.
  if (Field(worst, "steps").is_null()) tally.worstSteps = Text(worst, "kind") == "not a number" ? Unreadable : FarOff;
  else tally.worstSteps = Whole(worst, "steps");
  tally.worstIndex = Whole(worst, "index");
  CopyText(worst, "input", tally.worstInput);
  CopyText(worst, "text", tally.worstText);
  CopyText(worst, "reference", tally.worstReference);
  return tally;
}

}  // namespace

// Needs at least one path, since parts[0] is the measure for the others. Files are read and
// checked as a set before the plan is touched, but a row refused in the last loop leaves plan and
// tallies partly filled, so they are of use only after true.
bool MergeParts(const std::vector<std::string>& paths, RunPlan& plan, Tally* tallies) {
  std::vector<Part> parts(paths.size());
  for (std::size_t p = 0; p < paths.size(); ++p) {
    if (!Load(paths[p], parts[p])) return false;
    const Part& part = parts[p];
    // Comparing with the first part is enough: parts that all equal it equal each other.
    if (p > 0) {
      const std::string difference = Difference(part, parts[0]);
      if (!difference.empty()) {
        BeginMessage("verify");
        WriteSubject(paths[p].c_str());
        std::fputs(" is foreign to ", stderr);
        WriteSubject(paths[0].c_str());
        std::fprintf(stderr, ": %s\n", difference.c_str());
        return false;
      }
    }
    for (std::size_t q = 0; q < p; ++q)
      if (parts[q].shard == part.shard) {
        BeginMessage("verify");
        WriteSubject(paths[p].c_str());
        std::fprintf(stderr, " repeats shard %" PRIu32 "/%" PRIu32 " of ", part.shard, part.shards);
        WriteSubject(paths[q].c_str());
        std::fputc('\n', stderr);
        return false;
      }
    // The bounds are computed anew from count and shard. As shard K ends where shard K + 1 starts,
    // a full set of shards leaves neither gap nor overlap between neighbours.
    if (part.first != ShardStart(part.count, part.shard - 1, part.shards) ||
        part.end != ShardStart(part.count, part.shard, part.shards))
      return Refuse(paths[p], "is no whole shard: its inputs are not those of shard ",
                    std::to_string(part.shard) + "/" + std::to_string(part.shards));
  }
  const Part& first = parts[0];
  // Shards count from 1, so entry 0 stays unused.
  std::vector<bool> given(first.shards + 1);
  for (const Part& part : parts) given[part.shard] = true;
  for (uint32_t k = 1; k <= first.shards; ++k)
    if (!given[k]) {
      BeginMessage("verify");
      std::fprintf(stderr, "shard %" PRIu32 "/%" PRIu32 " is missing: give every part of the run\n", k, first.shards);
      return false;
    }
  // Checked before plan.rows is filled. The first part speaks for all, as their keys are equal.
  if (first.keys.size() > std::size_t(RowsMax)) return Refuse(paths[0], "has more rows than verify runs");
  plan.count = first.count;
  plan.seed = first.seed;
  plan.rowCount = int(first.keys.size());
  for (std::size_t p = 0; p < parts.size(); ++p) {
    try {
      for (int r = 0; r < plan.rowCount; ++r) {
        const Tally tally = TallyOf(parts[p].rows[r]);
        // A row must account for its whole shard: with first 250 and end 500, its inputs must be
        // 250.
        if (tally.texts != parts[p].end - parts[p].first) throw Missing("every input of its shard in each row");
        // The first part sets up each row and clears its tally; the later ones only add to it.
        if (p == 0) {
          plan.rows[r] = RowOf(parts[p].rows[r]);
          plan.selected[r] = true;
          tallies[r] = Tally{};
        }
        Merge(tallies[r], tally);
      }
    } catch (const Missing& missing) {
      return Refuse(paths[p], "is no part file of verify --shard K/N: it lacks ", missing.what());
    }
  }
  return true;
}

}  // namespace floatbench::verify
