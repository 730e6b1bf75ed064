// Outside text (an archive's names, a script's words, paths) as every message quotes it.
#include <climits>
#include <cstdint>
#include <cstdio>

#include "archive/archive.h"
#include "archive/archive_internal.h"
#include "archive/unicode_name_tables.h"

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

using unicode_names::draws_nothing;

// Some characters that draw nothing belong to the characters beside them, where Unicode gives them
// a part, and a name written with them there is kept as written; anywhere else each shows as
// nothing, so a name could pass for another, and it is out of place:
// - a variation selector U+FE00 to U+FE0F, or a Mongolian free variation selector, picks how the
//   character just before it is drawn, for the characters Unicode lists a variation sequence of with
//   it; U+E0100 to U+E01EF pick an ideograph's variant (the sequences are registered elsewhere);
// - the joiners U+200C and U+200D after a virama pick the form of the consonant cluster it ends,
//   wherever it stands; between two letters or marks of one script whose letters join or form
//   clusters they hold apart or join them (a Persian word's letters; Bengali's ra, U+200D, virama);
//   U+200D beside a letter that joins on that side by its joining type draws the letter's joined
//   form (beh's initial form before it), and draws two emoji as one (a family), an emoji's skin
//   tone or selector before it. Elsewhere a joiner changes nothing;
// - the vowel separator U+180E stands between two Mongolian letters, the first with a free variation
//   selector kept after it or not (the selector picks the letter's form before the separator);
// - a run of tags after the black flag U+1F3F4, closed by the cancel tag U+E007F, names the region
//   the flag stands for, where Unicode lists the flag (England's is U+1F3F4, "gbeng" in tags,
//   U+E007F).
constexpr char32_t kZwnj = 0x200C, kZwj = 0x200D, kVowelSeparator = 0x180E, kBlackFlag = 0x1F3F4,
                   kCancelTag = 0xE007F;
