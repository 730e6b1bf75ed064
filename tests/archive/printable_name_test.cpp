// How every message quotes outside text: what a terminal would act on escaped, what draws nothing
// escaped unless it belongs to the character beside it, and the escapes read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "archive/archive.h"

namespace {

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
      {"\xe2\x81\xa5\xe2\x81\xa6", "\xe2\x81\xa5\\xe2\\x81\\xa6", true},  // U+2065, U+2066
      {"\xe2\x81\xaf\xe2\x81\xb0", "\\xe2\\x81\\xaf\xe2\x81\xb0", true},  // U+206F, U+2070
      {"\xe2\x80\x8a\xe2\x80\x8b\xe2\x80\x8f\xe2\x80\x90", "\xe2\x80\x8a\\xe2\\x80\\x8b\\xe2\\x80\\x8f\xe2\x80\x90", true},
      {"\xd8\x9b\xd8\x9c\xd8\x9d", "\xd8\x9b\\xd8\\x9c\xd8\x9d", true},  // U+061C between its neighbours
      {"\xef\xbb\xbf" "a\xef\xbb\xbe", "\\xef\\xbb\\xbf" "a\xef\xbb\xbe", true},  // the byte-order mark, U+FEFE
      {"\xf3\xa0\x80\x80\xf3\xa0\x81\xbf\xf3\xa0\x82\x80", "\\xf3\\xa0\\x80\\x80\\xf3\\xa0\\x81\\xbf\xf3\xa0\x82\x80",
       true},  // U+E0000 and U+E007F, the tag block's ends, and U+E0080 past it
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

// A character as UTF-8.
std::string utf8_of(char32_t c) {
  std::string out;
  if (c < 0x80) return out += static_cast<char>(c), out;
  const int n = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  out += static_cast<char>((0xF00u >> n) | (c >> (6 * (n - 1))));
  for (int k = n - 2; k >= 0; --k) out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
  return out;
}

// Every character that draws nothing is escaped, so "a", one of them and "b" never shows as "ab": the
// format characters at both ends of each of their ranges, the line and paragraph separators, the
// variation selectors (where they belong to no character), the tags and the Mongolian selectors
// after a Latin letter, and the blank fillers; the characters beside the ranges, and the visible
// or merely unusual ones, are shown as they are.
TEST(PrintableName, EscapesEveryCharacterThatDrawsNothing) {
  const char32_t hidden[] = {0x00AD,  0x034F,  0x0600,  0x0605,  0x061C,  0x06DD,  0x070F,  0x0890,  0x0891,
                             0x08E2,  0x115F,  0x1160,  0x17B4,  0x17B5,  0x180B,  0x180E,  0x180F,  0x200B,
                             0x200F,  0x2028,  0x2029,  0x202A,  0x202E,  0x2060,  0x2064,  0x2066,  0x206F,
                             0x3164,  0xFE00,  0xFE0F,  0xFEFF,  0xFFA0,  0xFFF9,  0xFFFB,  0x110BD, 0x110CD,
                             0x13430, 0x1343F, 0x1BCA0, 0x1BCA3, 0x1D173, 0x1D17A, 0xE0000, 0xE0001, 0xE0020,
                             0xE007F, 0xE0100, 0xE01EF};
  const char32_t shown[] = {0x00AC,  0x00AE,  0x034E,  0x0350, 0x05FF,  0x0606,  0x061B,  0x06DE,  0x088F,
                            0x0892,  0x115E,  0x1161,  0x17B3, 0x17B6,  0x180A,  0x1810,  0x200A,  0x2010,
                            0x2027,  0x202F,  0x205F,  0x2065, 0x2070,  0x3163,  0x3165,  0xFDFF,  0xFE10,
                            0xFEFE,  0xFF9F,  0xFFA1,  0xFFF8, 0xFFFC,  0x110BE, 0x1342F, 0x1BC9F, 0x1BCA4,
                            0x1D172, 0x1D17B, 0xE0080, 0xE00FF, 0xE01F0, 0x10FFFD};
  for (const char32_t c : hidden) {
    const std::string ch = utf8_of(c);
    std::string escaped;
    for (const unsigned char byte : ch) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      escaped += hex;
    }
    // A variation selector right after a character that draws belongs to it; after a '/' it is
    // escaped.
    const bool selector = (c >= 0xFE00 && c <= 0xFE0F) || c >= 0xE0100;
    const std::string before = selector ? "a/" : "a";
    EXPECT_EQ(printable_name(before + ch + "b"), before + escaped + "b") << std::hex << uint32_t(c);
  }
  for (const char32_t c : shown)
    EXPECT_EQ(printable_name("a" + utf8_of(c) + "b"), "a" + utf8_of(c) + "b") << std::hex << uint32_t(c);
}

