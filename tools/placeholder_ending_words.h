// The free set's ending in words: the epilogues' pages and lines in each language, and the staff
// roll's strips.
#pragma once

#include <vector>

#include "tools/placeholder_data.h"

// The talk table of a character's epilogue (tables 9 and 19) in a language: kind and line count of
// each page, in order.
std::vector<TalkPageRow> placeholder_epilogue_pages(int language, int character);

// Row `row` of a character's epilogue in a language (frame `row` of the ending text sheet's variant
// `character`), or nullptr past its last row.
const char* ending_line(int language, int character, int row);

// The words of staff-roll strip `strip`, or nullptr for a strip the roll never shows.
const char* staff_roll_words(int strip);

// The roll's section headings, drawn further left than what they name.
bool is_roll_heading(int strip);
