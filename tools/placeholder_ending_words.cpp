// The free set's ending in words: the two epilogues, page by page for each language, and the staff
// roll. The epilogue pages are written here together with their lines, so the talk tables the set
// writes for the epilogues and the text strips they read always agree.
#include "tools/placeholder_ending_words.h"

#include <iterator>
#include <string>

namespace {

// One page: its kind (the second character's ending picks portraits and windows by it; 10 is the
// plain narration box) and its lines, one strip each, "\n" between them.
struct Page {
  int kind;
  const char* lines;
};

// The first character's ending: lines centred on the widest of the page over the ending picture.
// Each language cuts its strips to widths of its own, so each has its own lines; the last page is
// the closing block the game fades out (rows 29, 27 and 25 on), and it ends with THE END. The page
// turned to 14th starts dimming the picture.
constexpr Page kEnding0Language0[] = {
    {0, "The last fight\nis over."},
    {0, "Character 2 yields.\nPeace."},
    {0, "The portals shut\none by one."},
    {0, "Dawn.\nLight fills the hall."},
    {0, "Character 1 walks out\ninto the morning air."},
    {0, "Down below,\nthe eight stages wake."},
    {0, "Foes turn home.\nCoins glint on the paths."},
    {0, "The seven bosses\nrest now."},
    {0, "Then a voice:\n\"Wait for me!\""},
    {0, "Character 2 runs\nto walk alongside."},
    {0, "Together,\nthey head down"},
    {0, "the long road\ntoward Quillmoor."},
    {0, "Every stage: clear.\nThe map lies quiet."},
    {0, "Whatever comes next,\nthey go as one."},
    {0, "Rest well."},
    {0, "And so the story ends.\nQuillmoor is safe.\nTHE END"},
};
constexpr Page kEnding0Language1[] = {
    {0, "The last fight is over.\nThe room goes quiet."},
    {0, "Silence.\nCharacter 2 yields."},
    {0, "Peace.\nAt last."},
    {0, "The portals close.\nDawn."},
    {0, "Light pours in.\nCharacter 1 steps out."},
    {0, "Morning air.\nBelow, the stages wake."},
    {0, "Foes turn for home.\nCoins glint on the paths."},
    {0, "The seven bosses rest.\nThen a voice:"},
    {0, "\"Wait for me!\"\nCharacter 2 catches up."},
    {0, "Side by side, they walk\nhome."},
    {0, "The map rests.\nEvery stage: clear."},
    {0, "Whatever comes next,\nthey face it together."},
    {0, "Rest well,\nboth of you."},
    {0, "Quillmoor is safe."},
    {0, "So the story ends.\nThanks for playing.\nTHE END"},
};
constexpr Page kEnding0Language2[] = {
    {0, "It ends.\nQuiet."},
    {0, "Character 2 yields.\nCalm"},
    {0, "Dawn\nLight fills the hall."},
    {0, "Then\nCharacter 1 steps\ninto the morning."},
    {0, "Wind.\nThe stages wake below."},
    {0, "Foes turn for home."},
    {0, "Coins glint on the paths."},
    {0, "Bosses rest.\nThen a voice:"},
    {0, "\"Wait for me!\""},
    {0, "Character 2!\nCatching up."},
    {0, "Together,\nthey go\nto Quillmoor."},
    {0, "Every stage: clear."},
    {0, "The map rests."},
    {0, "What comes next,\nthey face as one."},
    {0, "Peace returns.\nRest well.\nSo the story ends.\nTHE END"},
};

// The second character's ending: a talk between the two characters in windows (kind 0 the second
// character on the left, kind 1 the first on the right) and narration in the plain box. The closing
// shows fixed rows in place of the page after the last one, which must be a narration page too:
// row 36 (language 0), rows 35-37 (1) or row 30 (2), each the same words the page before it showed.
constexpr Page kEnding1Opening[] = {
    {10, "The last fight is over.\nThe final room is still."},
    {0, "It is over. You are free.\nCan you stand?"},
    {1, "I can. What happened?\nIt was like a long dream."},
    {0, "Something held you here.\nIt is gone now, for good."},
    {1, "And you fought through\nevery stage to find me?"},
    {0, "Every stage, every boss,\nand six rematches too."},
    {1, "Then I owe you a lot.\nThank you, truly."},
    {10, "Outside, the portals\nclose one by one."},
    {0, "Look, the sun is rising.\nLet us go home."},
    {10, "They leave the hall\nside by side."},
    {10, "Below, the eight stages\nwake in the morning."},
    {1, "So, where to now?\nBack to Quillmoor?"},
    {0, "Yes, home. Will you come?\nThere is room for two."},
};
constexpr Page kEnding1Road[] = {
    {10, "The road is long,\nbut they walk together."},
    {10, "Foes turn for home.\nThe bosses rest at last."},
    {0, "Hey, race you there!"},
    {1, "You are on!"},
};
constexpr Page kEnding1Language0[] = {
    {1, "Gladly. Lead the way.\nI will be right behind."},
    {10, "Every stage: clear.\nQuillmoor is safe."},
    {10, "THE END"},
    {10, "THE END"},
};
constexpr Page kEnding1Language1[] = {
    {1, "Gladly. Lead the way.\nI will be right behind.\nAlways."},
    {10, "Every stage: clear.\nQuillmoor is safe.\nTHE END"},
    {10, "THE END"},
};
constexpr Page kEnding1Language2Opening[] = {
    {10, "The last fight is over.\nThe final room is still."},
    {0, "It is over. You are free.\nCan you stand?"},
    {1, "I can. What happened?\nIt was like a long dream."},
    {0, "Something held you here.\nIt is gone now, for good."},
    {1, "Then I owe you a lot.\nThank you, truly."},
    {10, "Outside, the portals\nclose one by one."},
    {0, "Look, the sun is rising.\nLet us go home."},
    {10, "They leave the hall\nside by side."},
    {10, "Below, the eight stages\nwake in the morning."},
    {1, "So, where to now?\nBack to Quillmoor?"},
    {0, "Yes, home. Will you come?"},
    {1, "Gladly. Lead the way."},
};
constexpr Page kEnding1Language2Closing[] = {
    {10, "Every stage: clear.\nQuillmoor is safe."},
    {10, "THE END"},
    {10, "THE END"},
};

struct Part {
  const Page* pages;
  int count;
};
template <size_t N>
constexpr Part part(const Page (&pages)[N]) {
  return {pages, static_cast<int>(N)};
}

std::vector<Part> parts_of(int language, int character) {
  if (character == 0) {
    if (language == 1) return {part(kEnding0Language1)};
    if (language == 2) return {part(kEnding0Language2)};
    return {part(kEnding0Language0)};
  }
  if (language == 1) return {part(kEnding1Opening), part(kEnding1Road), part(kEnding1Language1)};
  if (language == 2) return {part(kEnding1Language2Opening), part(kEnding1Road), part(kEnding1Language2Closing)};
  return {part(kEnding1Opening), part(kEnding1Road), part(kEnding1Language0)};
}

struct Epilogue {
  std::vector<TalkPageRow> pages;
  std::vector<std::string> rows;
};

Epilogue make_epilogue(int language, int character) {
  Epilogue out;
  for (const Part& p : parts_of(language, character))
    for (int i = 0; i < p.count; ++i) {
      int lines = 0;
      std::string line;
      for (const char* c = p.pages[i].lines;; ++c) {
        if (*c == '\n' || *c == '\0') {
          out.rows.push_back(line);
          line.clear();
          ++lines;
          if (*c == '\0') break;
        } else {
          line += *c;
        }
      }
      out.pages.push_back({p.pages[i].kind, lines});
    }
  return out;
}

const Epilogue& epilogue(int language, int character) {
  static const Epilogue all[3][2] = {
      {make_epilogue(0, 0), make_epilogue(0, 1)},
      {make_epilogue(1, 0), make_epilogue(1, 1)},
      {make_epilogue(2, 0), make_epilogue(2, 1)},
  };
  return all[language >= 0 && language <= 2 ? language : 0][character == 1 ? 1 : 0];
}

// The staff roll, strip by strip: headings (drawn further left) and what each names. The first
// section is two columns, the part of the game and what it is built on; strip 30 stands under two
// headings.
struct RollWords {
  int strip;
  const char* words;
};
constexpr RollWords kRoll[] = {
    {12, "MADE WITH"},
    {16, "Play"},          {43, "C++20"},
    {17, "Foes"},          {42, "SDL2"},
    {18, "Window"},        {46, "libpng, libjpeg"},
    {19, "Pictures"},      {45, "Ogg Vorbis"},
    {20, "Controls"},      {44, "qvk archives"},
    {21, "Music"},         {47, "GoogleTest"},
    {22, "Data"},
    {23, "Sound out"},
    {24, "Tests"},
    {0, "THE FREE DATA SET"},
    {13, "by quillmoor-data"},
    {39, "Pictures drawn by code"},
    {40, "Sounds made of tones"},
    {1, "WORDS"},
    {35, "Plain English, our own"},
    {32, "Short and to the point"},
    {14, "THE WORLD"},
    {26, "Eight stages"},
    {27, "Seven boss rooms"},
    {28, "A hall of six portals"},
    {29, "The final room"},
    {2, "HEROES"},
    {38, "Character 1, Character 2"},
    {3, "FOES"},
    {34, "Enemies, traps, bosses"},
    {4, "STAGE LAYOUTS"},
    {30, "Built from our tables"},
    {5, "MUSIC"},
    {37, "Simple tones, 23 tracks"},
    {6, "SOUND EFFECTS"},
    {36, "Short beeps and bursts"},
    {50, "EXTRAS"},
    {51, "Unlock shop"},
    {52, "Poker"},
    {53, "Music room"},
    {54, "Trophies"},
    {55, "Enemy and boss books"},
    {7, "THE MACHINE PLAYER"},
    {33, "Played every stage"},
    {15, "TESTING"},
    {48, "Unit tests"},
    {49, "Stored input movies"},
    {56, "Sanitizers, fuzzing"},
    {8, "BOSS ROOMS"},
    {9, "SAVES"},
    {31, "Sixteen slots"},
    {10, "AND YOU"},
    {41, "Thank you for playing!"},
    {11, "QUILLMOOR"},
    {59, "Built for Linux"},
    {60, "over SDL2, from scratch,"},
    {61, "by the Quillmoor team."},
    {62, "See you next time!"},
    {63, "THE END"},
    // Strips the list never shows stay blank.
    {25, " "},
    {57, " "},
    {58, " "},
};

}  // namespace

std::vector<TalkPageRow> placeholder_epilogue_pages(int language, int character) {
  return epilogue(language, character).pages;
}

const char* ending_line(int language, int character, int row) {
  const std::vector<std::string>& rows = epilogue(language, character).rows;
  if (row < 0 || row >= static_cast<int>(rows.size())) return nullptr;
  return rows[static_cast<size_t>(row)].c_str();
}

const char* staff_roll_words(int strip) {
  for (const RollWords& r : kRoll)
    if (r.strip == strip) return r.words;
  return nullptr;
}

bool is_roll_heading(int strip) { return (strip >= 0 && strip <= 15) || strip == 50; }
