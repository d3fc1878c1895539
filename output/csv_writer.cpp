// The CSV writer.
#include "output/csv_writer.h"

#include "output/escape.h"

namespace floatbench {

// Writes the comma ahead of every field but a record's first, so no caller has to know which field
// is last.
void CsvWriter::BeforeField() {
  if (!recordEmpty_) std::fputc(',', stream_);
  recordEmpty_ = false;
}

void CsvWriter::Text(const char* text) {
  BeforeField();
  WriteQuoted(stream_, Escaping::Csv, text);
}

void CsvWriter::Word(const char* word) {
  BeforeField();
  // Goes out unquoted, so it must hold no comma, quote or line break.
  std::fputs(word, stream_);
}

void CsvWriter::Number(long long value) {
  BeforeField();
  std::fprintf(stream_, "%lld", value);
}

void CsvWriter::Fixed(double value, int decimals) {
  BeforeField();
  std::fprintf(stream_, "%.*f", decimals, value);
}

void CsvWriter::Empty() { BeforeField(); }

void CsvWriter::EndRecord() {
  std::fputs("\r\n", stream_);
  recordEmpty_ = true;
}

}  // namespace floatbench
