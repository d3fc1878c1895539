// The workers of `floatbench verify` on Windows: the program itself, started once per worker with
// the worker option, its share and the plugins given on its command line, its messages on its
// standard output and its words on its standard error, each a pipe to the parent.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "output/message.h"
#include "verify/plugin_rows.h"
#include "verify/worker_share.h"
#include "verify/workers.h"

namespace floatbench::verify {

namespace {

// "floatbench.exe --verify-worker SEED BEGIN END ROWS LIMIT COUNTS PLUGIN...", ROWS one '0' or
// '1' per row (the plugins' rows among them), LIMIT the plugins' time limit in seconds, COUNTS
// the counts --digits listed (a bit per count; 0 without --digits), each PLUGIN a path of
// --plugin, in order.
constexpr wchar_t WorkerOption[] = L"--verify-worker";

bool WriteMessage(const WorkerMessage& message, void* context) {
  const HANDLE output = static_cast<HANDLE>(context);
  const char* bytes = reinterpret_cast<const char*>(&message);
  for (DWORD sent = 0; sent < sizeof message;) {
    DWORD n = 0;
    if (!WriteFile(output, bytes + sent, sizeof message - sent, &n, nullptr) || n == 0) return false;
    sent += n;
  }
  return true;
}

// A worker, before anything else of the program runs: judges its share and ends the process.
[[gnu::constructor]] void RunAsWorkerWhenAsked() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return;
  if (count < 8 || std::wcscmp(arguments[1], WorkerOption) != 0) {
    LocalFree(arguments);
    return;
  }
  // The message pipe is this worker's standard output: kept apart, and standard output (the C
  // runtime's and the system's) made standard error's, so that what a plugin prints does not
  // break the messages.
  HANDLE messages = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_OUTPUT_HANDLE), GetCurrentProcess(), &messages, 0,
                       FALSE, DUPLICATE_SAME_ACCESS))
    ExitProcess(1);
  std::fflush(stdout);
  if (_dup2(2, 1) != 0 || !SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE))) ExitProcess(1);
  // The rows as the parent made them: at the same counts, the same plugins loaded in the same
  // order.
  static RunPlan plan;
  if (const auto counts = static_cast<uint32_t>(std::wcstoul(arguments[7], nullptr, 10)); counts != 0)
    UseListedCounts(counts, plan);
  static std::vector<std::string> plugins;  // the rows keep pointers into them
  for (int a = 8; a < count; ++a) {
    char path[MAX_PATH * 3];
    if (WideCharToMultiByte(CP_ACP, 0, arguments[a], -1, path, sizeof path, nullptr, nullptr) == 0)
      ExitProcess(1);
    plugins.emplace_back(path);
  }
  static const CommandLineSpec spec{"verify", "", nullptr, {}, Arguments::None};
  SetPluginTimeLimit(static_cast<unsigned>(std::wcstoul(arguments[6], nullptr, 10)));
  if (!plugins.empty() && AddPluginRows(spec, plugins, plan, false) != Proceed) ExitProcess(1);
  plan.seed = std::wcstoull(arguments[2], nullptr, 10);
  const uint64_t begin = std::wcstoull(arguments[3], nullptr, 10);
  const uint64_t end = std::wcstoull(arguments[4], nullptr, 10);
  for (int r = 0; r < plan.rowCount && arguments[5][r] != 0; ++r) plan.selected[r] = arguments[5][r] == L'1';
  LocalFree(arguments);
  const bool judged = JudgeShare(plan, begin, end, WriteMessage, messages);
  ExitProcess(judged ? 0 : 1);
}

struct Worker {
  HANDLE process;    // nullptr once it has ended and been looked at
  HANDLE pipe;       // nullptr once closed
  HANDLE errors;     // its standard error's pipe; nullptr once closed
  std::string got;   // bytes of a message not yet whole
  std::string said;  // what it wrote on standard error, not yet passed on
  int rowsDone;      // rows whose tally it sent
};

