// The measured loops of the built program as its disassembly shows them: for every
// instantiation of MeasureCycles whose name matches, each loop whose foot counts LoopCounter
// down and jumps back (jne) to its head, with the head's address and whether a call lies inside.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

struct MeasuredLoop {
  unsigned long head;
  bool holdsCall;
};

struct MeasuredFunction {
  std::string name;  // the listing's line that starts the function
  std::vector<MeasuredLoop> loops;
};

// Functions whose listing line matches namePattern (after "MeasureCycles<"); the cold parts of
// functions that GCC splits off ("[clone .cold]") hold no loop and are left out.
inline std::vector<MeasuredFunction> MeasuredFunctions(const std::string& namePattern) {
  const std::string command = std::string(FLOATBENCH_OBJDUMP) + " -dC --no-show-raw-insn " +
                              FLOATBENCH_BINARY;
  std::vector<std::string> lines;
  if (FILE* listing = popen(command.c_str(), "r")) {
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, listing)) lines.emplace_back(buffer);
    pclose(listing);
  }
  EXPECT_FALSE(lines.empty()) << command;

  const std::regex functionStart("^[0-9a-f]+ <.*MeasureCycles<" + namePattern + ".*>:");
  static const std::regex countDown("^ *([0-9a-f]+):\\s+subl\\s+\\$0x1,.*<LoopCounter>");
  static const std::regex branchBack("^ *[0-9a-f]+:\\s+jne\\s+([0-9a-f]+)");
  static const std::regex address("^ *([0-9a-f]+):");
  std::vector<MeasuredFunction> functions;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!std::regex_search(lines[i], functionStart)) continue;
    if (lines[i].find("[clone .cold]") != std::string::npos) continue;
    MeasuredFunction function{lines[i], {}};
    for (size_t j = i + 1; j + 1 < lines.size() && lines[j] != "\n"; ++j) {
      std::smatch sub, jump;
      if (!std::regex_search(lines[j], sub, countDown)) continue;
      if (!std::regex_search(lines[j + 1], jump, branchBack)) continue;  // not a loop's foot
      const unsigned long head = std::stoul(jump[1], nullptr, 16);
      bool holdsCall = false;
      for (size_t k = i + 1; k < j; ++k) {
        std::smatch at;
        if (std::regex_search(lines[k], at, address) && std::stoul(at[1], nullptr, 16) >= head &&
            lines[k].find("call") != std::string::npos)
          holdsCall = true;
      }
      function.loops.push_back({head, holdsCall});
    }
    functions.push_back(function);
  }
  return functions;
}