// A character that draws nothing but belongs to the one beside it is shown as it is, being part of
// how that one looks; out of its place it is escaped like any other.
TEST(PrintableName, ShowsWhatBelongsToTheCharacterBesideIt) {
  auto bytes_of = [](char32_t c) {
    std::string escaped;
    for (const unsigned char byte : utf8_of(c)) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      escaped += hex;
    }
    return escaped;
  };
  const std::string vs16 = utf8_of(0xFE0F), vs15 = utf8_of(0xFE0E), vs17 = utf8_of(0xE0100), zwj = utf8_of(0x200D),
                    zwsp = utf8_of(0x200B), flag = utf8_of(0x1F3F4), cancel = utf8_of(0xE007F),
                    gbsct = utf8_of(0xE0067) + utf8_of(0xE0062) + utf8_of(0xE0073) + utf8_of(0xE0063) +
                            utf8_of(0xE0074),
                    fvs1 = utf8_of(0x180B), fvs2 = utf8_of(0x180C), fvs3 = utf8_of(0x180D), fvs4 = utf8_of(0x180F);
  std::string gbsct_shown;
  for (const char32_t c : {0xE0067, 0xE0062, 0xE0073, 0xE0063, 0xE0074}) gbsct_shown += bytes_of(c);
  const struct {
    std::string text, shown;
    std::string also = {};
  } cases[] = {
      // Variation selectors: right after a character that draws, wherever that stands.
      {"ok❤" + vs16, "ok❤" + vs16},
      {"☺" + vs15, "☺" + vs15},
      {"photo©" + vs16 + ".png", "photo©" + vs16 + ".png"},
      {"⚠" + vs16 + "/a", "⚠" + vs16 + "/a"},
      {"a" + vs17, "a" + vs17},
      {" " + vs16, " " + vs16},
      {"❤" + vs16 + zwj + "🔥", "❤" + vs16 + zwj + "🔥"},
      // ... and nowhere else: at the start, after a separator or one of `also`, after another
      // selector, after a character that draws nothing.
      {vs16 + "a", bytes_of(0xFE0F) + "a"},
      {"a/" + vs16, "a/" + bytes_of(0xFE0F)},
      {"a\\" + vs16, "a\\\\" + bytes_of(0xFE0F)},
      {"a " + vs16, "a\\x20" + bytes_of(0xFE0F), " "},
      {"a" + vs16 + vs16, "a" + vs16 + bytes_of(0xFE0F)},
      {"a" + vs15 + vs17, "a" + vs15 + bytes_of(0xE0100)},
      {"a" + zwsp + vs16, "a" + bytes_of(0x200B) + bytes_of(0xFE0F)},
      {"a" + zwj + vs16 + "b", "a" + bytes_of(0x200D) + bytes_of(0xFE0F) + "b"},
      {"a\x1b" + vs16, "a\\x1b" + bytes_of(0xFE0F)},
      {"\xff" + vs16, "\\xff" + bytes_of(0xFE0F)},
      // A flag's tags: a run after U+1F3F4 that the cancel tag closes, wherever it stands.
      {flag + gbsct + cancel, flag + gbsct + cancel},
      {"d/" + flag + gbsct + cancel + "/f", "d/" + flag + gbsct + cancel + "/f"},
      {flag + utf8_of(0xE0020) + utf8_of(0xE007E) + cancel, flag + utf8_of(0xE0020) + utf8_of(0xE007E) + cancel},
      // ... and no other run: none the cancel tag closes, an empty one, one after anything else, a
      // second run, one the language tag or a character that draws nothing cuts.
      {flag + gbsct, flag + gbsct_shown},
      {flag + gbsct + ".png", flag + gbsct_shown + ".png"},
      {flag + cancel, flag + bytes_of(0xE007F)},
      {"a" + gbsct + cancel, "a" + gbsct_shown + bytes_of(0xE007F)},
      {gbsct + cancel, gbsct_shown + bytes_of(0xE007F)},
      {flag + gbsct + cancel + gbsct + cancel, flag + gbsct + cancel + gbsct_shown + bytes_of(0xE007F)},
      {flag + utf8_of(0xE0001) + gbsct + cancel, flag + bytes_of(0xE0001) + gbsct_shown + bytes_of(0xE007F)},
      {flag + gbsct + zwsp + cancel, flag + gbsct_shown + bytes_of(0x200B) + bytes_of(0xE007F)},
      {flag + gbsct + cancel + vs16, flag + gbsct + cancel + bytes_of(0xFE0F)},
      // Mongolian free variation selectors after a Mongolian letter, the block's first and last
      // letters among them.
      {"ᠨ" + fvs1 + "ᠠ", "ᠨ" + fvs1 + "ᠠ"},
      {utf8_of(0x1820) + fvs2 + utf8_of(0x1878) + fvs3, utf8_of(0x1820) + fvs2 + utf8_of(0x1878) + fvs3},
      {utf8_of(0x1880) + fvs4 + utf8_of(0x18AA) + fvs1, utf8_of(0x1880) + fvs4 + utf8_of(0x18AA) + fvs1},
      {utf8_of(0x1843) + fvs1, utf8_of(0x1843) + fvs1},
      // ... and after nothing else: a Latin letter, a Mongolian digit, punctuation or mark, the
      // vowel separator, another selector; the vowel separator is never kept.
      {"a" + fvs1, "a" + bytes_of(0x180B)},
      {fvs1 + "ᠠ", bytes_of(0x180B) + "ᠠ"},
      {utf8_of(0x1810) + fvs1, utf8_of(0x1810) + bytes_of(0x180B)},
      {utf8_of(0x180A) + fvs1, utf8_of(0x180A) + bytes_of(0x180B)},
      {utf8_of(0x1885) + fvs1, utf8_of(0x1885) + bytes_of(0x180B)},
      {utf8_of(0x18A9) + fvs4, utf8_of(0x18A9) + bytes_of(0x180F)},
      {"ᠨ" + fvs1 + fvs2, "ᠨ" + fvs1 + bytes_of(0x180C)},
      {"ᠨ" + utf8_of(0x180E) + "ᠠ", "ᠨ" + bytes_of(0x180E) + "ᠠ"},
      {"ᠨ" + utf8_of(0x180E) + fvs1, "ᠨ" + bytes_of(0x180E) + bytes_of(0x180B)},
      {"ᠨ" + vs16, "ᠨ" + vs16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printable_name(c.text, c.also), c.shown) << c.shown;
    std::string back;
    EXPECT_TRUE(read_printable(c.shown, &back)) << c.shown;
    EXPECT_EQ(back, c.text) << c.shown;
  }
  // One look along a run of tags, however long: a name of ten thousand tags is shown at once.
  std::string tags;
  for (int i = 0; i < 10000; ++i) tags += utf8_of(0xE0061 + i % 26);
  EXPECT_EQ(printable_name(flag + tags + cancel), flag + tags + cancel);
  const std::string open = printable_name(flag + tags);
  EXPECT_EQ(open.size(), flag.size() + 4 * tags.size());
}

}  // namespace
