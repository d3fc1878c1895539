// Strict readers of the JSON and SVG files `floatbench compare` and `verify` write: any deviation
// from the grammar fails the parse, so that the tests see every malformed byte.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace readers {

// ---- A strict JSON reader: any deviation from the grammar fails the parse ---------------------

struct Json {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool boolean = false;
  double number = 0;
  // Decided by the spelling, not the value: 1000 is integral, while 1e3 and 1000.0 are not.
  bool integral = false;  // written without fraction or exponent
  std::string text;
  std::vector<Json> items;
  // In file order, as ObjectValue appends them; it refuses a repeated key, so a lookup has at most
  // one match.
  std::vector<std::pair<std::string, Json>> members;

  // A missing key marks the running test as failed but lets it go on with a Null value, so a
  // chained lookup such as a["b"]["c"] doesn't crash; it adds a failure for each missing step.
  const Json& operator[](const std::string& key) const {
    for (const auto& member : members)
      if (member.first == key) return member.second;
    // Static because the reference handed out must outlive the call.
    static const Json missing;
    ADD_FAILURE() << "no member " << key;
    return missing;
  }
};

// Recursive descent over the text with one shared position, at_: Value picks a method by the next
// character, and ObjectValue and ArrayValue call it again for what they hold. A false return
// leaves the position and the value half done, so both are of use only after success.
class JsonReader {
 public:
  // Keeps a reference, not a copy: the text must outlive the reader.
  explicit JsonReader(const std::string& text) : text_(text) {}

  // The value must be fresh, since members, items and text are appended to it. Anything but blanks
  // after the first value fails, as in "{} x".
  bool Read(Json* value) {
    SkipBlanks();
    if (!Value(value)) return false;
    SkipBlanks();
    return at_ == text_.size();
  }

