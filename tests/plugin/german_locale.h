// A German locale (a decimal comma) for the programs a test runs, so that a plugin that takes
// the user's locale takes that one: built with localedef in a folder of the test's own and named
// by LOCPATH and LC_ALL in this process's environment, which the programs inherit. Windows
// takes the user's locale from the system: the test plugin asks for German by name there.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

#ifndef _WIN32
#include <langinfo.h>
#include <locale.h>
#endif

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
    const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    ready_ = german != nullptr && std::string(nl_langinfo_l(RADIXCHAR, german)) == ",";
    if (german != nullptr) freelocale(german);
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
