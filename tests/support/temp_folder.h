// A fresh folder for a test's files (under /tmp; the system's temporary folder on Windows),
// removed with what is in it when the test ends.
#pragma once
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#ifdef _WIN32
#include <direct.h>
#include <windows.h>
#endif

#include <algorithm>
#include <string>
#include <vector>

class TempFolder {
 public:
  TempFolder() {
#ifdef _WIN32
    // mingw has no mkdtemp: a name unique by _mktemp_s's letters, made with _mkdir (which fails
    // rather than take a folder that exists).
    char folder[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, folder);
    if (length == 0 || length > MAX_PATH) return;
    std::string pattern = std::string(folder) + "floatbench-test-XXXXXX";
    if (_mktemp_s(pattern.data(), pattern.size() + 1) == 0 && _mkdir(pattern.c_str()) == 0) path_ = pattern;
#else
    char pattern[] = "/tmp/floatbench-test-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
#endif
  }
  ~TempFolder() {
    for (const std::string& name : Files()) unlink((path_ + "/" + name).c_str());
    rmdir(path_.c_str());
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // The names in it, hidden ones included, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    if (DIR* listing = opendir(path_.c_str())) {
      while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(listing);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};
