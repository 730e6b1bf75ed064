// What the free data set writes on the frames whose meaning the game's screens give: one table,
// from (sheet, variant, frame) to a few English words.
#pragma once

#include <vector>

struct FrameWords {
  int sheet;        // 0-127, as the sprite tables number them
  int variant;      // -1: every variant of the sheet
  int first_frame;  // frames first_frame..last_frame share the words
  int last_frame;
  const char* words;  // short English words; "\n" breaks a line
};

// The least height of a capital the set writes on a screen, in pixels of the 1280 x 720 picture (five
// at 640 x 360). The smallest frame the game cuts for words, the shop's 80 x 8 "Not for sale" drawn
// at half size, holds letters of 10.5.
inline constexpr int kLeastCapHeight = 10;

// The table, in sheet order.
extern const FrameWords kFrameWords[];
extern const int kFrameWordsCount;

// The words of one frame, or nullptr when the table gives none. The lines of the boss rooms' talk
// windows (sheet 32, variant = talk table) are made from the set's talk tables instead: each page
// names its speaker and the key that turns it.
const char* frame_words(int sheet, int variant, int frame);

// Lines a screen shows together in one box, a frame each: frames first_frame..last_frame of a
// sheet's variant. They are written in one letter size.
struct WordsBox {
  int sheet, variant, first_frame, last_frame;
};

// The box a frame's words belong to, or nullptr for words that stand alone.
const WordsBox* words_box_of(int sheet, int variant, int frame);

// The frames written in the same letter size as this one: its box's lines, or the rows of a list a
// screen shows together, or the frame alone.
std::vector<int> frames_in_one_size(int sheet, int variant, int frame);

// The words of a frame in one language's cut of its sheet: where a language cuts a line's strip too
// narrow for the words the others show, shorter words of the same meaning.
const char* frame_words_in(int language, int sheet, int variant, int frame);