std::wstring WorkerCommandLine(const wchar_t* program, const RunPlan& plan, uint64_t begin,
                               uint64_t end) {
  std::wstring rows;
  for (bool selected : plan.selected) rows += selected ? L'1' : L'0';
  std::wstring line = L"\"" + std::wstring(program) + L"\" " + WorkerOption + L" " +
                      std::to_wstring(plan.seed) + L" " + std::to_wstring(begin) + L" " +
                      std::to_wstring(end) + L" " + rows + L" " + std::to_wstring(PluginTimeLimit()) + L" " +
                      std::to_wstring(plan.countsListed ? plan.counts : 0);
  // Each plugin once, in the order of its rows, which is that of --plugin (every plugin has
  // rows). Quoted: a file's path holds no quote and ends in no backslash.
  const Plugin* last = nullptr;
  for (int r = plan.builtInRowCount; r < plan.rowCount; ++r) {
    if (plan.rows[r].plugin == last) continue;
    last = plan.rows[r].plugin;
    wchar_t path[MAX_PATH * 3];
    if (MultiByteToWideChar(CP_ACP, 0, last->path, -1, path, MAX_PATH * 3) == 0) return L"";
    line += L" \"" + std::wstring(path) + L"\"";
  }
  return line;
}

// The job the workers run in: closed with the program (however it ends), it ends them all, so
// that no worker outlives it. nullptr where no job can be made.
HANDLE WorkersJob() {
  static const HANDLE job = [] {
    const HANDLE made = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (made != nullptr && !SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
      CloseHandle(made);
      return HANDLE(nullptr);
    }
    return made;
  }();
  return job;
}

// Started suspended: every worker runs only once all are started, so that a start that fails
// halfway costs no work; in the workers' job before it runs.
bool StartWorker(const wchar_t* program, const RunPlan& plan, int w, int workerCount,
                 Worker& worker, HANDLE& thread) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE readEnd, writeEnd, errorsRead, errorsWrite;
  if (!CreatePipe(&readEnd, &writeEnd, &inherited, 1 << 16)) return false;
  if (!CreatePipe(&errorsRead, &errorsWrite, &inherited, 1 << 16)) {
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    return false;
  }
  // Only the write ends go to the child.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errorsRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = writeEnd;
  startup.hStdError = errorsWrite;
  std::wstring commandLine = WorkerCommandLine(program, plan, ShareStart(plan, w, workerCount),
                                               ShareStart(plan, w + 1, workerCount));
  PROCESS_INFORMATION started{};
  const bool ok = !commandLine.empty() && CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE,
                                                         CREATE_SUSPENDED, nullptr, nullptr, &startup, &started);
  CloseHandle(writeEnd);
  CloseHandle(errorsWrite);
  if (!ok) {
    CloseHandle(readEnd);
    CloseHandle(errorsRead);
    return false;
  }
  if (const HANDLE job = WorkersJob()) AssignProcessToJobObject(job, started.hProcess);
  thread = started.hThread;
  worker = {started.hProcess, readEnd, errorsRead, {}, {}, 0};
  return true;
}

// Takes in what the worker's standard error holds now (all of it once the worker has ended).
void TakeWords(Worker& worker) {
  DWORD available = 0;
  while (worker.errors != nullptr && PeekNamedPipe(worker.errors, nullptr, 0, nullptr, &available, nullptr) &&
         available > 0) {
    char chunk[4096];
    DWORD n = 0;
    if (!ReadFile(worker.errors, chunk, available < sizeof chunk ? available : sizeof chunk, &n, nullptr)) break;
    worker.said.append(chunk, n);
  }
}

