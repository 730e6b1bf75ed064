// Where the free set writes several lines as one box in one letter size, and the few lines one
// language's cut of a sheet holds to shorter words.
#include <iterator>
#include <vector>

#include "tools/placeholder_words.h"

#include "tools/placeholder_ending_words.h"

namespace {

// Where the screens draw several lines of words as one box: descriptions, prompts and the choices
// of one question.
constexpr WordsBox kWordsBoxes[] = {
    // the title menu's help
    {40, 0, 1, 2}, {40, 0, 3, 4}, {40, 0, 5, 7}, {40, 0, 154, 155},
    // the options menu's help, the button types' help, the camera page's (both rows' in one size:
    // they show in one window) and the sound page's
    {40, 0, 103, 104}, {40, 0, 175, 176}, {40, 0, 29, 32}, {40, 0, 41, 48}, {40, 0, 171, 174},
    // the save-scope question's choices
    {40, 0, 138, 139},
    // difficulties, power-up purchase modes and their help
    {40, 0, 54, 55}, {40, 0, 56, 57}, {40, 0, 58, 59}, {40, 0, 151, 153},
    {40, 0, 141, 142}, {40, 0, 143, 144}, {40, 0, 145, 146},
    // lowering the difficulty, the save slots' prompts and yes or no
    {40, 0, 13, 14}, {40, 0, 64, 66}, {40, 0, 16, 17}, {40, 0, 50, 51}, {40, 0, 22, 23},
    // the extras menu's help, the shop's note, the trail's hint and notice
    {40, 0, 134, 135}, {40, 0, 68, 69}, {40, 0, 70, 71}, {40, 0, 72, 73}, {40, 0, 101, 102},
    {40, 0, 177, 178}, {40, 0, 179, 180},
    // the upgrades' descriptions (under their names) and the stage results' texts
    {40, 1, 1, 3}, {40, 1, 5, 8}, {40, 1, 10, 13}, {40, 1, 15, 18}, {40, 1, 20, 23}, {40, 1, 25, 28},
    {40, 1, 30, 31}, {40, 1, 33, 34}, {40, 1, 36, 38}, {40, 1, 40, 43}, {40, 1, 46, 47},
    {40, 1, 52, 54}, {40, 1, 55, 57}, {40, 1, 58, 60}, {40, 1, 61, 63},
    // the trophies' descriptions
    {40, 2, 0, 2}, {40, 2, 3, 5}, {40, 2, 6, 8}, {40, 2, 9, 11}, {40, 2, 12, 14}, {40, 2, 15, 17},
    {40, 2, 18, 20}, {40, 2, 21, 23}, {40, 2, 24, 26}, {40, 2, 27, 29}, {40, 2, 30, 32}, {40, 2, 33, 35},
    {40, 2, 36, 38}, {40, 2, 39, 41}, {40, 2, 42, 44}, {40, 2, 45, 47}, {40, 2, 48, 50}, {40, 2, 51, 53},
    {40, 2, 54, 56}, {40, 2, 57, 59}, {40, 2, 60, 62}, {40, 2, 63, 65}, {40, 2, 66, 68},
    // the pause menu: yes or no, the jump, camera and power-up pages' help, the camera and volume
    // pages' row names, the power-up modes and the save-scope question's choices
    {40, 4, 0, 1}, {40, 4, 26, 27}, {40, 4, 28, 29}, {40, 4, 70, 72}, {40, 4, 73, 75}, {40, 4, 76, 78},
    {40, 4, 79, 81}, {40, 4, 82, 84}, {40, 4, 37, 38}, {40, 4, 46, 49}, {40, 4, 67, 69}, {40, 4, 62, 63},
    // the unlock shop's descriptions
    {41, 0, 8, 9}, {41, 0, 10, 11}, {41, 0, 12, 13}, {41, 0, 14, 15}, {41, 0, 16, 17}, {41, 0, 18, 19},
    {41, 0, 20, 21}, {41, 0, 22, 23}, {41, 0, 24, 25}, {41, 0, 26, 27}, {41, 0, 28, 29}, {41, 0, 30, 31},
    {41, 0, 32, 33}, {41, 0, 34, 35}, {41, 0, 36, 37}, {41, 0, 38, 39}, {41, 0, 40, 41}, {41, 0, 42, 43},
    {41, 0, 44, 45}, {41, 0, 46, 47}, {41, 0, 48, 49},
    // the front end's help footers: one after another on the same bar, each in the same size
    {38, 0, 0, 21},
    // the results' clear time and best time labels, side by side
    {16, 0, 8, 9},
    // the item names: the results screen's plate shows one at a time, each in the same size
    {29, 0, 0, 9},
    // the trophy list's names, plain and lit: one list, one size
    {45, 0, 0, 45},
    // the opening's captions of more than one line
    {48, 0, 1, 2}, {48, 0, 3, 4}, {48, 0, 5, 7}, {48, 0, 9, 10}, {48, 0, 11, 13}, {48, 0, 15, 16}, {48, 0, 17, 18},
    // the epilogues' lines and the staff roll: each written in one letter size throughout
    {68, 0, 0, 31}, {68, 1, 0, 63}, {40, 6, 0, 63},
};

// Lists whose rows are frames apart from one another: each list is written in one letter size.
struct WordsList {
  int sheet, variant;
  int frames[8];  // ends at the first -1
};
constexpr WordsList kWordsLists[] = {
    // the pause menu's rows and the game over's (which share three of them), its options, the
    // button layouts and what the buttons do
    {40, 4, {2, 3, 4, 5, 11, 13, -1}},
    {40, 4, {65, 7, 8, 9, 25, 10, -1}},
    {40, 4, {14, 15, 54, -1}},
    {40, 4, {16, 17, 18, 19, -1}},
};

// Language, sheet, variant, frame, words: lines whose strip one language cuts too narrow for the
// words the others show.
struct LanguageWords {
  int language, sheet, variant, frame;
  const char* words;
};
constexpr LanguageWords kLanguageWords[] = {
    {2, 40, 0, 44, "0-2"},  // the camera lead's range, in a strip an eighth as wide as the lines above
    // The opening's caption on menu keys: one strip, two thirds as wide as the first language's, and
    // drawn over the story pictures: short words keep it large enough to read there.
    {1, 48, 0, 15, "Z: OK  X: back"},
    {2, 48, 0, 15, "Z: OK  X: back"},
};

}  // namespace

