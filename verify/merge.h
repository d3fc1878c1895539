// `floatbench verify --merge PART...`: the part files of `verify --shard K/N` added up into the
// tallies of the whole run, which then gives the table and files one run gives, byte for byte.
#pragma once
#include <string>
#include <vector>

#include "verify/rows.h"
#include "verify/tally.h"

namespace floatbench::verify {

// Reads the parts and fills the plan (count, seed, rows in the run's order, all selected) and
// tallies[row]. False, after a message on standard error naming the part, when one cannot be
// read or is no part file, is foreign to the first (another version, count, seed, shard count
// or set of rows), repeats a shard, or when a shard is missing.
bool MergeParts(const std::vector<std::string>& paths, RunPlan& plan, Tally* tallies);

}  // namespace floatbench::verify
