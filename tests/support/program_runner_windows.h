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
// test could read the bytes another wrote.
inline FILE* PrivateTemporaryFile() {
  char folder[MAX_PATH], name[MAX_PATH];
  if (GetTempPathA(MAX_PATH, folder) == 0 || GetTempFileNameA(folder, "fbt", 0, name) == 0) return nullptr;
  const HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(file);
    return nullptr;
  }
  return _fdopen(descriptor, "w+b");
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
  if (errorFile == nullptr) return {};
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
