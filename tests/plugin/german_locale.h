// A German locale (a decimal comma) for the programs a test runs, so that a plugin that takes
// the user's locale takes that one: built with localedef in a folder of the test's own and named
// by LOCPATH and LC_ALL in this process's environment, which the programs inherit. Windows
// takes the user's locale from the system: the test plugin asks for German by name there.
#pragma once
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>


class GermanLocale {
 public:
  GermanLocale() {
#ifdef _WIN32
    ready_ = true;
#else
    char pattern[] = "/tmp/floatbench-locale-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    folder_ = pattern;
    const std::string command = "localedef -i de_DE -f UTF-8 " + folder_ + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    setenv("LOCPATH", folder_.c_str(), 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    // Asked of a child: glibc keeps an allocation of its own for LOCPATH once a locale is loaded
    // from it, which the sanitizer build would report as this test's leak.
    FILE* answer = popen("locale -k decimal_point 2>/dev/null", "r");
    if (answer == nullptr) return;
    char line[64] = {};
    const bool read = fgets(line, sizeof line, answer) != nullptr;
    ready_ = pclose(answer) == 0 && read && std::string(line) == "decimal_point=\",\"\n";
#endif
  }
  ~GermanLocale() {
#ifndef _WIN32
    unsetenv("LC_ALL");
    unsetenv("LOCPATH");
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
#endif
  }
  GermanLocale(const GermanLocale&) = delete;
  GermanLocale& operator=(const GermanLocale&) = delete;

  // Whether a program that calls setlocale(LC_ALL, "") gets a decimal comma.
  bool Ready() const { return ready_; }

 private:
  std::string folder_;
  bool ready_ = false;
};