const WordsBox* words_box_of(int sheet, int variant, int frame) {
  for (const WordsBox& box : kWordsBoxes)
    if (box.sheet == sheet && box.variant == variant && frame >= box.first_frame && frame <= box.last_frame)
      return &box;
  return nullptr;
}

std::vector<int> frames_in_one_size(int sheet, int variant, int frame) {
  if (const WordsBox* box = words_box_of(sheet, variant, frame)) {
    std::vector<int> frames;
    for (int f = box->first_frame; f <= box->last_frame; ++f) frames.push_back(f);
    return frames;
  }
  for (const WordsList& list : kWordsLists) {
    if (list.sheet != sheet || list.variant != variant) continue;
    std::vector<int> frames;
    for (int f : list.frames) {
      if (f < 0) break;
      frames.push_back(f);
    }
    for (int f : frames)
      if (f == frame) return frames;
  }
  return {frame};
}

const char* frame_words_in(int language, int sheet, int variant, int frame) {
  // The ending strips are cut to each language's own widths, so each language has its own lines. A
  // strip past a language's last line is blank: the closing fades out four rows from a fixed one,
  // and in some languages the last of them lies past the text.
  if (sheet == 68) {
    const char* line = ending_line(language, variant, frame);
    return line ? line : " ";
  }
  for (const LanguageWords& row : kLanguageWords)
    if (row.language == language && row.sheet == sheet && row.variant == variant && row.frame == frame)
      return row.words;
  return frame_words(sheet, variant, frame);
}
