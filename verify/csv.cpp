// The CSV file of `floatbench verify`: one record per row, in table order, with its worst case.
#include <cinttypes>
#include <initializer_list>

#include "output/csv_writer.h"
#include "judge/tally.h"
#include "verify/output.h"

namespace floatbench::verify {

// Writes a header record, then one record for each selected row, reading the plan's row and the
// tally at the same index, so `tallies` needs an entry for every row index. Values go out strictly
// by position: the calls in the loop must keep the order and number of the header names. The share
// columns are formatted from counts over `t.texts`, and columns that do not apply are written
// empty rather than left out.
void WriteCsv(std::FILE* stream, const RunPlan& plan, const Tally* tallies) {
  CsvWriter csv(stream);
  for (const char* field : {"routine", "operand", "values", "digits", "seed", "inputs", "correctly_rounded", "share",
                            "one_unit_off", "worse", "not_read_back", "round_trips", "round_trip_share",
                            "fallbacks", "worst_steps", "worst_input", "worst_text", "worst_reference"})
    csv.Word(field);
  csv.EndRecord();
  // The largest 64-bit seed has 20 digits, so 24 bytes hold it with its terminator.
  char seed[24];
  std::snprintf(seed, sizeof seed, "%" PRIu64, plan.seed);
  for (int r = 0; r < plan.rowCount; ++r) {
    if (!plan.selected[r]) continue;
    const Row& row = plan.rows[r];
    const Tally& t = tallies[r];
    char share[24], roundTripShare[24];
    FormatShare(t.correct, t.texts, 0, share);
    FormatShare(t.roundTrips, t.texts, 0, roundTripShare);
    csv.Text(row.routine);
    csv.Word(row.operand);
    csv.Word(ValuesNames[int(row.values)]);
    csv.Number(row.digits);
    csv.Word(seed);
    csv.Number(static_cast<long long>(t.texts));
    csv.Number(static_cast<long long>(t.correct));
    csv.Word(share);
    csv.Number(static_cast<long long>(t.oneUnitOff));
    csv.Number(static_cast<long long>(t.worse));
    csv.Number(static_cast<long long>(t.notReadBack));
    csv.Number(static_cast<long long>(t.roundTrips));
    csv.Word(roundTripShare);
    if (IsStrExact(row.kind)) csv.Number(static_cast<long long>(t.fallbacks));
    else csv.Empty();
    if (t.worstSteps == 0) {
      // With no worst case the four worst_* columns still need their places, which keeps the
      // record at 18 fields.
      for (int field = 0; field < 4; ++field) csv.Empty();
    } else {
      // A distance past counting is a word, as in the table.
      if (const char* kind = NoUnitsKind(t.worstSteps)) csv.Word(kind);
      else csv.Number(static_cast<long long>(t.worstSteps));
      csv.Word(t.worstInput);
      csv.Text(t.worstText);
      csv.Word(t.worstReference);
    }
    csv.EndRecord();
  }
}

}  // namespace floatbench::verify
