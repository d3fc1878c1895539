// `floatbench diff OLD.json NEW.json [--json FILE] [--markdown FILE] [--fail-on-slower PCT]`:
// two result files of compare (or two of verify) side by side. For compare's: per set and
// group each row of either file, its OLD and NEW robust cycles (ns when the counter
// frequencies differ), NEW/OLD, and, where both files hold at least 5 repetitions, Welch's
// t-test on the repetitions' figures with its p-value and a verdict (faster, slower, no
// difference at 5 %); a change of a row's accuracy (correct share, worst error) is shown
// whatever the timing says; rows of one file only are added or removed, and the head names the
// context fields that differ. For verify's: each row's correct share and worst error.
//
// Writes the table to standard output (to standard error when a FILE is standard output),
// the same to the files of --json and --markdown (each whole or not at all). Returns 0 whatever
// the verdicts; 1 when a file cannot be read or is no result file, the two are of different
// commands, an output cannot be written, or, with --fail-on-slower PCT, a row is slower by more
// than PCT percent (named on standard error); 2 for a bad command line. argv[0] is "diff".
#pragma once

namespace floatbench {

int RunDiff(int argc, char** argv);

}  // namespace floatbench
