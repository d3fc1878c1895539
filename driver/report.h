// The fixed report: opening heading, accuracy half, speed half, closing line, key wait.
#pragma once

namespace floatbench {

// Runs the whole report and ends the process with exit code 0.
[[noreturn]] void RunReport();

}  // namespace floatbench
