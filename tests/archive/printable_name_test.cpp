// How every message quotes outside text: what a terminal would act on escaped, what draws nothing
// escaped unless it belongs to the character beside it, and the escapes read back.
#include <gtest/gtest.h>
#include <sys/time.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <string>

#include "archive/archive.h"
#include "archive_fixture.h"

namespace {

using fixture::utf8_of;

// What every message quotes of outside text: characters a terminal acts on and bytes that are not
// UTF-8 written byte by byte, the backslash doubled, everything else as it is.
TEST(PrintableName, EscapesControlsStrayBytesAndTheBackslashOnly) {
  const struct {
    std::string text, shown;
    bool utf8;
  } cases[] = {
      {"plain name.png", "plain name.png", true},
      {"a\\b", "a\\\\b", true},
      {"\n\t\r", "\\n\\t\\r", true},
      {std::string("\0\x1f", 2), "\\x00\\x1f", true},
      {"\x1b[2J\x7f", "\\x1b[2J\\x7f", true},
      {" ~", " ~", true},
      {"\xc2\x80", "\\xc2\\x80", true},  // U+0080, the first C1 control
      {"\xc2\x9f", "\\xc2\\x9f", true},  // U+009F, the last
      {"\xc2\xa0\xc3\xa9\xe2\x82\xac\xef\xbf\xbf\xf0\x9f\x98\x80", "\xc2\xa0\xc3\xa9\xe2\x82\xac\xef\xbf\xbf\xf0\x9f\x98\x80", true},
      {"\x9b" "2J", "\\x9b2J", false},                       // 8-bit CSI, a stray continuation byte
      {"a\xc2", "a\\xc2", false},                            // cut short at the end
      {"\xc2" "A", "\\xc2A", false},                         // cut short by a plain character
      {"\xc0\xaf\xc1\xbf", "\\xc0\\xaf\\xc1\\xbf", false},  // overlong two-byte forms
      {"\xe0\x9f\xbf", "\\xe0\\x9f\\xbf", false},            // an overlong three-byte form
      {"\xed\xa0\x80", "\\xed\\xa0\\x80", false},            // a surrogate
      {"\xf0\x8f\xbf\xbf", "\\xf0\\x8f\\xbf\\xbf", false},  // an overlong four-byte form
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", false},  // past U+10FFFF
      {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf", true},         // U+10FFFF itself
      {"\xf5\xff", "\\xf5\\xff", false},
      // Characters that draw nothing, the ones that reorder text among them, beside plain neighbours.
      {"\xe2\x80\xa7\xe2\x80\xa8", "\xe2\x80\xa7\\xe2\\x80\\xa8", true},  // U+2027, U+2028
      {"\xe2\x80\xae\xe2\x80\xaf", "\\xe2\\x80\\xae\xe2\x80\xaf", true},  // U+202E, U+202F
      {"\xe2\x81\xa4\xe2\x81\xa5", "\\xe2\\x81\\xa4\\xe2\\x81\\xa5", true},  // U+2064, U+2065
      {"\xe2\x81\xaf\xe2\x81\xb0", "\\xe2\\x81\\xaf\xe2\x81\xb0", true},  // U+206F, U+2070
      {"\xe2\x80\x8a\xe2\x80\x8b\xe2\x80\x8f\xe2\x80\x90", "\xe2\x80\x8a\\xe2\\x80\\x8b\\xe2\\x80\\x8f\xe2\x80\x90", true},
      {"\xd8\x9b\xd8\x9c\xd8\x9d", "\xd8\x9b\\xd8\\x9c\xd8\x9d", true},  // U+061C between its neighbours
      {"\xef\xbb\xbf" "a\xef\xbb\xbe", "\\xef\\xbb\\xbf" "a\xef\xbb\xbe", true},  // the byte-order mark, U+FEFE
      {"\xf3\xa0\x80\x80\xf3\xa0\x81\xbf\xf3\xa0\x82\x80", "\\xf3\\xa0\\x80\\x80\\xf3\\xa0\\x81\\xbf\\xf3\\xa0\\x82\\x80",
       true},  // U+E0000 and U+E007F, the tag block's ends, and U+E0080 past it, reserved to draw nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printable_name(c.text), c.shown) << c.shown;
    EXPECT_EQ(is_utf8(c.text), c.utf8) << c.shown;
    // And back: what is shown reads as the text it came from.
    std::string back;
    EXPECT_TRUE(read_printable(c.shown, &back)) << c.shown;
    EXPECT_EQ(back, c.text) << c.shown;
  }
  // More characters may be asked for, shown as \xHH: a '/' inside a name, a space inside a word.
  EXPECT_EQ(printable_name("a/b c\\", "/"), "a\\x2fb c\\\\");
  EXPECT_EQ(printable_name("a/b c", " "), "a/b\\x20c");
  // A backslash that starts no escape is not one printable_name writes.
  for (const char* broken : {"a\\", "\\q", "\\x4", "\\xg0"}) {
    std::string back = "kept";
    EXPECT_FALSE(read_printable(broken, &back)) << broken;
    EXPECT_EQ(back, "kept");
  }
}

// A character as printable_name escapes it, byte by byte.
std::string bytes_of(char32_t c) {
  std::string escaped;
  for (const unsigned char byte : utf8_of(c)) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
    escaped += hex;
  }
  return escaped;
}

// Every character that draws nothing is escaped, so "a", one of them and "b" never shows as "ab": the
// format characters at both ends of each of their ranges, the line and paragraph separators, every
// Default_Ignorable_Code_Point (the reserved ones too: U+2065, U+FFF0 to U+FFF8, the rest of the
// tag block to U+E0FFF), the variation selectors, tags, Mongolian selectors and vowel separator
// after a Latin letter, and the blank fillers; the characters beside the ranges, the format
// characters that draw a sign over the digits after them (the end of a verse U+06DD, the number
// signs), and the visible or merely unusual ones, are shown as they are.
TEST(PrintableName, EscapesEveryCharacterThatDrawsNothing) {
  const char32_t hidden[] = {0x00AD,  0x034F,  0x061C,  0x115F,  0x1160,  0x17B4,  0x17B5,  0x180B,  0x180E,
                             0x180F,  0x200B,  0x200F,  0x2028,  0x2029,  0x202A,  0x202E,  0x2060,  0x2064,
                             0x2065,  0x2066,  0x206F,  0x3164,  0xFE00,  0xFE0F,  0xFEFF,  0xFFA0,  0xFFF0,
                             0xFFF8,  0xFFF9,  0xFFFB,  0x13430, 0x1343F, 0x1BCA0, 0x1BCA3, 0x1D173, 0x1D17A,
                             0xE0000, 0xE0001, 0xE0020, 0xE007F, 0xE0080, 0xE00FF, 0xE0100, 0xE01EF, 0xE01F0,
                             0xE0FFF};
  const char32_t shown[] = {0x00AC,  0x00AE,  0x034E,  0x0350,  0x05FF,  0x0600,  0x0605,  0x0606,  0x061B,
                            0x06DD,  0x06DE,  0x070F,  0x088F,  0x0890,  0x0891,  0x0892,  0x08E2,  0x115E,
                            0x1161,  0x17B3,  0x17B6,  0x180A,  0x1810,  0x200A,  0x2010,  0x2027,  0x202F,
                            0x205F,  0x2070,  0x3163,  0x3165,  0xFDFF,  0xFE10,  0xFEFE,  0xFF9F,  0xFFA1,
                            0xFFEF,  0xFFFC,  0x110BD, 0x110BE, 0x110CD, 0x1342F, 0x13440, 0x1BC9F, 0x1BCA4,
                            0x1D172, 0x1D17B, 0xDFFFF, 0xE1000, 0x10FFFD};
  for (const char32_t c : hidden)
    EXPECT_EQ(printable_name("a" + utf8_of(c) + "b"), "a" + bytes_of(c) + "b") << std::hex << uint32_t(c);
  for (const char32_t c : shown)
    EXPECT_EQ(printable_name("a" + utf8_of(c) + "b"), "a" + utf8_of(c) + "b") << std::hex << uint32_t(c);
}

const std::string kVs1 = utf8_of(0xFE00), kVs2 = utf8_of(0xFE01), kVs15 = utf8_of(0xFE0E), kVs16 = utf8_of(0xFE0F),
                  kVs17 = utf8_of(0xE0100), kVs256 = utf8_of(0xE01EF), kZwnj = utf8_of(0x200C),
                  kZwj = utf8_of(0x200D), kZwsp = utf8_of(0x200B), kFlag = utf8_of(0x1F3F4),
                  kCancel = utf8_of(0xE007F), kFvs1 = utf8_of(0x180B), kFvs2 = utf8_of(0x180C),
                  kFvs3 = utf8_of(0x180D), kFvs4 = utf8_of(0x180F), kMvs = utf8_of(0x180E);
// ASCII as tags: "gbsct" as the tags U+E0067 U+E0062 U+E0073 U+E0063 U+E0074.
std::string tags_of(std::string_view ascii) {
  std::string tags;
  for (const char c : ascii) tags += utf8_of(0xE0000 + static_cast<unsigned char>(c));
  return tags;
}
std::string escaped_tags(std::string_view ascii) {
  std::string tags;
  for (const char c : ascii) tags += bytes_of(0xE0000 + static_cast<unsigned char>(c));
  return tags;
}

// A character that draws nothing but belongs to the ones beside it, where Unicode gives it a part,
// is shown as it is, being part of how they look; out of its place it is escaped like any other.
TEST(PrintableName, ShowsWhatBelongsToTheCharactersBesideIt) {
  const std::string virama = "\xe0\xa5\x8d", ka = "\xe0\xa4\x95", ssa = "\xe0\xa4\xb7";  // Devanagari
  const std::string ra = "\xe0\xa6\xb0", ya = "\xe0\xa6\xaf", bengali_virama = "\xe0\xa7\x8d";
  const std::string malayalam = "\xe0\xb4\x85\xe0\xb4\xb5\xe0\xb4\xa8\xe0\xb5\x8d";  // "അവന്"
  const std::string mongolian = "\xe1\xa0\xac\xe1\xa0\xa0\xe1\xa0\xb7";              // "ᠬᠠᠷ"
  const std::string helm = utf8_of(0x2388);  // a pictograph that is no emoji: no selector follows it
  const std::string fatha = utf8_of(0x064E);  // a mark over an Arabic letter
  const struct {
    std::string text, shown;
    std::string also = {};
  } cases[] = {
      // Variation selectors after a character that has a variation sequence with them, wherever that
      // stands; U+E0100 on after an ideograph.
      {"ok❤" + kVs16, "ok❤" + kVs16},
      {"☺" + kVs15, "☺" + kVs15},
      {"photo©" + kVs16 + ".png", "photo©" + kVs16 + ".png"},
      {"⚠" + kVs16 + "/a", "⚠" + kVs16 + "/a"},
      {"1" + kVs16 + utf8_of(0x20E3), "1" + kVs16 + utf8_of(0x20E3)},  // a keycap
      {utf8_of(0x2269) + kVs1, utf8_of(0x2269) + kVs1},                 // a standardized variant
      {utf8_of(0x1000) + kVs1, utf8_of(0x1000) + kVs1},                 // Myanmar's, the table's first
      {"葛" + kVs17 + "/" + utf8_of(0x4E00) + kVs256, "葛" + kVs17 + "/" + utf8_of(0x4E00) + kVs256},
      {"❤" + kVs16 + kZwj + "🔥", "❤" + kVs16 + kZwj + "🔥"},
      // ... and nowhere else: after a character with no such sequence (an emoji that has none among
      // them), at the start, after a separator or one of `also`, after another selector, after a
      // character that draws nothing.
      {"😀" + kVs16 + ".png", "😀" + bytes_of(0xFE0F) + ".png"},
      {"😀" + kVs15, "😀" + bytes_of(0xFE0E)},
      {"a" + kVs15 + ".txt", "a" + bytes_of(0xFE0E) + ".txt"},
      {"a" + kVs16 + ".txt", "a" + bytes_of(0xFE0F) + ".txt"},
      {"r\xcc\x81" + kVs16 + "ead", "r\xcc\x81" + bytes_of(0xFE0F) + "ead"},
      {utf8_of(0x2269) + kVs2, utf8_of(0x2269) + bytes_of(0xFE01)},
      {helm + kVs16, helm + bytes_of(0xFE0F)},
      {" " + kVs16, " " + bytes_of(0xFE0F)},
      {"a" + kVs17, "a" + bytes_of(0xE0100)},
      {"❤" + kVs17, "❤" + bytes_of(0xE0100)},
      {kVs16 + "❤", bytes_of(0xFE0F) + "❤"},
      {"a/" + kVs16, "a/" + bytes_of(0xFE0F)},
      {"#\\" + kVs16, "#\\\\" + bytes_of(0xFE0F)},
      {"#" + kVs16, "\\x23" + bytes_of(0xFE0F), "#"},
      {"❤" + kVs16 + kVs16, "❤" + kVs16 + bytes_of(0xFE0F)},
      {"❤" + kZwsp + kVs16, "❤" + bytes_of(0x200B) + bytes_of(0xFE0F)},
      {"❤\x1b" + kVs16, "❤\\x1b" + bytes_of(0xFE0F)},
      {"\xff" + kVs16, "\\xff" + bytes_of(0xFE0F)},
      // Joiners: after a virama, wherever it stands; between two letters or marks of one script whose
      // letters a joiner shapes (a virama among the marks); U+200D beside a letter that joins on that
      // side by its joining type, past the marks on it; U+200D between two emoji, a skin tone or a
      // selector on the first.
      {ka + virama + kZwj, ka + virama + kZwj},
      {ka + virama + kZwnj + ssa, ka + virama + kZwnj + ssa},
      {malayalam + kZwj + "/a", malayalam + kZwj + "/a"},
      {"ශ්" + kZwj + "රී", "ශ්" + kZwj + "රී"},
      {ra + kZwj + bengali_virama + ya, ra + kZwj + bengali_virama + ya},
      {"र" + kZwj + virama, "र" + kZwj + virama},
      {"می" + kZwnj + "خواهم", "می" + kZwnj + "خواهم"},
      {"خانه" + kZwnj + "ها", "خانه" + kZwnj + "ها"},
      {"ب" + kZwj + ".txt", "ب" + kZwj + ".txt"},
      {"ب" + kZwj + " ", "ب" + kZwj + "\\x20", " "},
      {"ب" + fatha + kZwj, "ب" + fatha + kZwj},
      {"ب/" + kZwj + "ب", "ب/" + kZwj + "ب"},
      {"." + kZwj + "ا", "." + kZwj + "ا"},
      {"." + kZwj + fatha + "ب", "." + kZwj + fatha + "ب"},
      {"👨" + kZwj + "👩" + kZwj + "👧", "👨" + kZwj + "👩" + kZwj + "👧"},
      {"👍🏽" + kZwj + "🔥", "👍🏽" + kZwj + "🔥"},
      // ... and nowhere else: between Latin, Greek, Cyrillic or CJK letters, digits or punctuation;
      // beside a letter of such a script and anything but a letter or mark of that script; after a
      // letter that joins nothing after it (alef, hamza), before one that joins nothing before it;
      // at either end but after a virama; beside a separator, another joiner or a character that
      // draws nothing; an emoji's joiner with no emoji on one side, or after a selector that is itself
      // escaped.
      {"read" + kZwnj + "me", "read" + bytes_of(0x200C) + "me"},
      {"read" + kZwj + "me", "read" + bytes_of(0x200D) + "me"},
      {"αβ" + kZwj + "γ", "αβ" + bytes_of(0x200D) + "γ"},
      {"ж" + kZwnj + "я", "ж" + bytes_of(0x200C) + "я"},
      {"漢" + kZwj + "字", "漢" + bytes_of(0x200D) + "字"},
      {"1" + kZwj + "2-" + kZwnj + "-", "1" + bytes_of(0x200D) + "2-" + bytes_of(0x200C) + "-"},
      {"a" + kZwnj + "ب.txt", "a" + bytes_of(0x200C) + "ب.txt"},
      {"ب" + kZwnj + ".txt", "ب" + bytes_of(0x200C) + ".txt"},
      {"ب" + kZwnj + "1.txt", "ب" + bytes_of(0x200C) + "1.txt"},
      {"ب" + kZwnj + " ", "ب" + bytes_of(0x200C) + "\\x20", " "},
      {ka + kZwnj + "a.txt", ka + bytes_of(0x200C) + "a.txt"},
      {"ب" + kZwnj + ka, "ب" + bytes_of(0x200C) + ka},
      {"ا" + kZwj + ".txt", "ا" + bytes_of(0x200D) + ".txt"},
      {"ء" + kZwj + ".txt", "ء" + bytes_of(0x200D) + ".txt"},
      {"." + kZwj + "ء", "." + bytes_of(0x200D) + "ء"},
      {"a\xcc\x81" + kZwj + ".", "a\xcc\x81" + bytes_of(0x200D) + "."},
      {ka + kZwj, ka + bytes_of(0x200D)},
      {kZwnj + ka, bytes_of(0x200C) + ka},
      {"ب" + kZwsp + kZwj + ".", "ب" + bytes_of(0x200B) + bytes_of(0x200D) + "."},
      {"ب" + kZwj + kZwj + "ب", "ب" + bytes_of(0x200D) + bytes_of(0x200D) + "ب"},
      {ka + virama + kZwj + kZwj, ka + virama + kZwj + bytes_of(0x200D)},
      {"👨" + kZwj + "a", "👨" + bytes_of(0x200D) + "a"},
      {"a" + kZwj + "👨", "a" + bytes_of(0x200D) + "👨"},
      {"👨" + kZwnj + "👩", "👨" + bytes_of(0x200C) + "👩"},
      {"👨" + kZwj, "👨" + bytes_of(0x200D)},
      {"a/" + kVs16 + kZwj + "b", "a/" + bytes_of(0xFE0F) + bytes_of(0x200D) + "b"},
      {"a" + kZwsp + kVs16 + kZwj + "b", "a" + bytes_of(0x200B) + bytes_of(0xFE0F) + bytes_of(0x200D) + "b"},
      {"a/" + kVs16 + kZwj + "🔥", "a/" + bytes_of(0xFE0F) + bytes_of(0x200D) + "🔥"},
      {"❤" + kZwsp + kVs16 + kZwj + "🔥", "❤" + bytes_of(0x200B) + bytes_of(0xFE0F) + bytes_of(0x200D) + "🔥"},
      {helm + kVs16 + kZwj + "🔥", helm + bytes_of(0xFE0F) + bytes_of(0x200D) + "🔥"},
      {"a" + kVs16 + kZwj + "🔥", "a" + bytes_of(0xFE0F) + bytes_of(0x200D) + "🔥"},
      {"#" + kVs16 + kZwj + "🔥", "\\x23" + bytes_of(0xFE0F) + bytes_of(0x200D) + "🔥", "#"},
      // A flag's tags: after U+1F3F4 and closed by the cancel tag, those of a flag Unicode lists,
      // wherever it stands.
      {kFlag + tags_of("gbsct") + kCancel, kFlag + tags_of("gbsct") + kCancel},
      {"d/" + kFlag + tags_of("gbeng") + kCancel + "/f", "d/" + kFlag + tags_of("gbeng") + kCancel + "/f"},
      {kFlag + tags_of("gbwls") + kCancel + kFlag, kFlag + tags_of("gbwls") + kCancel + kFlag},
      // ... and no other run: a well-formed subdivision no flag is listed for, a listed one with a tag
      // more (the tags after 'z' among them) or one short, upper case, other tag letters; none the
      // cancel tag closes, an empty one, one after anything else, a second run, one the language tag
      // or a character that draws nothing cuts.
      {kFlag + tags_of("usca") + kCancel, kFlag + escaped_tags("usca") + bytes_of(0xE007F)},
      {kFlag + tags_of("zzzz") + kCancel, kFlag + escaped_tags("zzzz") + bytes_of(0xE007F)},
      {kFlag + tags_of("0011234") + kCancel, kFlag + escaped_tags("0011234") + bytes_of(0xE007F)},
      {kFlag + tags_of("gbeng{") + kCancel, kFlag + escaped_tags("gbeng{") + bytes_of(0xE007F)},
      {kFlag + tags_of("gbeng|") + kCancel, kFlag + escaped_tags("gbeng|") + bytes_of(0xE007F)},
      {kFlag + tags_of("gbeng}") + kCancel, kFlag + escaped_tags("gbeng}") + bytes_of(0xE007F)},
      {kFlag + tags_of("gbeng~") + kCancel, kFlag + escaped_tags("gbeng~") + bytes_of(0xE007F)},
      {kFlag + tags_of("gben") + kCancel, kFlag + escaped_tags("gben") + bytes_of(0xE007F)},
      {kFlag + tags_of("{|}~") + kCancel, kFlag + escaped_tags("{|}~") + bytes_of(0xE007F)},
      {kFlag + tags_of("xx") + kCancel, kFlag + escaped_tags("xx") + bytes_of(0xE007F)},
      {kFlag + tags_of("~ ~") + kCancel, kFlag + escaped_tags("~ ~") + bytes_of(0xE007F)},
      {kFlag + tags_of("gbengxx") + kCancel, kFlag + escaped_tags("gbengxx") + bytes_of(0xE007F)},
      {kFlag + tags_of("gbeng" + std::string(20, 'g')) + kCancel,
       kFlag + escaped_tags("gbeng" + std::string(20, 'g')) + bytes_of(0xE007F)},
      {kFlag + tags_of("GBENG") + kCancel, kFlag + escaped_tags("GBENG") + bytes_of(0xE007F)},
      {kFlag + tags_of("gbEng") + kCancel, kFlag + escaped_tags("gbEng") + bytes_of(0xE007F)},
      {kFlag + tags_of("gb-ng") + kCancel, kFlag + escaped_tags("gb-ng") + bytes_of(0xE007F)},
      {kFlag + tags_of("gbsct"), kFlag + escaped_tags("gbsct")},
      {kFlag + tags_of("gbsct") + ".png", kFlag + escaped_tags("gbsct") + ".png"},
      {kFlag + kCancel, kFlag + bytes_of(0xE007F)},
      {"a" + tags_of("gbsct") + kCancel, "a" + escaped_tags("gbsct") + bytes_of(0xE007F)},
      {tags_of("gbsct") + kCancel, escaped_tags("gbsct") + bytes_of(0xE007F)},
      {kFlag + tags_of("gbsct") + kCancel + tags_of("gbsct") + kCancel,
       kFlag + tags_of("gbsct") + kCancel + escaped_tags("gbsct") + bytes_of(0xE007F)},
      {kFlag + utf8_of(0xE0001) + tags_of("gbsct") + kCancel,
       kFlag + bytes_of(0xE0001) + escaped_tags("gbsct") + bytes_of(0xE007F)},
      {kFlag + tags_of("gbsct") + kZwsp + kCancel, kFlag + escaped_tags("gbsct") + bytes_of(0x200B) + bytes_of(0xE007F)},
      {kFlag + tags_of("gbsct") + kCancel + kVs16, kFlag + tags_of("gbsct") + kCancel + bytes_of(0xFE0F)},
      // Mongolian free variation selectors after a Mongolian letter that has a variation sequence
      // with them, the first and last listed among them; the vowel separator between two letters.
      {"ᠨ" + kFvs1 + "ᠠ", "ᠨ" + kFvs1 + "ᠠ"},
      {utf8_of(0x1820) + kFvs1 + utf8_of(0x1820) + kFvs2, utf8_of(0x1820) + kFvs1 + utf8_of(0x1820) + kFvs2},
      {utf8_of(0x188A) + kFvs1 + utf8_of(0x1887) + kFvs3, utf8_of(0x188A) + kFvs1 + utf8_of(0x1887) + kFvs3},
      {mongolian + kMvs + "ᠠ", mongolian + kMvs + "ᠠ"},
      // ... the vowel separator after a letter's listed selector too (GA's final form before it, SA's
      // two final forms),
      {"ᠬᠠᠭ" + kFvs1 + kMvs + "ᠠ", "ᠬᠠᠭ" + kFvs1 + kMvs + "ᠠ"},
      {"ᠰ" + kFvs1 + kMvs + "ᠠ", "ᠰ" + kFvs1 + kMvs + "ᠠ"},
      {"ᠰ" + kFvs2 + kMvs + "ᠠ", "ᠰ" + kFvs2 + kMvs + "ᠠ"},
      // ... and after no other letter, selector or character: a letter with no sequence with it (no
      // letter has one with U+180F),
      {utf8_of(0x1820) + kFvs3, utf8_of(0x1820) + bytes_of(0x180D)},
      {utf8_of(0x1843) + kFvs1, utf8_of(0x1843) + bytes_of(0x180B)},
      {utf8_of(0x1880) + kFvs4, utf8_of(0x1880) + bytes_of(0x180F)},
      {utf8_of(0x18AA) + kFvs1, utf8_of(0x18AA) + bytes_of(0x180B)},
      // a Latin letter, a Mongolian digit, punctuation or mark (the three Ali Gali marks named letters
      // among them), the vowel separator, another selector; the vowel separator at either end or
      // beside anything but a letter.
      {"a" + kFvs1, "a" + bytes_of(0x180B)},
      {kFvs1 + "ᠠ", bytes_of(0x180B) + "ᠠ"},
      {utf8_of(0x1810) + kFvs1, utf8_of(0x1810) + bytes_of(0x180B)},
      {utf8_of(0x180A) + kFvs1, utf8_of(0x180A) + bytes_of(0x180B)},
      {utf8_of(0x1885) + kFvs1, utf8_of(0x1885) + bytes_of(0x180B)},
      {utf8_of(0x1886) + kFvs2, utf8_of(0x1886) + bytes_of(0x180C)},
      {"ᠨ" + utf8_of(0x1886) + kFvs1, "ᠨ" + utf8_of(0x1886) + bytes_of(0x180B)},
      {utf8_of(0x18A9) + kFvs4, utf8_of(0x18A9) + bytes_of(0x180F)},
      {"ᠨ" + kFvs1 + kFvs2, "ᠨ" + kFvs1 + bytes_of(0x180C)},
      {"ᠨ" + kMvs + kFvs1, "ᠨ" + bytes_of(0x180E) + bytes_of(0x180B)},
      {"ᠨ" + kMvs, "ᠨ" + bytes_of(0x180E)},
      {kMvs + "ᠠ", bytes_of(0x180E) + "ᠠ"},
      {"a" + kMvs + "ᠠ", "a" + bytes_of(0x180E) + "ᠠ"},
      {"ᠨ" + kMvs + utf8_of(0x1810), "ᠨ" + bytes_of(0x180E) + utf8_of(0x1810)},
      {"ᠨ" + kVs16, "ᠨ" + bytes_of(0xFE0F)},
      // The vowel separator looks past one selector only, one listed for the letter before it: not
      // past one the letter has no sequence with, a second selector, or one with no Mongolian letter
      // before it; and a letter follows it still.
      {"ᠰ" + kFvs3 + kMvs + "ᠠ", "ᠰ" + bytes_of(0x180D) + bytes_of(0x180E) + "ᠠ"},
      {"ᠨ" + kFvs1 + kFvs2 + kMvs + "ᠠ", "ᠨ" + kFvs1 + bytes_of(0x180C) + bytes_of(0x180E) + "ᠠ"},
      {kFvs1 + kMvs + "ᠠ", bytes_of(0x180B) + bytes_of(0x180E) + "ᠠ"},
      {"a" + kFvs1 + kMvs + "ᠠ", "a" + bytes_of(0x180B) + bytes_of(0x180E) + "ᠠ"},
      {"ᠰ" + kFvs1 + kMvs, "ᠰ" + kFvs1 + bytes_of(0x180E)},
      {"ᠰ" + kFvs1 + kMvs + "a", "ᠰ" + kFvs1 + bytes_of(0x180E) + "a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printable_name(c.text, c.also), c.shown) << c.shown;
    std::string back;
    EXPECT_TRUE(read_printable(c.shown, &back)) << c.shown;
    EXPECT_EQ(back, c.text) << c.shown;
    // The rule pack and extract keep is the one shown: a name is refused where it shows an escape.
    if (c.also.empty() && c.text.find('/') == std::string::npos && is_utf8(c.text) &&
        c.text.find_first_of("\x1b\\") == std::string::npos) {
      EXPECT_EQ(check_entry_name(c.text).fault == NameFault::kNone, c.shown == c.text) << c.shown;
    }
  }
}

// A character a message quotes is shown between quote marks; a mark, which draws on the character
// before it, would draw on the quote, so quoted first it stands on a dotted circle (U+25CC). Only
// what draws there does: a mark that draws nothing is escaped, a base letter quoted as it is.
TEST(CharactersNamed, AMarkQuotedFirstStandsOnADottedCircle) {
  const std::string circle = utf8_of(0x25CC);
  const struct {
    std::string text, named;
  } cases[] = {
      {utf8_of(0x20E3), "\"" + circle + utf8_of(0x20E3) + "\" (U+20E3)"},  // the enclosing keycap (Me)
      {utf8_of(0x0301), "\"" + circle + utf8_of(0x0301) + "\" (U+0301)"},  // an acute accent (Mn)
      {utf8_of(0x093F), "\"" + circle + utf8_of(0x093F) + "\" (U+093F)"},  // Devanagari i, drawn to the left (Mc)
      {utf8_of(0x1161), "\"" + circle + utf8_of(0x1161) + "\" (U+1161)"},  // a Hangul vowel (V)
      {utf8_of(0x11A8), "\"" + circle + utf8_of(0x11A8) + "\" (U+11A8)"},  // a Hangul final consonant (T)
      {utf8_of(0x0301) + "a", "\"" + circle + utf8_of(0x0301) + "a\" (U+0301 U+0061)"},
      {"a", "\"a\" (U+0061)"},
      {"€", "\"€\" (U+20AC)"},
      {"e" + utf8_of(0x0301), "\"e" + utf8_of(0x0301) + "\" (U+0065 U+0301)"},
      {utf8_of(0x1100), "\"" + utf8_of(0x1100) + "\" (U+1100)"},  // a Hangul initial consonant (L)
      {utf8_of(0x25CC), "\"" + circle + "\" (U+25CC)"},
      {kVs16, "\"\\xef\\xb8\\x8f\" (U+FE0F)"},  // a mark that draws nothing
      {utf8_of(0x034F), "\"\\xcd\\x8f\" (U+034F)"},
      {"\xcc", "\"\\xcc\" (\\xcc)"},  // the first byte of an accent, cut short
      {"", "\"\" ()"},
  };
  for (const auto& c : cases) EXPECT_EQ(characters_named(c.text), c.named) << c.named;
}

// The processor time this thread has used, in seconds: unlike the wall clock, it does not grow while
// a busy machine runs other work.
double thread_seconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The fastest of runs of work, in seconds of this thread's processor time.
template <typename Work>
double fastest_of(int runs, Work work) {
  double best = 1e9;
  for (int k = 0; k < runs; ++k) {
    const double start = thread_seconds();
    work();
    best = std::min(best, thread_seconds() - start);
  }
  return best;
}

// The fastest of runs of work, run in a child process so that work past all bounds can be stopped:
// -1 when the runs together use more than `allowed` seconds of processor time (and a second more for
// the process itself), which the child's own processor-time timer ends it at, however busy the
// machine.
template <typename Work>
double fastest_in_child(int runs, double allowed, Work work) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return -2;
  const pid_t child = ::fork();
  if (child == 0) {
    const double limit = allowed + 1;
    itimerval stop{};
    stop.it_value.tv_sec = static_cast<time_t>(limit);
    stop.it_value.tv_usec = static_cast<suseconds_t>((limit - static_cast<double>(stop.it_value.tv_sec)) * 1e6);
    ::signal(SIGPROF, SIG_DFL);
    ::setitimer(ITIMER_PROF, &stop, nullptr);
    const double best = fastest_of(runs, work);
    [[maybe_unused]] const ssize_t written = ::write(pipe_ends[1], &best, sizeof best);
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  double best = -1;
  // A child ended by its timer closes the pipe unwritten.
  if (::read(pipe_ends[0], &best, sizeof best) != sizeof best) best = -1;
  ::waitpid(child, nullptr, 0);
  ::close(pipe_ends[0]);
  return best;
}

// Showing and checking a name costs a look at each character and its neighbours, however its
// characters stand: a name a hundred times longer costs about a hundred times as much (a thousand
// is allowed, for a machine's noise), never the ten thousand times a look along the whole name at
// each character would. (A run that takes a thousand times as long as plain letters of its length
// is stopped there: it could only fail.) Each kind of run is one that is judged as a whole: tags, with and without
// their flag and cancel tag, and joiners, selectors and Mongolian selectors one after another.
TEST(PrintableName, WorkGrowsLinearlyWithTheNameLength) {
  const struct {
    const char* what;
    std::string start, unit, end;
  } runs[] = {
      {"a flag's tags", kFlag, tags_of("g"), kCancel},
      {"tags left open", kFlag, tags_of("g"), ""},
      {"tags alone", "", tags_of("g"), kCancel},
      {"joiners", "ب", kZwj, "ب"},
      {"selectors", "❤", kVs16, ""},
      {"Mongolian selectors", "ᠨ", kFvs1, ""},
      {"emoji joined", "", "👨" + kZwj, ""},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.what);
    auto name_of = [&run](int units) {
      std::string name = run.start;
      for (int k = 0; k < units; ++k) name += run.unit;
      return name + run.end;
    };
    const std::string small = name_of(2000), large = name_of(200000);
    volatile size_t seen = 0;
    const auto work = [&seen](const std::string& name) {
      return [&seen, &name] { seen = seen + printable_name(name).size() + check_entry_name(name).at; };
    };
    const std::string plain(200000, 'a');
    const double small_time = fastest_of(20, work(small)), plain_time = fastest_of(3, work(plain));
    const double large_time = fastest_in_child(3, 1000 * plain_time, work(large));
    EXPECT_GE(large_time, 0) << "stopped after a thousand times the " << plain_time << " s of 200,000 plain letters";
    EXPECT_LT(large_time, 1000 * small_time) << small_time << " s for 2,000 characters, " << large_time
                                             << " s for 200,000";
  }
}

}  // namespace
