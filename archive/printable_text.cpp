// Outside text (an archive's names, a script's words, paths) as every message quotes it.
#include <climits>
#include <cstdint>
#include <cstdio>

#include "archive/archive.h"
#include "archive/archive_internal.h"

namespace {

// The length of the UTF-8 sequence that starts at text[i], or 0 when none does there: a stray
// continuation byte, an overlong form, a surrogate, a code point past U+10FFFF or a sequence cut short.
size_t utf8_size(std::string_view text, size_t i) {
  const uint8_t c = static_cast<uint8_t>(text[i]);
  if (c < 0x80) return 1;
  size_t n;
  uint8_t lo = 0x80, hi = 0xbf;  // the bounds of the second byte
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    if (c == 0xe0) lo = 0xa0;
    if (c == 0xed) hi = 0x9f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    if (c == 0xf0) lo = 0x90;
    if (c == 0xf4) hi = 0x8f;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const uint8_t b = static_cast<uint8_t>(text[i + k]);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xbf)) return 0;
  }
  return n;
}

// Whether the character of `size` bytes at text[i] is one a terminal acts on: C0, DEL, or a C1
// control (U+0080 to U+009F, which some terminals take as an escape sequence's start).
bool is_control(std::string_view text, size_t i, size_t size) {
  const uint8_t c = static_cast<uint8_t>(text[i]);
  if (size == 1) return c < 0x20 || c == 0x7f;
  return size == 2 && c == 0xc2 && static_cast<uint8_t>(text[i + 1]) <= 0x9f;
}

// The code point of the well-formed sequence of `size` bytes at text[i].
char32_t code_point(std::string_view text, size_t i, size_t size) {
  static const uint8_t kLeadBits[] = {0, 0x7f, 0x1f, 0x0f, 0x07};
  char32_t c = static_cast<uint8_t>(text[i]) & kLeadBits[size];
  for (size_t k = 1; k < size; ++k) c = (c << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3f);
  return c;
}

// The characters that draw nothing: the format characters (those that change the order text shows
// in among them), the line and paragraph separators, the tag block whole, the variation selectors and
// the blank fillers. Shown raw, one could make a name look like another.
constexpr struct {
  char32_t first, last;
} kInvisible[] = {
    {0x00AD, 0x00AD},    // soft hyphen
    {0x034F, 0x034F},    // combining grapheme joiner
    {0x0600, 0x0605},    // Arabic number signs
    {0x061C, 0x061C},    // Arabic letter mark
    {0x06DD, 0x06DD},    // Arabic end of ayah
    {0x070F, 0x070F},    // Syriac abbreviation mark
    {0x0890, 0x0891},    // Arabic pound and piastre marks above
    {0x08E2, 0x08E2},    // Arabic disputed end of ayah
    {0x115F, 0x1160},    // Hangul choseong and jungseong fillers
    {0x17B4, 0x17B5},    // Khmer inherent vowels
    {0x180B, 0x180F},    // Mongolian variation selectors and vowel separator
    {0x200B, 0x200F},    // zero-width space, joiners, left-to-right and right-to-left marks
    {0x2028, 0x2029},    // line and paragraph separators
    {0x202A, 0x202E},    // embeddings and overrides
    {0x2060, 0x2064},    // word joiner, invisible operators
    {0x2066, 0x206F},    // isolates, deprecated format characters
    {0x3164, 0x3164},    // Hangul filler
    {0xFE00, 0xFE0F},    // variation selectors
    {0xFEFF, 0xFEFF},    // zero-width no-break space (byte-order mark)
    {0xFFA0, 0xFFA0},    // halfwidth Hangul filler
    {0xFFF9, 0xFFFB},    // interlinear annotation
    {0x110BD, 0x110BD},  // Kaithi number sign
    {0x110CD, 0x110CD},  // Kaithi number sign above
    {0x13430, 0x1343F},  // Egyptian hieroglyph format controls
    {0x1BCA0, 0x1BCA3},  // shorthand format controls
    {0x1D173, 0x1D17A},  // musical symbol beams and phrases
    {0xE0000, 0xE007F},  // tags
    {0xE0100, 0xE01EF},  // variation selectors supplement
};

bool draws_nothing(char32_t c) {
  for (const auto& range : kInvisible)
    if (c >= range.first && c <= range.last) return true;
  return false;
}

