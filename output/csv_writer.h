// A small CSV writer: fields separated by commas, records ending in CR LF, texts in double
// quotes with their quotes doubled.
#pragma once
#include <cstdio>

namespace floatbench {

class CsvWriter {
 public:
  explicit CsvWriter(std::FILE* stream) : stream_(stream) {}

  void Text(const char* text);  // quoted
  void Word(const char* word);  // as it is: the caller's own names, without commas or quotes
  void Number(long long value);
  void Fixed(double value, int decimals);  // "%.*f"
  void Empty();
  void EndRecord();

 private:
  void BeforeField();

  std::FILE* stream_;
  bool recordEmpty_ = true;
};

}  // namespace floatbench
