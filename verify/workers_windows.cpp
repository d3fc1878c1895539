// The workers of `floatbench verify` on Windows: the program itself, started once per worker with
// the worker option, its share given on its command line and its messages on its standard
// output, which is a pipe to the parent.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "cli/message.h"
#include "verify/worker_share.h"
#include "verify/workers.h"

namespace floatbench::verify {

namespace {

// "floatbench.exe --verify-worker SEED BEGIN END ROWS", ROWS one '0' or '1' per row.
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
  if (count != 6 || std::wcscmp(arguments[1], WorkerOption) != 0) {
    LocalFree(arguments);
    return;
  }
  const uint64_t seed = std::wcstoull(arguments[2], nullptr, 10);
  const uint64_t begin = std::wcstoull(arguments[3], nullptr, 10);
  const uint64_t end = std::wcstoull(arguments[4], nullptr, 10);
  bool selected[RowCount] = {};
  for (int r = 0; r < RowCount && arguments[5][r] != 0; ++r) selected[r] = arguments[5][r] == L'1';
  LocalFree(arguments);
  const bool judged = JudgeShare(selected, seed, begin, end, WriteMessage,
                                 GetStdHandle(STD_OUTPUT_HANDLE));
  ExitProcess(judged ? 0 : 1);
}

struct Worker {
  HANDLE process;
  HANDLE pipe;      // nullptr once it has ended
  std::string got;  // bytes of a message not yet whole
};

std::wstring WorkerCommandLine(const wchar_t* program, const RunPlan& plan, uint64_t begin,
                               uint64_t end) {
  std::wstring rows;
  for (bool selected : plan.selected) rows += selected ? L'1' : L'0';
  return L"\"" + std::wstring(program) + L"\" " + WorkerOption + L" " +
         std::to_wstring(plan.seed) + L" " + std::to_wstring(begin) + L" " + std::to_wstring(end) +
         L" " + rows;
}

bool StartWorker(const wchar_t* program, const RunPlan& plan, int w, int workerCount,
                 Worker& worker) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE readEnd, writeEnd;
  if (!CreatePipe(&readEnd, &writeEnd, &inherited, 1 << 16)) return false;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);  // only the write end goes to the child
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  std::wstring commandLine = WorkerCommandLine(program, plan, ShareStart(plan.count, w, workerCount),
                                               ShareStart(plan.count, w + 1, workerCount));
  PROCESS_INFORMATION started{};
  const bool ok = CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 nullptr, &startup, &started);
  CloseHandle(writeEnd);
  if (!ok) {
    CloseHandle(readEnd);
    return false;
  }
  CloseHandle(started.hThread);
  worker.process = started.hProcess;
  worker.pipe = readEnd;
  return true;
}

// Takes in whatever the worker's pipe holds now; false when the pipe has ended.
bool Drain(Worker& worker, Collection& collection) {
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
      collection.Take(message);
    }
  }
  return true;
}

}  // namespace

int UsableProcessors() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
  const int count = std::popcount(static_cast<uint64_t>(process));
  return count > 0 ? count : 1;
}

bool RunWorkers(const RunPlan& plan, int workerCount, Tally* tallies) {
  static Worker workers[1024];
  wchar_t program[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::fflush(stdout);
  std::fflush(stderr);
  for (int w = 0; w < workerCount; ++w) {
    workers[w] = {};
    if (length == 0 || length == MAX_PATH || !StartWorker(program, plan, w, workerCount, workers[w])) {
      BeginMessage("verify");
      std::fprintf(stderr, "cannot start worker %d: Windows error %lu\n", w + 1, GetLastError());
      for (int earlier = 0; earlier < w; ++earlier) TerminateProcess(workers[earlier].process, 1);
      return false;
    }
  }
  Collection collection(plan, workerCount, tallies, _isatty(_fileno(stderr)) != 0);
  for (int open = workerCount; open > 0;) {
    Sleep(1);
    for (int w = 0; w < workerCount; ++w) {
      if (workers[w].pipe == nullptr || Drain(workers[w], collection)) continue;
      CloseHandle(workers[w].pipe);
      workers[w].pipe = nullptr;
      --open;
    }
  }
  const bool complete = collection.Complete();
  bool allExited = true;
  for (int w = 0; w < workerCount; ++w) {
    WaitForSingleObject(workers[w].process, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(workers[w].process, &exitCode);
    CloseHandle(workers[w].process);
    if (exitCode != 0) {
      BeginMessage("verify");
      if (exitCode >= 0xC0000000) std::fprintf(stderr, "worker %d died of exception 0x%08lX\n", w + 1, exitCode);
      else std::fprintf(stderr, "worker %d failed\n", w + 1);
      allExited = false;
    }
  }
  return allExited && complete;
}

}  // namespace floatbench::verify