// Some characters that draw nothing belong to the character beside them, and a name written with
// them is kept as written; each of these, anywhere else, is out of place:
// - the joiners U+200C and U+200D hold two characters apart or draw them as one (a Persian word's
//   letters, a family drawn as one);
// - a variation selector picks how the character just before it is drawn (in colour, as text, an
//   ideograph's variant);
// - a Mongolian free variation selector picks the form of the Mongolian letter just before it;
// - a run of tags after the black flag U+1F3F4, closed by the cancel tag U+E007F, names the region
//   the flag stands for (England's is U+1F3F4, "gbeng" in tags, U+E007F).
bool is_joiner(char32_t c) { return c == 0x200C || c == 0x200D; }
bool is_selector(char32_t c) { return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF); }
// U+180E among them is the vowel separator, no selector.
bool is_mongolian_selector(char32_t c) { return (c >= 0x180B && c <= 0x180D) || c == 0x180F; }
// The letters of the Mongolian block (Todo, Sibe, Manchu and Ali Gali ones with them), less the
// three Ali Gali marks named letters that are combining marks: U+1885, U+1886 and U+18A9.
bool is_mongolian_letter(char32_t c) {
  return (c >= 0x1820 && c <= 0x1878) || (c >= 0x1880 && c <= 0x18AA && c != 0x1885 && c != 0x1886 && c != 0x18A9);
}
constexpr char32_t kBlackFlag = 0x1F3F4, kCancelTag = 0xE007F;
bool is_tag_letter(char32_t c) { return c >= 0xE0020 && c <= 0xE007E; }
bool shapes_neighbours(char32_t c) {
  return is_joiner(c) || is_selector(c) || is_mongolian_selector(c) || is_tag_letter(c) || c == kCancelTag;
}

// Whether the character starting at text[i] draws: well-formed, no control, not one that draws
// nothing, and no separator of a path's names or one of `also` (both shown as escapes, or marking a
// name's end).
bool draws_at(std::string_view text, size_t i, std::string_view also) {
  if (i >= text.size()) return false;
  const size_t size = utf8_size(text, i);
  if (size == 0 || is_control(text, i, size) || draws_nothing(code_point(text, i, size))) return false;
  return size > 1 || (text[i] != '/' && text[i] != '\\' && also.find(text[i]) == std::string_view::npos);
}

// Where the character that ends just before text[i] starts; i when there is none.
size_t start_before(std::string_view text, size_t i) {
  size_t before = i;
  while (before > 0 && i - before < 4 && (static_cast<uint8_t>(text[--before]) & 0xC0) == 0x80) {}
  return before < i && utf8_size(text, before) == i - before ? before : i;
}

// The code point starting at text[i], or 0 where there is no whole character.
char32_t point_at(std::string_view text, size_t i) {
  if (i >= text.size()) return 0;
  const size_t size = utf8_size(text, i);
  return size == 0 ? 0 : code_point(text, i, size);
}

// Tags that stand together, text[start, end): tag letters and the cancel tag after them, if there
// is one; kept when they are a flag's.
struct TagRun {
  size_t start = 0, end = 0;
  bool kept = false;
};

// The run of tags the tag at text[i] stands in: the tag letters around it (before it, for the
// cancel tag) and the cancel tag after them. It is a flag's, part of the text, when U+1F3F4 stands
// just before it, it holds a tag letter at least, and the cancel tag closes it.
TagRun tag_run_at(std::string_view text, size_t i) {
  TagRun run;
  run.start = i;
  for (size_t before; (before = start_before(text, run.start)) < run.start && is_tag_letter(point_at(text, before));)
    run.start = before;
  run.end = i;
  while (run.end < text.size() && is_tag_letter(point_at(text, run.end))) run.end += utf8_size(text, run.end);
  const bool letters = run.end > run.start;
  const bool closed = point_at(text, run.end) == kCancelTag;
  if (closed) run.end += utf8_size(text, run.end);
  const size_t flag = start_before(text, run.start);
  run.kept = letters && closed && flag < run.start && point_at(text, flag) == kBlackFlag;
  return run;
}

// Whether the character of `size` bytes at text[i] is hidden: one that draws nothing, unless it
// belongs to a character beside it (as the list above says); a zero-width joiner also joins a
// selector kept after a character to one that draws ("❤" VS16 ZWJ "🔥"). tags: the last run of tags
// judged in text, so that each tag of a run after its first costs no look along the run again.
bool hidden_at(std::string_view text, size_t i, size_t size, std::string_view also, TagRun* tags) {
  const char32_t c = code_point(text, i, size);
  if (!draws_nothing(c)) return false;
  if (!shapes_neighbours(c)) return true;
  if (is_tag_letter(c) || c == kCancelTag) {
    if (i < tags->start || i >= tags->end) *tags = tag_run_at(text, i);
    return !tags->kept;
  }
  const size_t before = start_before(text, i), after = i + size;
  if (is_mongolian_selector(c)) return !(before < i && is_mongolian_letter(point_at(text, before)));
  const bool drawn_before = before < i && draws_at(text, before, also);
  if (is_selector(c)) return !drawn_before;
  if (drawn_before) return !draws_at(text, after, also);
  // A zero-width joiner after an emoji's selector.
  const size_t first = start_before(text, before);
  const bool selected = c == 0x200D && before < i && is_selector(point_at(text, before)) && first < before &&
                        draws_at(text, first, also);
  return !selected || !draws_at(text, after, also);
}

}  // namespace