 private:
  bool Value(Json* value) {
    SkipBlanks();
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{') return ObjectValue(value);
    if (c == '[') return ArrayValue(value);
    if (c == '"') {
      value->kind = Json::String;
      return StringValue(&value->text);
    }
    if (Word("true")) { value->kind = Json::Bool; value->boolean = true; return true; }
    if (Word("false")) { value->kind = Json::Bool; return true; }
    if (Word("null")) { value->kind = Json::Null; return true; }
    // Whatever is left must be a number; a stray character, such as the ']' in "[1,]", fails there
    // for want of a digit.
    return NumberValue(value);
  }

  bool ObjectValue(Json* value) {
    value->kind = Json::Object;
    ++at_;
    SkipBlanks();
    // The empty object needs its own exit, because the loop demands a member each time round; for
    // the same reason a comma before the closing brace fails.
    if (Take('}')) return true;
    do {
      SkipBlanks();
      std::string key;
      if (!StringValue(&key)) return false;
      for (const auto& member : value->members)
        if (member.first == key) return false;  // duplicate key
      SkipBlanks();
      if (!Take(':')) return false;
      Json member;
      if (!Value(&member)) return false;
      value->members.emplace_back(key, std::move(member));
      SkipBlanks();
    } while (Take(','));
    return Take('}');
  }

  bool ArrayValue(Json* value) {
    value->kind = Json::Array;
    ++at_;
    SkipBlanks();
    if (Take(']')) return true;
    do {
      Json item;
      if (!Value(&item)) return false;
      value->items.push_back(std::move(item));
      SkipBlanks();
    } while (Take(','));
    return Take(']');
  }

  // Appends the decoded bytes to out. Keys pass through here too, so an unquoted key fails at the
  // first Take.
  bool StringValue(std::string* out) {
    if (!Take('"')) return false;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      // Without the cast, a UTF-8 byte such as 0xC3 would be negative where char is signed, and be
      // refused as a control character.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out->push_back(c);
        continue;
      }
      if (at_ >= text_.size()) return false;
      const char escaped = text_[at_++];
      if (escaped == 'u') {
        if (!CodePoint(out)) return false;
        continue;
      }
      const std::string plain = "\"\\/bfnrt";
      const std::string meant = "\"\\/\b\f\n\r\t";
      // The two strings run in parallel: 'n' is at index 5 of plain, and the line feed at index 5
      // of meant.
      const size_t which = plain.find(escaped);
      if (which == std::string::npos) return false;
      out->push_back(meant[which]);
    }
    return false;
  }

  // The four hex digits after "\\u", as UTF-8 (the program writes no surrogate pairs).
  bool CodePoint(std::string* out) {
    if (at_ + 4 > text_.size()) return false;
    unsigned point = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      const size_t digit = std::string("0123456789ABCDEF").find(static_cast<char>(std::toupper(c)));
      if (digit == std::string::npos) return false;
      point = point * 16 + static_cast<unsigned>(digit);
    }
    // Surrogate halves are no characters of their own and have no UTF-8 form.
    if (point >= 0xD800 && point <= 0xDFFF) return false;
    if (point < 0x80) {
      out->push_back(static_cast<char>(point));
    } else if (point < 0x800) {
      // Two bytes, of 5 and 6 bits: 00E9 becomes C3 A9.
      out->push_back(static_cast<char>(0xC0 | point >> 6));
      out->push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
      // Three bytes, of 4, 6 and 6 bits: 20AC becomes E2 82 AC.
      out->push_back(static_cast<char>(0xE0 | point >> 12));
      out->push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
    return true;
  }

  bool NumberValue(Json* value) {
    const size_t start = at_;
    Take('-');
    // No digit may follow a leading zero: "012" ends the number after the 0, and the caller then
    // fails on the "12".
    if (Take('0')) {
    } else if (Digits() == 0) {
      return false;
    }
    value->integral = true;
    if (Take('.')) {
      value->integral = false;
      if (Digits() == 0) return false;
    }
    if (Take('e') || Take('E')) {
      value->integral = false;
      if (!Take('+')) Take('-');
      if (Digits() == 0) return false;
    }
    value->kind = Json::Number;
    // The scan comes first because stod alone would also take "inf", hexadecimal and leading
    // blanks.
    value->number = std::stod(text_.substr(start, at_ - start));
    return true;
  }

  size_t Digits() {
    size_t count = 0;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_, ++count;
    return count;
  }
  // Doesn't look at what follows the word: in "truex" the x stays unread and fails in the caller.
  bool Word(const char* word) {
    if (text_.compare(at_, std::strlen(word), word) != 0) return false;
    at_ += std::strlen(word);
    return true;
  }
  bool Take(char c) {
    if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
    return false;
  }
  void SkipBlanks() {
    while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_])) ++at_;
  }

  const std::string& text_;
  size_t at_ = 0;
};

// ---- A strict CSV reader: records end in CRLF, quotes only around whole fields ----------------

inline bool ReadCsv(const std::string& text, std::vector<std::vector<std::string>>* records) {
  size_t at = 0;
  // Empty text is valid and gives no records.
  while (at < text.size()) {
    std::vector<std::string> record;
    // After a comma that ends the text, at equals the size; the field then reads as empty and the
    // record fails for lack of CRLF.
    for (;;) {
      std::string field;
      if (text[at] == '"') {
        for (++at;; ++at) {
          if (at >= text.size()) return false;
          if (text[at] == '"') {
            // A doubled quote stands for one: "a""b" in quotes gives a"b. Commas and line breaks
            // in here are plain data.
            if (at + 1 < text.size() && text[at + 1] == '"') {
              field.push_back('"');
              ++at;
              continue;
            }
            ++at;
            break;
          }
          field.push_back(text[at]);
        }
      } else {
        while (at < text.size() && text[at] != ',' && text[at] != '\r' && text[at] != '\n') {
          if (text[at] == '"') return false;
          field.push_back(text[at++]);
        }
      }
      record.push_back(field);
      if (at < text.size() && text[at] == ',') {
        ++at;
        continue;
      }
      // Also catches text after a closing quote, a lone CR or LF, and a last record without its
      // line end.
      if (text.compare(at, 2, "\r\n") != 0) return false;
      at += 2;
      break;
    }
    records->push_back(record);
  }
  return true;
}

// ---- A well-formedness check for XML, collecting the elements ---------------------------------

struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;     // character data directly inside, entities resolved
  std::string content;  // all character data inside, that of the children included, in order
};

// Collects the elements in the order of their start tags, so a parent comes before its children.
// Comments, CDATA sections and a DOCTYPE fail, since a name must follow '<'.
class XmlReader {
 public:
  explicit XmlReader(const std::string& text) : text_(text) {}

  // True when the document is one well-formed element after an optional declaration.
  bool Read(std::vector<XmlElement>* elements) {
    elements_ = elements;
    if (text_.compare(0, 5, "<?xml") == 0) {
      const size_t end = text_.find("?>");
      if (end == std::string::npos) return false;
      at_ = end + 2;
    }
    SkipBlanks();
    if (!Element()) return false;
    SkipBlanks();
    return at_ == text_.size();
  }

 private:
  bool Element() {
    if (!Take('<')) return false;
    XmlElement element;
    if (!Name(&element.name)) return false;
    for (;;) {
      // Remembered because an attribute needs a blank before it, while '/' and '>' do not.
      const bool blank = SkipBlanks();
      if (Take('/')) {
        if (!Take('>')) return false;
        elements_->push_back(element);
        return true;
      }
      if (Take('>')) break;
      if (!blank) return false;
      std::string name, value;
      if (!Name(&name) || !Take('=') || !Take('"')) return false;
      if (!CharacterData('"', &value) || !Take('"')) return false;
      if (!element.attributes.emplace(name, value).second) return false;
    }
    // An index rather than a reference: the children are pushed onto the same vector, which may
    // move its elements.
    const size_t index = elements_->size();
    elements_->push_back(element);
    for (;;) {
      std::string data;
      // Fails at the end of the text, so an unclosed element is refused; otherwise the position is
      // now at a '<'.
      if (!CharacterData('<', &data)) return false;
      (*elements_)[index].text += data;
      (*elements_)[index].content += data;
      if (text_.compare(at_, 2, "</") == 0) {
        at_ += 2;
        std::string closing;
        if (!Name(&closing) || closing != (*elements_)[index].name) return false;
        SkipBlanks();
        return Take('>');
      }
      // The child pushes itself before its own children, so it will stand at this index. For
      // <a>x<b>y</b>z</a>, a gets the text "xz" and the content "xyz".
      const size_t child = elements_->size();
      if (!Element()) return false;
      (*elements_)[index].content += (*elements_)[child].content;
    }
  }

  // Text up to the stop character; '<' and '&' only as markup and entities.
  bool CharacterData(char stop, std::string* out) {
    while (at_ < text_.size() && text_[at_] != stop) {
      const char c = text_[at_];
      // Reached only in attribute values; between tags '<' is the stop character.
      if (c == '<') return false;
      if (c != '&') {
        out->push_back(c);
        ++at_;
        continue;
      }
      static const std::pair<const char*, char> entities[] = {
          {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
      bool known = false;
      for (const auto& [entity, meant] : entities) {
        if (text_.compare(at_, std::strlen(entity), entity) == 0) {
          out->push_back(meant);
          at_ += std::strlen(entity);
          known = true;
          break;
        }
      }
      // Numeric references such as &#10; end here too.
      if (!known) return false;
    }
    // The stop character is left unread for the caller; running out of text is a failure.
    return at_ < text_.size();
  }

  bool Name(std::string* out) {
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) ||
                                  std::strchr("-_:.", text_[at_])))
      out->push_back(text_[at_++]);
    return !out->empty() && !std::isdigit(static_cast<unsigned char>((*out)[0]));
  }
  bool Take(char c) {
    if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
    return false;
  }
  bool SkipBlanks() {
    const size_t start = at_;
    while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_])) ++at_;
    return at_ > start;
  }

  const std::string& text_;
  size_t at_ = 0;
  std::vector<XmlElement>* elements_ = nullptr;
};

// Binary, so that ReadCsv sees each CRLF as it stands on Windows too. A file that can't be opened
// gives an empty string, which the JSON and XML readers refuse but ReadCsv accepts as no records.
inline std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace readers
