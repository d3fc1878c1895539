// A fresh folder under /tmp for a test's files, removed with what is in it when the test ends.
#pragma once
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/floatbench-test-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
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