bool is_joiner(char32_t c) { return c == kZwnj || c == kZwj; }
bool is_selector(char32_t c) { return c >= 0xFE00 && c <= 0xFE0F; }
bool is_ideographic_selector(char32_t c) { return c >= 0xE0100 && c <= 0xE01EF; }
// U+180E among them is the vowel separator, no selector.
bool is_mongolian_selector(char32_t c) { return (c >= 0x180B && c <= 0x180D) || c == 0x180F; }
bool is_tag_letter(char32_t c) { return c >= 0xE0020 && c <= 0xE007E; }
bool shapes_neighbours(char32_t c) {
  return is_joiner(c) || is_selector(c) || is_ideographic_selector(c) || is_mongolian_selector(c) ||
         c == kVowelSeparator || is_tag_letter(c) || c == kCancelTag;
}
// The bit of unicode_names::selectors_after that stands for the selector c.
unsigned selector_bit(char32_t c) {
  if (is_selector(c)) return c - 0xFE00;
  return c == 0x180F ? 19 : 16 + (c - 0x180B);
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

// Whether a Mongolian letter ends just before text[i], by itself or with a free variation selector
// Unicode lists for it after it.
bool mongolian_letter_before(std::string_view text, size_t i) {
  const size_t before = start_before(text, i);
  if (before == i) return false;
  const char32_t c = point_at(text, before);
  if (!is_mongolian_selector(c)) return unicode_names::is_mongolian_letter(c);
  const char32_t base = point_at(text, start_before(text, before));
  return unicode_names::is_mongolian_letter(base) &&
         (unicode_names::selectors_after(base) >> selector_bit(c) & 1) != 0;
}

// Tags that stand together, text[start, end): tag letters and the cancel tag after them, if there
// is one; kept when they are a flag's.
struct TagRun {
  size_t start = 0, end = 0;
  bool kept = false;
};

// The run of tags the tag at text[i] stands in: the tag letters around it (before it, for the
// cancel tag) and the cancel tag after them. It is a flag's, part of the text, when U+1F3F4 stands
// just before it, the cancel tag closes it and Unicode lists the flag its letters spell.
TagRun tag_run_at(std::string_view text, size_t i) {
  TagRun run;
  run.start = i;
  for (size_t before; (before = start_before(text, run.start)) < run.start && is_tag_letter(point_at(text, before));)
    run.start = before;
  run.end = run.start;
  // Only the first letters are kept to spell: a listed flag has few.
  constexpr size_t kLettersKept = 16;
  std::string letters;
  size_t count = 0;
  for (char32_t c; run.end < text.size() && is_tag_letter(c = point_at(text, run.end)); ++count) {
    if (letters.size() < kLettersKept) letters += static_cast<char>(c - 0xE0000);
    run.end += utf8_size(text, run.end);
  }
  const bool closed = point_at(text, run.end) == kCancelTag;
  if (closed) run.end += utf8_size(text, run.end);
  const size_t flag = start_before(text, run.start);
  run.kept = closed && count == letters.size() && unicode_names::is_listed_flag(letters) && flag < run.start &&
             point_at(text, flag) == kBlackFlag;
  return run;
}

// Whether an emoji ends just before text[i]: a pictograph that draws, by itself, with its skin tone
// or with U+FE0F kept after it.
bool emoji_ends_before(std::string_view text, size_t i, std::string_view also) {
  const size_t before = start_before(text, i);
  if (before == i) return false;
  const char32_t c = point_at(text, before);
  if (unicode_names::is_pictograph(c)) return draws_at(text, before, also);
  if (c != 0xFE0F && !unicode_names::is_emoji_modifier(c)) return false;
  const size_t first = start_before(text, before);
  const char32_t base = point_at(text, first);
  return first < before && unicode_names::is_pictograph(base) && draws_at(text, first, also) &&
         (c != 0xFE0F || (unicode_names::selectors_after(base) & 0x8000) != 0);
}

// How the nearest character that draws on one side of a joiner at text[at, after) joins, past the
// marks that let a join pass (unicode_names::joining_of); 0 when none draws there.
uint8_t joining_beside(std::string_view text, size_t at, size_t after, bool before, std::string_view also) {
  for (size_t i = before ? start_before(text, at) : after; before ? i < at : i < text.size();) {
    if (!draws_at(text, i, also)) return 0;
    const uint8_t joins = unicode_names::joining_of(point_at(text, i));
    if ((joins & unicode_names::kLetsJoinPass) == 0) return joins;
    const size_t next = before ? start_before(text, i) : i + utf8_size(text, i);
    if (before && next == i) return 0;
    i = next;
  }
  return 0;
}

// Whether the character of `size` bytes at text[i] is hidden: one that draws nothing, unless it
// belongs to the characters beside it (as the list above says). tags: the last run of tags judged
// in text, so that each tag of a run after its first costs no look along the run again.
bool hidden_at(std::string_view text, size_t i, size_t size, std::string_view also, TagRun* tags) {
  const char32_t c = code_point(text, i, size);
  if (!draws_nothing(c)) return false;
  if (!shapes_neighbours(c)) return true;
  if (is_tag_letter(c) || c == kCancelTag) {
    if (i < tags->start || i >= tags->end) *tags = tag_run_at(text, i);
    return !tags->kept;
  }
  const size_t before = start_before(text, i), after = i + size;
  const char32_t previous = before < i ? point_at(text, before) : 0, next = point_at(text, after);
  if (c == kVowelSeparator) return !(mongolian_letter_before(text, i) && unicode_names::is_mongolian_letter(next));
  const bool drawn_before = before < i && draws_at(text, before, also);
  if (is_selector(c) || is_mongolian_selector(c))
    return !(drawn_before && (unicode_names::selectors_after(previous) >> selector_bit(c) & 1) != 0);
  if (is_ideographic_selector(c)) return !(drawn_before && unicode_names::is_ideograph(previous));
  // A joiner.
  if (drawn_before && unicode_names::is_virama(previous)) return false;
  const bool drawn_after = draws_at(text, after, also);
  if (drawn_before && drawn_after &&
      unicode_names::share_joined_script(previous, next))
    return false;
  // Only U+200D joins what stands beside it, and beside another joiner it changes nothing more.
  if (c != kZwj || is_joiner(previous) || is_joiner(next)) return true;
  if ((joining_beside(text, i, after, true, also) & unicode_names::kJoinsAfter) != 0 ||
      (joining_beside(text, i, after, false, also) & unicode_names::kJoinsBefore) != 0)
    return false;
  return !(drawn_after && unicode_names::is_pictograph(next) && emoji_ends_before(text, i, also));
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
  if (is_joiner(c)) {
    return std::string("only after a virama, or between two letters or marks of one script whose letters it shapes "
                       "(Arabic, Mongolian, an Indic script, ...)") +
           (c == kZwj ? ", beside a letter it joins by its joining type, or between two emoji" : "");
  }
  if (is_selector(c) || is_mongolian_selector(c))
    return "only right after a character Unicode gives a variation sequence with it";
  if (is_ideographic_selector(c)) return "only right after an ideograph";
  if (c == kVowelSeparator) return "only between two Mongolian letters";
  if (is_tag_letter(c) || c == kCancelTag)
    return "only in a flag's tags Unicode lists: after U+1F3F4, the region's tags, then U+E007F";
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
  // A mark quoted alone would draw on the quote mark: it stands on a dotted circle, as Unicode's
  // own charts show it.
  const size_t first = text.empty() ? 0 : utf8_size(text, 0);
  std::string named = "\"";
  if (first != 0 && unicode_names::draws_on_the_one_before(code_point(text, 0, first))) named += "\xe2\x97\x8c";
  named += printable_name(text);
  named += "\" (";
  named += points;
  named += ')';
  return named;
}
