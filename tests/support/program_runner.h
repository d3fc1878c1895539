// Runs a program with its standard input from a file and collects its standard output, its
// standard error and its exit code.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

struct ProgramResult {
  std::string output;
  std::string errorOutput;
  int exitCode = -1;  // -1 when the program did not exit normally
};

#ifdef _WIN32
#include "tests/support/program_runner_windows.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// A temporary file of this process alone, removed when closed.
inline FILE* PrivateTemporaryFile() { return std::tmpfile(); }

inline ProgramResult RunProgram(std::vector<std::string> arguments,
                                const char* inputPath = "/dev/null") {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inputPath, O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  FILE* errorFile = PrivateTemporaryFile();
  posix_spawn_file_actions_adddup2(&actions, fileno(errorFile), STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child;
  ProgramResult result;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  char chunk[4096];
  for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;) result.output.append(chunk, n);
  close(pipeEnds[0]);
  int status = 0;
  if (spawned == 0) waitpid(child, &status, 0);
  std::rewind(errorFile);
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, errorFile)) > 0;)
    result.errorOutput.append(chunk, n);
  std::fclose(errorFile);
  if (spawned == 0 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

// Where a program's standard output goes when a test wants its writes to fail.
enum class BrokenOutput { Full, Closed };  // /dev/full (ENOSPC), or no descriptor 1 at all

// Runs a program with standard input from /dev/null and standard output broken; the result's
// output stays empty.
inline ProgramResult RunProgramWithBrokenOutput(std::vector<std::string> arguments,
                                                BrokenOutput broken) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (broken == BrokenOutput::Full)
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
  else
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  FILE* errorFile = PrivateTemporaryFile();
  posix_spawn_file_actions_adddup2(&actions, fileno(errorFile), STDERR_FILENO);
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child;
  ProgramResult result;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned == 0) waitpid(child, &status, 0);
  std::rewind(errorFile);
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, errorFile)) > 0;)
    result.errorOutput.append(chunk, n);
  std::fclose(errorFile);
  if (spawned == 0 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}
#endif