// Takes in whatever the worker's pipe holds now; false when the pipe has ended.
bool Drain(Worker& worker, Tally* tallies, uint64_t& done) {
  DWORD available = 0;
  if (!PeekNamedPipe(worker.pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
  while (available > 0) {
    char chunk[4096];
    DWORD n = 0;
    if (!ReadFile(worker.pipe, chunk, available < sizeof chunk ? available : sizeof chunk, &n, nullptr))
      return false;
    available -= n;
    worker.got.append(chunk, n);
    for (; worker.got.size() >= sizeof(WorkerMessage); worker.got.erase(0, sizeof(WorkerMessage))) {
      WorkerMessage message;
      worker.got.copy(reinterpret_cast<char*>(&message), sizeof message);
      done += message.done;
      if (message.kind == RowDone) {
        Merge(tallies[message.row], message.tally);
        ++worker.rowsDone;
      }
    }
  }
  return true;
}

// Ends the workers still running and waits for every one (none outlives the command).
void StopWorkers(Worker* workers, int count) {
  for (int w = 0; w < count; ++w)
    if (workers[w].process != nullptr) TerminateProcess(workers[w].process, 1);
  for (int w = 0; w < count; ++w) {
    if (workers[w].process != nullptr) {
      WaitForSingleObject(workers[w].process, INFINITE);
      CloseHandle(workers[w].process);
    }
    if (workers[w].pipe != nullptr) CloseHandle(workers[w].pipe);
    if (workers[w].errors != nullptr) CloseHandle(workers[w].errors);
    workers[w].process = workers[w].pipe = workers[w].errors = nullptr;
  }
}

// "worker 3 of 8 died of exception 0xC0000005" or the like, for a worker that ended before it
// sent all its rows, or that did not exit with 0.
void ReportEnded(int w, int workerCount, DWORD exitCode) {
  BeginMessage("verify");
  std::fprintf(stderr, "worker %d of %d ", w + 1, workerCount);
  if (exitCode >= 0xC0000000) std::fprintf(stderr, "died of exception 0x%08lX\n", exitCode);
  else if (exitCode != 0) std::fprintf(stderr, "failed (exit status %lu)\n", exitCode);
  else std::fputs("ended before it sent all its tallies\n", stderr);
}

}  // namespace

int UsableProcessors() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
  const int count = std::popcount(static_cast<uint64_t>(process));
  return count > 0 ? count : 1;
}

bool RunWorkers(const RunPlan& plan, int workerCount, Tally* tallies) {
  int selectedRows = 0;
  for (bool selected : plan.selected) selectedRows += selected;
  static Worker workers[WorkersMax];
  static HANDLE threads[WorkersMax];
  wchar_t program[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::fflush(stdout);
  std::fflush(stderr);
  for (int w = 0; w < workerCount; ++w) {
    if (length == 0 || length == MAX_PATH ||
        !StartWorker(program, plan, w, workerCount, workers[w], threads[w])) {
      const DWORD error = GetLastError();
      StopWorkers(workers, w);
      for (int earlier = 0; earlier < w; ++earlier) CloseHandle(threads[earlier]);
      BeginMessage("verify");
      std::fprintf(stderr, "cannot start worker %d of %d: Windows error %lu\n", w + 1, workerCount, error);
      return false;
    }
  }
  for (int w = 0; w < workerCount; ++w) {  // the gate opens
    ResumeThread(threads[w]);
    CloseHandle(threads[w]);
  }
  const bool showProgress = _isatty(_fileno(stderr)) != 0;
  uint64_t first, end;
  PlanRange(plan, &first, &end);
  const uint64_t total = (end - first) * uint64_t(selectedRows);
  uint64_t done = 0;
  int shown = -1;
  if (showProgress) DrawProgress(plan, 0, total, &shown);
  for (int open = workerCount; open > 0;) {
    Sleep(1);
    for (int w = 0; w < workerCount; ++w) {
      if (workers[w].pipe == nullptr) continue;
      TakeWords(workers[w]);
      const bool more = Drain(workers[w], tallies, done);
      if (showProgress) DrawProgress(plan, done, total, &shown);
      if (more) continue;
      // The end of its pipe: the worker has ended, done or not. One that has not done its work
      // leaves the tallies incomplete, so the others are not waited for.
      CloseHandle(workers[w].pipe);
      workers[w].pipe = nullptr;
      --open;
      WaitForSingleObject(workers[w].process, INFINITE);
      DWORD exitCode = 1;
      GetExitCodeProcess(workers[w].process, &exitCode);
      CloseHandle(workers[w].process);
      workers[w].process = nullptr;
      TakeWords(workers[w]);
      CloseHandle(workers[w].errors);
      workers[w].errors = nullptr;
      // Of the workers that fail only the first one's words: the rest are ended because of it,
      // and may have met the same fault.
      if (workers[w].rowsDone != selectedRows || exitCode != 0) {
        std::string said = std::move(workers[w].said);
        StopWorkers(workers, workerCount);
        if (showProgress) ClearProgress();
        PassOn(said, false, &shown);
        ReportEnded(w, workerCount, exitCode);
        return false;
      }
      PassOn(workers[w].said, showProgress, &shown);
    }
  }
  if (showProgress) ClearProgress();
  return true;
}

}  // namespace floatbench::verify
