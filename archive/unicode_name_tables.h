// The characters the name rule asks about, from Unicode's data files of one version
// (archive/unicode_name_tables.cpp, written by tools/unicode/make_name_tables.py).
#pragma once

#include <cstdint>

namespace unicode_names {

// The version of Unicode the tables come from, "15.0.0".
extern const char kUnicodeVersion[];

// Default_Ignorable_Code_Point, a format character (Cf) or a line or paragraph separator: drawn,
// it leaves no mark of its own.
bool draws_nothing(char32_t c);
// The variation selectors U+FE00 to U+FE0F that may follow c: bit k stands for U+FE00 + k. Those
// of its variation sequences (StandardizedVariants.txt, emoji-variation-sequences.txt), and U+FE0E
// and U+FE0F after every emoji (Emoji=Yes).
uint16_t selectors_after(char32_t c);
// Ideographic or Unified_Ideograph: what an ideographic variation selector may follow.
bool is_ideograph(char32_t c);
// Canonical combining class 9.
bool is_virama(char32_t c);
// A letter or mark of a script whose letters a joiner shapes: one with joining types in
// ArabicShaping.txt (Arabic, Syriac, Mongolian, N'Ko, ...) or one with a virama (the Indic scripts).
bool is_joined_letter(char32_t c);
// Extended_Pictographic: what an emoji sequence's zero-width joiner stands between.
bool is_pictograph(char32_t c);
// Emoji_Modifier: the skin tones.
bool is_emoji_modifier(char32_t c);
// A letter of the Mongolian script (its marks not among them).
bool is_mongolian_letter(char32_t c);

}  // namespace unicode_names
