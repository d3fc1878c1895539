// The measured loops of the built program as its disassembly shows them: for every
// instantiation of MeasureCycles whose name holds a given text, each loop whose foot counts
// LoopCounter down and jumps back (jne) to its head, with the head's address and whether a call
// lies inside.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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

// The address an instruction line of the listing starts with ("  4e30:\tsubl ..."), or 0.
inline unsigned long InstructionAddress(const std::string& line) {
  char* end = nullptr;
  const unsigned long address = std::strtoul(line.c_str(), &end, 16);
  return end != line.c_str() && *end == ':' ? address : 0;
}

inline std::vector<std::string> ListingLines(const std::string& options) {
  const std::string command = std::string(FLOATBENCH_OBJDUMP) + " " + options + " " + FLOATBENCH_BINARY;
  std::vector<std::string> lines;
  if (FILE* listing = popen(command.c_str(), "r")) {
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, listing)) lines.emplace_back(buffer);
    pclose(listing);
  }
  EXPECT_FALSE(lines.empty()) << command;
  return lines;
}

// How an instruction names LoopCounter as its memory operand: x86-64 addresses it relative to
// the instruction, and the listing adds the name; 32-bit x86 addresses it absolutely, by the
// address that the symbol table gives.
inline bool NamesLoopCounter(const std::string& line, const std::string& absolute) {
  return line.find("<floatbench::LoopCounter>") != std::string::npos ||
         (!absolute.empty() && line.find("," + absolute + "\n") != std::string::npos);
}

// "0x..." as the listing writes an absolute address, from the symbol table's line
// "0804c010 g     O .bss\t00000004              floatbench::LoopCounter".
inline std::string LoopCounterAddress() {
  for (const std::string& line : ListingLines("-tC")) {
    if (line.find(" floatbench::LoopCounter\n") == std::string::npos) continue;
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", std::strtoul(line.c_str(), nullptr, 16));
    return text;
  }
  return "";
}

// Functions whose name holds nameText right after "MeasureCycles<"; the cold parts that GCC
// splits off ("[clone .cold]") hold no loop and are left out.
inline std::vector<MeasuredFunction> MeasuredFunctions(const std::string& nameText) {
  const std::vector<std::string> lines = ListingLines("-dC --no-show-raw-insn");
  const std::string counter = LoopCounterAddress();

  std::vector<MeasuredFunction> functions;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& start = lines[i];
    if (start.empty() || start[0] == ' ' || start.find(">:\n") == std::string::npos ||
        start.find("floatbench::MeasureCycles<" + nameText) == std::string::npos ||
        start.find("[clone .cold]") != std::string::npos)
      continue;
    MeasuredFunction function{start, {}};
    for (size_t j = i + 1; j + 1 < lines.size() && lines[j] != "\n"; ++j) {
      if (lines[j].find("subl   $0x1,") == std::string::npos || !NamesLoopCounter(lines[j], counter))
        continue;
      const size_t jump = lines[j + 1].find("jne    ");
      if (jump == std::string::npos) continue;  // not a loop's foot
      const unsigned long head = std::strtoul(lines[j + 1].c_str() + jump + 7, nullptr, 16);
      bool holdsCall = false;
      for (size_t k = i + 1; k < j; ++k)
        if (InstructionAddress(lines[k]) >= head && lines[k].find("call") != std::string::npos)
          holdsCall = true;
      function.loops.push_back({head, holdsCall});
    }
    functions.push_back(function);
  }
  return functions;
}
