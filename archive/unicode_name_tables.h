// The characters the name rule asks about, from Unicode's data files of one version
// (archive/unicode_name_tables.cpp, written by tools/unicode/make_name_tables.py).
#pragma once

#include <cstdint>
#include <string_view>

namespace unicode_names {

// The version of Unicode the tables come from, "15.0.0".
extern const char kUnicodeVersion[];

// Default_Ignorable_Code_Point, a format character (Cf) or a line or paragraph separator: drawn,
// it leaves no mark of its own. A Prepended_Concatenation_Mark (U+06DD, ...) is none of them: it
// draws a sign over the digits after it.
bool draws_nothing(char32_t c);
// The selectors that may follow c, those of its variation sequences (StandardizedVariants.txt,
// emoji-variation-sequences.txt): bit k stands for U+FE00 + k, bits 16 to 19 for the Mongolian free
// variation selectors U+180B, U+180C, U+180D and U+180F.
uint32_t selectors_after(char32_t c);
// Ideographic or Unified_Ideograph: what an ideographic variation selector may follow.
bool is_ideograph(char32_t c);
// Canonical combining class 9.
bool is_virama(char32_t c);
// Whether a and b are letters or marks of one script whose letters a joiner shapes (one with
// joining types in ArabicShaping.txt, or with a virama).
bool share_joined_script(char32_t a, char32_t b);
// How c joins, by its joining type in ArabicShaping.txt: kJoinsBefore (R, D), kJoinsAfter (L, D),
// kLetsJoinPass (T, every mark the file leaves out too), or 0.
constexpr uint8_t kJoinsBefore = 1, kJoinsAfter = 2, kLetsJoinPass = 4;
uint8_t joining_of(char32_t c);
// Whether U+1F3F4, the tags of tag_letters (each tag as its ASCII letter, "gbeng") and U+E007F
// are a flag Unicode lists (RGI_Emoji_Tag_Sequence).
bool is_listed_flag(std::string_view tag_letters);
// Extended_Pictographic: what an emoji sequence's zero-width joiner stands between.
bool is_pictograph(char32_t c);
// Emoji_Modifier: the skin tones.
bool is_emoji_modifier(char32_t c);
// A letter of the Mongolian script (its marks not among them).
bool is_mongolian_letter(char32_t c);
// A mark (M*), or a Hangul vowel or final consonant (Hangul_Syllable_Type V, T), that draws: it
// has no width of its own and draws on the character before it, whatever that is.
bool draws_on_the_one_before(char32_t c);

}  // namespace unicode_names
