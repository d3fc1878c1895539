// How a crash inside a converter's call shows on each target: the fault's name in the message,
// the exit code of a program that it ends, that of one whose check of the converter was isolated
// (a forked child on Linux, reported by the parent; in the process itself on Windows), and how
// verify reports a worker that it ended (a regular expression).
#pragma once

#ifdef _WIN32
inline constexpr char CrashName[] = "access violation";
inline constexpr int CrashExitCode = static_cast<int>(0xC0000005);  // EXCEPTION_ACCESS_VIOLATION
inline constexpr int IsolatedCrashExitCode = CrashExitCode;
inline constexpr char CrashedWorker[] = "died of exception 0xC0000005";
#else
inline constexpr char CrashName[] = "segmentation fault";
inline constexpr int CrashExitCode = -1;  // ended by the signal
inline constexpr int IsolatedCrashExitCode = 1;
inline constexpr char CrashedWorker[] = "died of signal 11 \\(Segmentation fault\\)";
#endif
