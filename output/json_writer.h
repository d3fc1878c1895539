// A small JSON writer in the layout of the commands' result files: a block container puts each
// member on a line of its own, indented two spaces a level; an inline one keeps its members on
// one line ({"a": 1, "b": null}). The document ends with a line end; it nests at most
// JsonWriter::DepthMax containers deep.
#pragma once
#include <cstdint>
#include <cstdio>

namespace floatbench {

enum class JsonLayout : unsigned char { Block, Inline };

class JsonWriter {
 public:
  explicit JsonWriter(std::FILE* stream) : stream_(stream) {}

  void BeginObject(JsonLayout layout = JsonLayout::Block);
  void EndObject();
  void BeginArray(JsonLayout layout = JsonLayout::Block);
  void EndArray();
  // Inside an object: the key of the value that follows.
  JsonWriter& Key(const char* key);

  void String(const char* text);  // escaped (Escaping::Json)
  void Number(uint64_t value);
  void Number(int64_t value);
  void Number(int32_t value) { Number(static_cast<int64_t>(value)); }
  void Number(uint32_t value) { Number(static_cast<uint64_t>(value)); }
  void Fixed(double value, int decimals);  // "%.*f"
  void NumberText(const char* text);       // a number the caller has written
  void Bool(bool value);
  void Null();

  static constexpr int DepthMax = 8;

 private:
  struct Level {
    JsonLayout layout;
    bool empty;
  };

  void BeforeValue();
  void Begin(char bracket, JsonLayout layout);
  void End(char bracket);
  void Indent(int depth);

  std::FILE* stream_;
  Level levels_[DepthMax] = {};
  int depth_ = 0;
  bool afterKey_ = false;
};

}  // namespace floatbench
