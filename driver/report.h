// The fixed report: opening heading, accuracy half, speed half, closing line, key wait.
#pragma once

namespace floatbench {

// Runs the whole report and ends the process with exit code 0, or with 1 and a message on
// standard error when standard output did not take the whole report.
[[noreturn]] void RunReport();

}  // namespace floatbench
