/*
 * Parses JSON text into a Json tree by recursive descent. read_json builds a JsonReader over the
 * text, and read parses one value, after which only whitespace may follow. value looks at the
 * first character and hands off to object, array, string, the literals or number, with nested
 * containers recursing at depth + 1 up to 64 levels. The first failure's reason is kept and
 * reported with the offset where reading stopped. Object members keep their text order and any
 * duplicate names, and find returns the first match.
 */
#include "layouts/json_reader.h"

#include <cstdlib>
#include <cstring>
#include <utility>

const Json* Json::find(std::string_view key) const {
  // A linear search that returns the first member with the name, or nullptr when none matches.
  for (const auto& [name, value] : members)
    if (name == key) return &value;
  return nullptr;
}

namespace {

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  bool read(Json* out, std::string* error) {
    // After a good value, whitespace is skipped and the end of the text is required; any leftover
    // text fails with the default reason.
    if (!value(out, 0) || (skip_space(), pos_ != text_.size())) {
      if (error_.empty()) error_ = "text after the value";
      *error = "at offset " + std::to_string(pos_) + ": " + error_;
      return false;
    }
    return true;
  }

 private:
  bool fail(const char* why) {
    // Only the first reason is kept, so the innermost failure is reported rather than those of the
    // callers unwinding.
    if (error_.empty()) error_ = why;
    return false;
  }
  void skip_space() {
    while (pos_ < text_.size() && std::strchr(" \t\r\n", text_[pos_])) ++pos_;
  }
  bool take(char c) {
    skip_space();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool literal(std::string_view word) {
    // No whitespace is skipped here. "tru" matches no word and falls through to number, which
    // fails with "bad number".
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool value(Json* out, int depth) {
    if (depth > 64) return fail("nested too deep");
    skip_space();
    if (pos_ >= text_.size()) return fail("value expected");
    const char c = text_[pos_];
    if (c == '{') return object(out, depth);
    if (c == '[') return array(out, depth);
    if (c == '"') {
      out->kind = Json::kString;
      return string(&out->text);
    }
    if (literal("true") || literal("false")) {
      out->kind = Json::kBool;
      // The first character tells true from false.
      out->boolean = c == 't';
      return true;
    }
    if (literal("null")) {
      out->kind = Json::kNull;
      return true;
    }
    return number(out);
  }

  bool number(Json* out) {
    const size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    while (pos_ < text_.size() && std::strchr("0123456789.eE+-", text_[pos_])) ++pos_;
    const std::string digits(text_.substr(start, pos_ - start));
    char* end = nullptr;
    out->kind = Json::kNumber;
    out->number = std::strtod(digits.c_str(), &end);
    // Empty text or anything strtod leaves unread is a bad number.
    if (digits.empty() || end != digits.c_str() + digits.size()) return fail("bad number");
    return true;
  }

  bool string(std::string* out) {
    ++pos_;  // the opening quote
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return true;
      if (c != '\\') {
        out->push_back(c);
        continue;
      }
      if (pos_ >= text_.size()) break;
      const char e = text_[pos_++];
      switch (e) {
        case 'n': out->push_back('\n'); break;
        case 't': out->push_back('\t'); break;
        case 'r': out->push_back('\r'); break;
        case 'b': out->push_back('\b'); break;
        case 'f': out->push_back('\f'); break;
        case 'u': {
          if (pos_ + 4 > text_.size()) return fail("bad escape");
          const unsigned code = static_cast<unsigned>(std::strtoul(std::string(text_.substr(pos_, 4)).c_str(), nullptr, 16));
          pos_ += 4;
          // Notes are plain text; characters beyond the first plane are not expected.
          if (code < 0x80) {
            out->push_back(static_cast<char>(code));
          } else if (code < 0x800) {
            out->push_back(static_cast<char>(0xC0 | (code >> 6)));
            out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
          } else {
            out->push_back(static_cast<char>(0xE0 | (code >> 12)));
            out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
          }
          break;
        }
        // Any other escape, such as \" or \\, stores the character itself.
        default: out->push_back(e);
      }
    }
    // Reached when the text ends before a closing quote, including right after a backslash.
    return fail("unterminated string");
  }

  bool array(Json* out, int depth) {
    ++pos_;
    out->kind = Json::kArray;
    if (take(']')) return true;
    do {
      // The item is added before parsing, so a failure leaves a partial last item in place.
      out->items.emplace_back();
      if (!value(&out->items.back(), depth + 1)) return false;
    } while (take(','));
    return take(']') || fail("',' or ']' expected");
  }

  bool object(Json* out, int depth) {
    ++pos_;
    out->kind = Json::kObject;
    if (take('}')) return true;
    do {
      skip_space();
      // Member names must be strings.
      if (pos_ >= text_.size() || text_[pos_] != '"') return fail("member name expected");
      std::string name;
      if (!string(&name)) return false;
      if (!take(':')) return fail("':' expected");
      out->members.push_back({std::move(name), Json{}});
      if (!value(&out->members.back().second, depth + 1)) return false;
    } while (take(','));
    return take('}') || fail("',' or '}' expected");
  }

  std::string_view text_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace

bool read_json(std::string_view text, Json* out, std::string* error) { return JsonReader(text).read(out, error); }
