// RunProgram and RunProgramWithBrokenOutput for Windows: CreateProcess with the standard
// handles redirected. Included by program_runner.h.
#pragma once
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace program_runner_windows {

// One argument as the C runtime's parser reads it back: quoted, with the backslashes before a
// quote (and at the end) doubled.
inline std::string Quoted(const std::string& argument) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    quoted += c;
    backslashes = 0;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + '"';
}

}  // namespace program_runner_windows

// A temporary file of this process alone, removed when closed. Not std::tmpfile: wine's hands
// processes that run at once the same name and opens it without truncating it, so that one
// test could read the bytes another wrote. Nor GetTempFileName, whose names come from the
// clock: under wine, with many test processes at once, it failed now and then. The process's
// id makes the name its own; the count, each file of it.
inline FILE* PrivateTemporaryFile() {
  static unsigned count = 0;
  char folder[MAX_PATH];
  if (GetTempPathA(MAX_PATH, folder) == 0) return nullptr;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[MAX_PATH + 40];
    std::snprintf(name, sizeof name, "%sfloatbench-test-%lu-%u.tmp", folder, GetCurrentProcessId(), count++);
    const HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;  // a name left by an earlier process of that id
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
    if (descriptor < 0) {
      CloseHandle(file);
      return nullptr;
    }
    return _fdopen(descriptor, "w+b");
  }
  return nullptr;
}

namespace program_runner_windows {

inline HANDLE Inheritable(HANDLE handle) {
  SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return handle;
}

inline std::string ReadAll(FILE* file) {
  std::string text;
  std::rewind(file);
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
  return text;
}

// Starts the program with the three handles, collects what arrives on `outputPipe` (when given)
// and waits for the end. Standard error goes to a temporary file.
inline ProgramResult Run(const std::vector<std::string>& arguments, HANDLE input, HANDLE output,
                         HANDLE outputPipe) {
  std::string commandLine;
  for (const std::string& argument : arguments) commandLine += Quoted(argument) + ' ';
  FILE* errorFile = PrivateTemporaryFile();
  if (errorFile == nullptr) return {"", "test runner: no temporary file for standard error", -1};
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = Inheritable(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(errorFile))));
  PROCESS_INFORMATION process{};
  ProgramResult result;
  const bool started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &process);
  if (output != nullptr) CloseHandle(output);
  if (outputPipe != nullptr) {
    char chunk[4096];
    for (DWORD n; ReadFile(outputPipe, chunk, sizeof chunk, &n, nullptr) && n > 0;)
      result.output.append(chunk, n);
    CloseHandle(outputPipe);
  }
  if (started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    if (GetExitCodeProcess(process.hProcess, &exitCode)) result.exitCode = static_cast<int>(exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  result.errorOutput = ReadAll(errorFile);
  std::fclose(errorFile);
  return result;
}

inline HANDLE OpenInput(const char* path) {
  const std::string name = std::string(path) == "/dev/null" ? "NUL" : path;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  return CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace program_runner_windows

inline ProgramResult RunProgram(std::vector<std::string> arguments,
                                const char* inputPath = "/dev/null") {
  using namespace program_runner_windows;
  HANDLE readEnd, writeEnd;
  if (!CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 16)) return {};
  const HANDLE input = OpenInput(inputPath);
  ProgramResult result = Run(arguments, input, Inheritable(writeEnd), readEnd);
  CloseHandle(input);
  return result;
}

// Where a program's standard output goes when a test wants its writes to fail.
enum class BrokenOutput { Full, Closed };  // a pipe nobody reads (every write fails), or none

inline ProgramResult RunProgramWithBrokenOutput(std::vector<std::string> arguments,
                                                BrokenOutput broken) {
  using namespace program_runner_windows;
  HANDLE output = nullptr;
  if (broken == BrokenOutput::Full) {
    HANDLE readEnd;
    if (!CreatePipe(&readEnd, &output, nullptr, 0)) return {};
    CloseHandle(readEnd);
    Inheritable(output);
  }
  const HANDLE input = OpenInput("/dev/null");
  ProgramResult result = Run(arguments, input, output, nullptr);
  CloseHandle(input);
  return result;
}
