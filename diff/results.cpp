// The result files of compare and verify, read with nlohmann's JSON library: a file that holds
// no such document is refused with what is missing.
#include "diff/results.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "output/message.h"
#include "output/run_context.h"

namespace floatbench::diff {

const char* KindName(Kind kind) { return kind == Kind::Compare ? "compare" : "verify"; }

namespace {

using Json = nlohmann::json;

// A field that is not there or not of its kind: what the file lacks, for the message.
struct Missing : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The member `key` of the object, which must be of the kind `is` tells ("a text" and so on).
const Json& Field(const Json& object, const char* key, bool (Json::*is)() const noexcept, const char* kind) {
  const auto found = object.find(key);
  if (found == object.end()) throw Missing(std::string("'") + key + "'");
  if (!((*found).*is)()) throw Missing(std::string("'") + key + "' as " + kind);
  return *found;
}

std::string Text(const Json& object, const char* key) {
  return Field(object, key, &Json::is_string, "a text").get<std::string>();
}
double Number(const Json& object, const char* key) {
  return Field(object, key, &Json::is_number, "a number").get<double>();
}
uint64_t Whole(const Json& object, const char* key) {
  return Field(object, key, &Json::is_number_unsigned, "a whole number").get<uint64_t>();
}
const Json& List(const Json& object, const char* key) { return Field(object, key, &Json::is_array, "a list"); }
const Json& Object(const Json& object, const char* key) {
  return Field(object, key, &Json::is_object, "an object");
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A worst case: null when every text was right; else its count of units (`units` in compare's
// files, `steps` in verify's), or null and the kind of a text that is no count.
std::string Worst(const Json& row, const char* units) {
  const auto found = row.find("worst");
  if (found == row.end()) throw Missing("'worst'");
  if (found->is_null()) return "0";
  if (!found->is_object()) throw Missing("'worst' as an object or null");
  const auto count = found->find(units);
  if (count != found->end() && count->is_number_unsigned()) return std::to_string(count->get<uint64_t>());
  return Text(*found, "kind");
}

// The run's context, as both commands write it.
void ReadContext(const Json& document, Results& results) {
  const Json& context = Object(document, "context");
  for (const char* key : {"version", "commit", "compiler", "buildType", "flags", "cpu", "kernel"})
    results.context.emplace_back(key, Text(context, key));
  results.gigahertz = Number(context, "tscGigahertz");
  if (!(results.gigahertz > 0)) throw Missing("'tscGigahertz' above zero");
  results.context.emplace_back("tscGigahertz", Fixed(results.gigahertz, 4));
}

void ReadCompare(const Json& document, Results& results) {
  results.kind = Kind::Compare;
  ReadContext(document, results);
  results.repetitions = uint32_t(Whole(document, "repetitions"));
  for (const Json& set : List(document, "inputSets")) {
    if (!set.is_object()) throw Missing("'inputSets' as a list of objects");
    const std::string setName = Text(set, "inputs");
    for (const Json& group : List(set, "groups")) {
      ResultGroup& into = results.groups.emplace_back();
      into.set = setName;
      if (!group.is_object()) throw Missing("'groups' as a list of objects");
      into.group = Text(group, "group");
      for (const Json& row : List(group, "rows")) {
        if (!row.is_object()) throw Missing("'rows' as a list of objects");
        ResultRow& out = into.rows.emplace_back();
        out.name = Text(row, "routine");
        out.cycles = Number(row, "cycles");
        if (results.repetitions > 1)
          for (const Json& figure : List(row, "repetitions")) {
            if (!figure.is_number()) throw Missing("'repetitions' of numbers");
            out.repetitions.push_back(figure.get<double>());
          }
        out.correct = Fixed(100 * Number(row, "correctShare"), 2) + " %";
        out.worst = Worst(row, "units");
      }
    }
  }
}

void ReadVerify(const Json& document, Results& results) {
  results.kind = Kind::Verify;
  ReadContext(document, results);
  for (const char* key : {"count", "seed"})
    results.context.emplace_back(
        key, std::to_string(Whole(document, key)));
  ResultGroup& group = results.groups.emplace_back();
  for (const Json& row : List(document, "rows")) {
    if (!row.is_object()) throw Missing("'rows' as a list of objects");
    ResultRow& out = group.rows.emplace_back();
    out.name = Text(row, "routine") + " " + Text(row, "operand") + " " + Text(row, "values") + " " +
               std::to_string(Whole(row, "digits"));
    out.correct = Fixed(Number(row, "share"), 4) + " %";
    out.worst = Worst(row, "steps");
  }
}

// nlohmann's messages begin with "[json.exception.KIND.NUMBER] ": the rest says what is wrong.
const char* Reason(const char* what) {
  const char* end = what[0] == '[' ? std::strchr(what, ']') : nullptr;
  return end != nullptr && end[1] == ' ' ? end + 2 : what;
}

bool Fail(const char* path, const char* problem, const char* reason) {
  BeginMessage("diff");
  WriteSubject(path);
  std::fprintf(stderr, " %s: %s\n", problem, reason);
  return false;
}

}  // namespace

bool ReadResults(const char* path, Results& results) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return Fail(path, "cannot be read", std::strerror(errno));
  std::string text;
  char block[65536];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) return Fail(path, "cannot be read", std::strerror(error));
  Json document;
  try {
    document = Json::parse(text);
  } catch (const Json::exception& exception) {
    return Fail(path, "is not JSON", Reason(exception.what()));
  }
  // A file of another layout than this program's is refused, not misread; files from before
  // the layouts were numbered have the first one.
  if (document.is_object() && document.contains("schemaVersion") && document["schemaVersion"] != ResultSchemaVersion) {
    const std::string reason = "its layout is schema " + document["schemaVersion"].dump() + ", this program reads " +
                               std::to_string(ResultSchemaVersion) + " (give files of this version of floatbench)";
    return Fail(path, "is a result file this diff cannot read", reason.c_str());
  }
  try {
    if (document.is_object() && document.contains("inputSets")) ReadCompare(document, results);
    else if (document.is_object() && document.contains("rows")) ReadVerify(document, results);
    else throw Missing("'inputSets' (compare) or 'rows' (verify)");
  } catch (const Missing& missing) {
    const std::string reason = std::string("it lacks ") + missing.what() +
                               " (give files that floatbench compare --json or verify --json wrote)";
    return Fail(path, "is no result file of floatbench compare or verify", reason.c_str());
  } catch (const Json::exception& exception) {
    return Fail(path, "is no result file of floatbench compare or verify", Reason(exception.what()));
  }
  return true;
}

}  // namespace floatbench::diff
