/*
 * Keeps a row's running tally and writes out its worst case. CountText sorts a step count into
 * right, one unit off or worse, and keeps the text whenever the count beats the worst so far.
 * Merge joins tallies filled separately, and WriteWorstJson prints the surviving case. Step counts
 * share one integer with a few reserved values for errors that are no distance, which NoUnitsKind
 * turns into words.
 */
#include "judge/tally.h"

#include <cinttypes>
#include <cstring>

#include "judge/digits.h"

namespace floatbench {

namespace {

void CopyText(char* into, std::size_t size, const char* text) {
  // strncpy adds no terminator to a text of size - 1 characters or more; the zeroed last byte ends
  // the cut copy.
  std::memset(into, 0, size);
  std::strncpy(into, text, size - 1);
}

}  // namespace

bool CountText(Tally& tally, uint64_t steps, uint64_t index, const char* text, const char* reference) {
  ++tally.texts;
  if (steps == 0) ++tally.correct;
  else if (steps == 1) ++tally.oneUnitOff;
  else ++tally.worse;
  // Strictly greater, so with rising indices the first of equal cases stays; a right text, at 0
  // steps, never gets past here.
  if (steps <= tally.worstSteps) return false;
  tally.worstSteps = steps;
  tally.worstIndex = index;
  CopyText(tally.worstText, sizeof tally.worstText, text);
  CopyText(tally.worstReference, sizeof tally.worstReference, reference);
  return true;
}

void Merge(Tally& into, const Tally& part) {
  into.texts += part.texts;
  into.correct += part.correct;
  into.oneUnitOff += part.oneUnitOff;
  into.worse += part.worse;
  into.notReadBack += part.notReadBack;
  into.roundTrips += part.roundTrips;
  into.fallbacks += part.fallbacks;
  // A maximum, not a sum: parts of 15 and 17 digits merge to 17.
  if (part.digitsWritten > into.digitsWritten) into.digitsWritten = part.digitsWritten;
  // A tie goes to the lower index, so the order of merging does not matter; at 0 steps there is no
  // case to copy.
  if (part.worstSteps > into.worstSteps ||
      (part.worstSteps == into.worstSteps && part.worstSteps != 0 && part.worstIndex < into.worstIndex)) {
    into.worstSteps = part.worstSteps;
    into.worstIndex = part.worstIndex;
    std::memcpy(into.worstInput, part.worstInput, sizeof into.worstInput);
    std::memcpy(into.worstText, part.worstText, sizeof into.worstText);
    std::memcpy(into.worstReference, part.worstReference, sizeof into.worstReference);
  }
}

const char* NoUnitsKind(uint64_t steps) {
  if (steps == Unreadable) return "not a number";
  if (steps == FarOff) return "far off";
  if (steps == NotReadBack) return "not read back";
  if (steps == NotShortest) return "not shortest";
  if (steps == NotClosest) return "not closest";
  return nullptr;
}

void WriteSteps(std::FILE* stream, uint64_t steps) {
  if (const char* kind = NoUnitsKind(steps)) std::fputs(kind, stream);
  else std::fprintf(stream, "%" PRIu64 " unit%s off", steps, steps == 1 ? "" : "s");
}

void WriteWorstJson(JsonWriter& json, const char* unitsKey, const Tally& tally, bool withIndex) {
  json.Key("worst");
  if (tally.worstSteps == 0) return json.Null();
  json.BeginObject(JsonLayout::Inline);
  json.Key(unitsKey);
  if (const char* kind = NoUnitsKind(tally.worstSteps)) {
    // A reserved value must not appear as a number of units, so the count is null and "kind" says
    // what happened.
    json.Null();
    json.Key("kind").String(kind);
  } else {
    json.Number(tally.worstSteps);
  }
  if (withIndex) json.Key("index").Number(tally.worstIndex);
  json.Key("input").String(tally.worstInput);
  json.Key("text").String(tally.worstText);
  json.Key("reference").String(tally.worstReference);
  json.EndObject();
}

}  // namespace floatbench