std::string printable_name(std::string_view text, std::string_view also) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  TagRun tags;
  for (size_t i = 0; i < text.size();) {
    const size_t size = utf8_size(text, i);
    const bool plain = size != 0 && !is_control(text, i, size) && !hidden_at(text, i, size, also, &tags) &&
                       !(size == 1 && also.find(text[i]) != std::string_view::npos);
    if (plain) {
      if (text[i] == '\\') out += '\\';
      out.append(text, i, size);
      i += size;
      continue;
    }
    // Byte by byte: a control character, one that draws nothing, one of `also`, or one byte that
    // starts no UTF-8 sequence.
    for (const size_t end = i + (size != 0 ? size : 1); i < end; ++i) {
      const uint8_t c = static_cast<uint8_t>(text[i]);
      if (c == '\n') out += "\\n";
      else if (c == '\t') out += "\\t";
      else if (c == '\r') out += "\\r";
      else out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    }
  }
  return out;
}

bool read_printable(std::string_view shown, std::string* text) {
  auto hex = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  std::string out;
  out.reserve(shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != '\\') {
      out += shown[i];
      continue;
    }
    if (++i == shown.size()) return false;
    const char c = shown[i];
    if (c == '\\') out += '\\';
    else if (c == 'n') out += '\n';
    else if (c == 't') out += '\t';
    else if (c == 'r') out += '\r';
    else if (c == 'x' && i + 2 < shown.size() && hex(shown[i + 1]) >= 0 && hex(shown[i + 2]) >= 0) {
      out += static_cast<char>(hex(shown[i + 1]) * 16 + hex(shown[i + 2]));
      i += 2;
    } else {
      return false;
    }
  }
  *text = std::move(out);
  return true;
}

bool is_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t size = utf8_size(text, i);
    if (size == 0) return false;
    i += size;
  }
  return true;
}

NameCheck check_entry_name(std::string_view name, int code_page) {
  NameCheck check;
  auto fault = [&check](NameFault what, size_t at, size_t size) {
    check.fault = what;
    check.at = at;
    check.size = size;
    return check;
  };
  if (name.empty() || name == "." || name == "..") return fault(NameFault::kLeavesFolder, 0, name.size());
  if (const size_t at = name.find_first_of(std::string_view("/\\\0", 3)); at != std::string_view::npos)
    return fault(NameFault::kLeavesFolder, at, 1);
  if (!is_utf8(name)) {
    size_t at = 0;
    while (at < name.size() && utf8_size(name, at) != 0) at += utf8_size(name, at);
    return fault(NameFault::kNotUtf8, at, 1);
  }
  TagRun tags;
  for (size_t i = 0; i < name.size();) {
    const size_t size = utf8_size(name, i);
    if (is_control(name, i, size)) return fault(NameFault::kControl, i, size);
    if (hidden_at(name, i, size, {}, &tags))
      return fault(shapes_neighbours(code_point(name, i, size)) ? NameFault::kStrayJoiner : NameFault::kDrawsNothing, i, size);
    i += size;
  }
  // Without its converter no name of the code page can be written at all, and that is said where
  // the names are converted.
  if (size_t at, size; !kept_in_code_page(name, code_page, &at, &size, &check.back) &&
                       code_page_converter_error(code_page) == 0)
    return fault(NameFault::kChangesInCodePage, at, size);
  if (name.size() > NAME_MAX) return fault(NameFault::kTooLong, 0, name.size());
  return check;
}

std::string where_a_name_may_hold(std::string_view character) {
  if (character.empty()) return "";
  const size_t size = utf8_size(character, 0);
  if (size == 0) return "";
  const char32_t c = code_point(character, 0, size);
  if (is_joiner(c)) return "only between two characters that draw";
  if (is_selector(c)) return "only right after a character that draws";
  if (is_mongolian_selector(c)) return "only right after a Mongolian letter";
  if (is_tag_letter(c) || c == kCancelTag) return "only in a run of tags that follows U+1F3F4 and ends in U+E007F";
  return "";
}

std::string characters_named(std::string_view text) {
  std::string points;
  for (size_t i = 0; i < text.size();) {
    const size_t size = utf8_size(text, i);
    char point[16];
    if (size == 0) std::snprintf(point, sizeof point, "\\x%02x", static_cast<uint8_t>(text[i]));
    else std::snprintf(point, sizeof point, "U+%04X", static_cast<unsigned>(code_point(text, i, size)));
    if (!points.empty()) points += ' ';
    points += point;
    i += size != 0 ? size : 1;
  }
  std::string named = "\"";
  named += printable_name(text);
  named += "\" (";
  named += points;
  named += ')';
  return named;
}
