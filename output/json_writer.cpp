// The JSON writer: separators, line breaks and indentation by container layout.
#include "output/json_writer.h"

#include <cinttypes>

#include "output/escape.h"

namespace floatbench {

void JsonWriter::Indent(int depth) {
  std::fputc('\n', stream_);
  for (int i = 0; i < depth; ++i) std::fputs("  ", stream_);
}

// A value's separator and line: after a key nothing, else the container's.
void JsonWriter::BeforeValue() {
  // The key's own BeforeValue has already written the comma and the line start, so its value only
  // clears the flag.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  // A value outside any container has no level to look up and no separator.
  if (depth_ == 0) return;
  Level& level = levels_[depth_ - 1];
  if (!level.empty) std::fputc(',', stream_);
  // The second member of a block gets "," and a new line, that of an inline container ", "; the
  // first inline member follows its bracket directly.
  if (level.layout == JsonLayout::Block) Indent(depth_);
  else if (!level.empty) std::fputc(' ', stream_);
  level.empty = false;
}

// Takes the member's separator itself and sets afterKey_, so the next call has to write that
// member's value.
JsonWriter& JsonWriter::Key(const char* key) {
  BeforeValue();
  WriteQuoted(stream_, Escaping::Json, key);
  std::fputs(": ", stream_);
  afterKey_ = true;
  return *this;
}

void JsonWriter::Begin(char bracket, JsonLayout layout) {
  BeforeValue();
  std::fputc(bracket, stream_);
  // Pushed only after BeforeValue has used and marked the parent's level; the new level starts out
  // empty.
  levels_[depth_++] = Level{layout, true};
}

void JsonWriter::End(char bracket) {
  // Popped first, so that Indent gets the parent's depth and the bracket lines up with the line
  // its container began on. An empty block skips the line break and stays "{}" or "[]".
  --depth_;
  const Level& level = levels_[depth_];
  if (level.layout == JsonLayout::Block && !level.empty) Indent(depth_);
  std::fputc(bracket, stream_);
  if (depth_ == 0) std::fputc('\n', stream_);
}

void JsonWriter::BeginObject(JsonLayout layout) { Begin('{', layout); }
void JsonWriter::EndObject() { End('}'); }
void JsonWriter::BeginArray(JsonLayout layout) { Begin('[', layout); }
void JsonWriter::EndArray() { End(']'); }

void JsonWriter::String(const char* text) {
  BeforeValue();
  WriteQuoted(stream_, Escaping::Json, text);
}

void JsonWriter::Number(uint64_t value) {
  BeforeValue();
  std::fprintf(stream_, "%" PRIu64, value);
}

void JsonWriter::Number(int64_t value) {
  BeforeValue();
  std::fprintf(stream_, "%" PRId64, value);
}

void JsonWriter::Fixed(double value, int decimals) {
  BeforeValue();
  std::fprintf(stream_, "%.*f", decimals, value);
}

// The text goes out without quotes or escaping, so it must already be a valid JSON number.
void JsonWriter::NumberText(const char* text) {
  BeforeValue();
  std::fputs(text, stream_);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  std::fputs(value ? "true" : "false", stream_);
}

void JsonWriter::Null() {
  BeforeValue();
  std::fputs("null", stream_);
}

}  // namespace floatbench
