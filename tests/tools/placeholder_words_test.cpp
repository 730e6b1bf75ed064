#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "resources/sprite_tables.h"
#include "shell/key_script.h"
#include "shell/shell.h"
#include "tools/frame_dump.h"
#include "tools/placeholder_art.h"
#include "tools/placeholder_data.h"
#include "tools/placeholder_words.h"

namespace {

std::string words_of(int sheet, int variant, int frame) {
  const char* w = frame_words(sheet, variant, frame);
  return w ? w : "(none)";
}

TEST(PlaceholderWords, LooksUpByExactKey) {
  struct Case {
    int sheet, variant, frame;
    const char* words;
  };
  const Case cases[] = {
      {11, 0, 8, "New game"},  // a plain label and its highlighted twin share one row
      {11, 0, 9, "New game"},
      {28, 0, 12, ":"},        // signs are their own character
      {28, 0, 13, "-"},  // a blank digit
      {40, 0, 50, "This slot holds a saved game."},  // the same frame of another strip picture
      {40, 1, 50, "Yes"},
      {33, 6, 2, "Stage 7\nboss"},
      {33, 10, 3, "Final\nboss"},
      {40, 0, 500, "(none)"},  // a frame with no stated meaning
      {11, 1, 8, "(none)"},    // a variant the sheet does not have
      {127, 0, 0, "(none)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(words_of(c.sheet, c.variant, c.frame), c.words) << c.sheet << "/" << c.variant << "/" << c.frame;
  }
}

TEST(PlaceholderWords, TableIsInSheetOrder) {
  ASSERT_GT(kFrameWordsCount, 0);
  for (int i = 1; i < kFrameWordsCount; ++i) {
    const FrameWords& a = kFrameWords[i - 1];
    const FrameWords& b = kFrameWords[i];
    EXPECT_LE(a.sheet, b.sheet) << "row " << i;
    EXPECT_LE(b.first_frame, b.last_frame) << "row " << i;
  }
}

// ---- prompts name keys that do what they say ----------------------------------------------------

// The key names a prompt may use: the keyboard keys the game reads, and the arrow keys.
const std::set<std::string> kKeyNames = {"Z", "X", "C", "V", "A", "S", "SPACE", "Left", "Right", "Up", "Down", "Arrows"};
// Pad names that mean nothing on a keyboard.
const std::set<std::string> kPadNames = {"ST", "B", "Y", "L", "R"};

std::vector<std::string> tokens_of(const std::string& words) {
  std::vector<std::string> out;
  std::string t;
  for (char c : words + " ") {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      t += c;
    } else if (!t.empty()) {
      out.push_back(t);
      t.clear();
    }
  }
  return out;
}

// The logical button the game's keyboard mapping turns a held key into (-1 for none or several).
int button_of_key(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const int code = key_code_from_name(upper);
  if (code < 0) return -1;
  std::memset(g_key_hold, 0, sizeof g_key_hold);
  g_key_hold[code] = 1;
  init_button_assignment();
  update_input();
  int found = -1;
  for (int b = 0; b < 32; ++b) {
    if (g_buttons[b] == 0) continue;
    if (found >= 0) return -1;
    found = b;
  }
  return found;
}

// A claim of a prompt: the key it names and the button its screen reads for what the prompt says.
struct Claim {
  const char* key;
  int button;
};
struct Prompt {
  int sheet, variant, frame;
  const char* screen;  // where the game shows it and reads the buttons
  std::vector<Claim> claims;
};

constexpr int kAnyArrow = -2;

// Read off the screens' code: which button each prompt's meaning is read from.
const std::vector<Prompt>& prompts() {
  static const std::vector<Prompt> table = {
      {8, 0, 16, "run_title_screen: A leaves the title", {{"Z", kButtonA}}},
      // draw_button_icon: the icon frame of each face button
      {8, 0, 22, "button_config icons", {{"Z", kButtonA}}},
      {8, 0, 23, "button_config icons", {{"X", kButtonB}}},
      {8, 0, 24, "button_config icons", {{"V", kButtonX}}},
      {8, 0, 25, "button_config icons", {{"C", kButtonY}}},
      {38, 0, 0, "title, options, new game, difficulty, unlock shop, trophies, extras, music room, the buttons and jump "
                 "pages and their where-should-it-go question: lists moved with Up/Down; A, B",
       {{"Up", kButtonUp}, {"Down", kButtonDown}, {"Z", kButtonA}, {"X", kButtonB}}},
      {38, 0, 2, "character select: Left/Right, the purchase modes Up/Down; A, B",
       {{"Arrows", kAnyArrow}, {"Z", kButtonA}, {"X", kButtonB}}},
      {38, 0, 4, "camera, sound, system pages and upgrade shop: rows, values; A, B",
       {{"Arrows", kAnyArrow}, {"Z", kButtonA}, {"X", kButtonB}}},
      {38, 0, 5, "upgrade shop run_grid: A buys what the treasure pays for", {{"Z", kButtonA}}},
      {38, 0, 6, "stage select run_map_input: Left/Right, A starts, Y opens the shop",
       {{"Left", kButtonLeft}, {"Right", kButtonRight}, {"Z", kButtonA}, {"C", kButtonY}}},
      {38, 0, 8, "stage select run_map_input: ST lowers the difficulty, B asks to leave",
       {{"SPACE", kButtonStart}, {"X", kButtonB}}},
      {38, 0, 9, "records: B", {{"X", kButtonB}}},
      {38, 0, 10, "enemy and boss book: move_list_cursor, B", {{"Up", kButtonUp}, {"Down", kButtonDown}, {"X", kButtonB}}},
      {38, 0, 11, "start options: Up/Down rows, Left/Right values", {{"Arrows", kAnyArrow}}},
      {38, 0, 12, "start options: ST starts, B backs out", {{"SPACE", kButtonStart}, {"X", kButtonB}}},
      {38, 0, 18, "records: X the other character, B", {{"V", kButtonX}, {"X", kButtonB}}},
      {38, 0, 21, "button_config run_editing: A, B, Y, X assign, ST stores",
       {{"Z", kButtonA}, {"X", kButtonB}, {"C", kButtonY}, {"V", kButtonX}, {"SPACE", kButtonStart}}},
      {40, 0, 137, "run_option_dialog: Up/Down choose where the change goes, then A stores it",
       {{"Up", kButtonUp}, {"Down", kButtonDown}, {"Z", kButtonA}}},
      {40, 4, 60, "pause custom buttons page: A, B, Y, X assign, ST opens the question",
       {{"Z", kButtonA}, {"X", kButtonB}, {"C", kButtonY}, {"V", kButtonX}, {"SPACE", kButtonStart}}},
      {40, 4, 61, "pause update_dialog: Up/Down choose where the change goes, then A stores it",
       {{"Up", kButtonUp}, {"Down", kButtonDown}, {"Z", kButtonA}}},
      {40, 0, 177, "results: Y keeps the run's trail", {{"C", kButtonY}}},
      {13, 0, 121, "stage select name plate: A starts the stage", {{"Z", kButtonA}}},
      {13, 0, 122, "stage select name plate", {{"Z", kButtonA}}},
      {13, 0, 123, "stage select name plate", {{"Z", kButtonA}}},
      {13, 0, 124, "stage select name plate", {{"Z", kButtonA}}},
      {13, 0, 125, "stage select name plate", {{"Z", kButtonA}}},
      {13, 0, 126, "stage select name plate", {{"Z", kButtonA}}},
      {13, 0, 127, "stage select name plate", {{"Z", kButtonA}}},
      {13, 0, 128, "stage select name plate", {{"Z", kButtonA}}},
      {13, 0, 129, "stage select name plate", {{"Z", kButtonA}}},
      {40, 0, 7, "trophy list: A shows the picture", {{"Z", kButtonA}}},
      {40, 0, 17, "data select run_slot_list_input: X shows the details", {{"V", kButtonX}}},
      // Button layouts: kPresets of button_config, actions attack, jump, power-up.
      {40, 0, 29, "button type 1", {{"C", kButtonY}, {"X", kButtonB}, {"Z", kButtonA}}},
      {40, 0, 30, "button type 2", {{"X", kButtonB}, {"Z", kButtonA}, {"C", kButtonY}}},
      {40, 0, 32, "ring menu on the X button in every layout", {{"V", kButtonX}}},
      {40, 0, 44, "camera page: Left/Right change the value", {{"Left", kButtonLeft}, {"Right", kButtonRight}}},
      {40, 0, 48, "camera page: Left/Right change the value", {{"Left", kButtonLeft}, {"Right", kButtonRight}}},
      {40, 0, 69, "music room: A plays", {{"Z", kButtonA}}},
      {40, 0, 73, "boss book: A shows a pose", {{"Z", kButtonA}}},
      {40, 0, 136, "button_config run_editing", {{"Z", kButtonA}, {"X", kButtonB}, {"C", kButtonY}, {"V", kButtonX},
                                                  {"SPACE", kButtonStart}}},
      {40, 0, 173, "sound page: Y tries a sound", {{"C", kButtonY}}},
      {40, 0, 174, "sound page: X tries a talk voice", {{"V", kButtonX}}},
      // set_button_labels of the pause menu: the label frame of each button
      {40, 4, 20, "pause button labels", {{"Z", kButtonA}}},
      {40, 4, 21, "pause button labels", {{"X", kButtonB}}},
      {40, 4, 22, "pause button labels", {{"V", kButtonX}}},
      {40, 4, 23, "pause button labels", {{"C", kButtonY}}},
      {40, 4, 52, "pause button labels", {{"A", kButtonL}}},
      {40, 4, 53, "pause button labels", {{"S", kButtonR}}},
      {41, 0, 37, "back-step start option: two taps of Down", {{"Down", kButtonDown}}},
      // a guard: Left or Right pressed just as an enemy's shot touches the player
      {40, 2, 30, "guard trophy", {{"Left", kButtonLeft}}},
      {40, 2, 31, "guard trophy", {{"Right", kButtonRight}}},
      // Help pop-ups: the stage select's close on A, B or ST (run_map_input), as do the unlock
      // shop's and the trophy list's.
      {46, 0, 1, "stage select help; Y opens the upgrade shop",
       {{"C", kButtonY}, {"Z", kButtonA}, {"X", kButtonB}, {"SPACE", kButtonStart}}},
      {46, 0, 2, "unlock shop help", {{"Z", kButtonA}, {"X", kButtonB}, {"SPACE", kButtonStart}}},
      {46, 0, 3, "stage select help", {{"Z", kButtonA}, {"X", kButtonB}, {"SPACE", kButtonStart}}},
      {46, 0, 4, "trophy list help; A shows a picture", {{"Z", kButtonA}, {"X", kButtonB}, {"SPACE", kButtonStart}}},
      // The opening skips on A, B or ST; in play (the default layout) B jumps, Y attacks, A buys, X
      // opens the ring, L and R change the ring item, ST pauses.
      {48, 0, 1, "opening skip", {{"SPACE", kButtonStart}, {"Z", kButtonA}, {"X", kButtonB}}},
      {48, 0, 3, "in play", {{"Left", kButtonLeft}, {"Right", kButtonRight}}},
      {48, 0, 4, "in play", {{"X", kButtonB}, {"C", kButtonY}}},
      {48, 0, 6, "in play", {{"Z", kButtonA}}},
      {48, 0, 8, "opening skip", {{"SPACE", kButtonStart}}},
      {48, 0, 9, "in play", {{"V", kButtonX}}},
      {48, 0, 10, "in play", {{"A", kButtonL}, {"S", kButtonR}}},
      {48, 0, 11, "in play", {{"SPACE", kButtonStart}}},
      {48, 0, 14, "opening skip", {{"SPACE", kButtonStart}}},
      {48, 0, 15, "menus", {{"Z", kButtonA}, {"X", kButtonB}}},
      {48, 0, 18, "title screen", {{"Z", kButtonA}}},
      {67, 0, 0, "in play; the manual turns with Up/Down",
       {{"Left", kButtonLeft}, {"Right", kButtonRight}, {"X", kButtonB}, {"C", kButtonY}, {"V", kButtonX},
        {"Z", kButtonA}, {"A", kButtonL}, {"S", kButtonR}, {"SPACE", kButtonStart}, {"Up", kButtonUp},
        {"Down", kButtonDown}}},
      {67, 0, 1, "in play", {{"X", kButtonB}, {"Up", kButtonUp}, {"Down", kButtonDown}}},
      {67, 0, 2, "in play", {{"Z", kButtonA}}},
      {67, 0, 3, "stage select: Y opens the upgrade shop", {{"C", kButtonY}}},
      {67, 0, 4, "ring menu: Left/Right turn, A takes; L, R step",
       {{"V", kButtonX}, {"Left", kButtonLeft}, {"Right", kButtonRight}, {"Z", kButtonA}, {"A", kButtonL},
        {"S", kButtonR}}},
      {67, 0, 5, "stage select run_map_input",
       {{"Left", kButtonLeft}, {"Right", kButtonRight}, {"Z", kButtonA}, {"C", kButtonY}, {"SPACE", kButtonStart},
        {"X", kButtonB}}},
      {67, 0, 6, "update_stage_talk: A turns the page, B held runs through", {{"Z", kButtonA}, {"X", kButtonB}}},
      {67, 0, 7, "pause: ST opens and resumes, B resumes; the manual turns with Up/Down",
       {{"SPACE", kButtonStart}, {"X", kButtonB}, {"Up", kButtonUp}, {"Down", kButtonDown}}},
  };
  return table;
}

const Prompt* prompt_at(int sheet, int variant, int frame) {
  for (const Prompt& p : prompts())
    if (p.sheet == sheet && p.variant == variant && p.frame == frame) return &p;
  return nullptr;
}

TEST(PlaceholderWords, PromptsNameKeysThatDoWhatTheySay) {
  for (const Prompt& p : prompts()) {
    SCOPED_TRACE(std::to_string(p.sheet) + "/" + std::to_string(p.variant) + "/" + std::to_string(p.frame) + " (" +
                 p.screen + ")");
    const char* words = frame_words(p.sheet, p.variant, p.frame);
    ASSERT_NE(words, nullptr);
    const std::vector<std::string> tokens = tokens_of(words);
    std::set<std::string> claimed;
    for (const Claim& c : p.claims) {
      claimed.insert(c.key);
      EXPECT_NE(std::find(tokens.begin(), tokens.end(), c.key), tokens.end()) << words << " does not name " << c.key;
      if (c.button == kAnyArrow) {
        // "Arrows": the screen reads every direction, each from its own key.
        EXPECT_EQ(button_of_key("Left"), kButtonLeft);
        EXPECT_EQ(button_of_key("Right"), kButtonRight);
        EXPECT_EQ(button_of_key("Up"), kButtonUp);
        EXPECT_EQ(button_of_key("Down"), kButtonDown);
      } else {
        EXPECT_EQ(button_of_key(c.key), c.button) << "the key " << c.key << " of " << words;
      }
    }
    for (const std::string& t : tokens) {
      if (kKeyNames.count(t) && !claimed.count(t)) ADD_FAILURE() << words << " names " << t << ", which it does not mean";
    }
  }
}

// Every word naming a key is a prompt of the table above, and no word names a pad button.
TEST(PlaceholderWords, EveryKeyNamedIsACheckedPrompt) {
  auto check = [](int sheet, int variant, int frame, const char* words) {
    for (const std::string& t : tokens_of(words)) {
      EXPECT_EQ(kPadNames.count(t), 0u) << sheet << "/" << variant << "/" << frame << " " << words;
      // A card's ace and a sentence's article are no key.
      if (kKeyNames.count(t) && t != "A" && !prompt_at(sheet, variant, frame))
        ADD_FAILURE() << sheet << "/" << variant << "/" << frame << " names " << t << " unchecked: " << words;
    }
  };
  for (int i = 0; i < kFrameWordsCount; ++i) {
    const FrameWords& r = kFrameWords[i];
    for (int f = r.first_frame; f <= r.last_frame; ++f) check(r.sheet, r.variant, f, r.words);
  }
}

// Talk windows name the speaker on a page's first line and the key that turns it on its last.
TEST(PlaceholderWords, TalkLinesNameSpeakerAndPageKey) {
  struct Case {
    int table, line;
    const char* words;
  };
  const Case cases[] = {
      {0, 0, "Character 1 speaks.  Z: next page"},  // table 0: pages of 1, 2, 3, 1 lines
      {0, 1, "Stage 1 boss speaks."},
      {0, 2, "Z: next page"},
      {0, 4, "Hold X to skip the talk."},
      {0, 6, "Stage 1 boss speaks.  Z: to the fight"},
      {14, 0, "Character 2 speaks."},
      {17, 3, "Character 1 speaks.  Z: next page"},  // the final room: the other character answers
  };
  for (const Case& c : cases) {
    const char* w = frame_words(32, c.table, c.line);
    EXPECT_STREQ(w ? w : "(none)", c.words) << c.table << "/" << c.line;
  }
  EXPECT_EQ(frame_words(32, 0, 7), nullptr);  // past the last page
  EXPECT_EQ(frame_words(32, 9, 0), nullptr);  // an epilogue, not a talk window
}

// ---- words true wherever the game shows them ----------------------------------------------------

// The lines of a frame's box joined (or the frame's own words), lower-cased.
std::string lower_box_words(int sheet, int variant, int frame) {
  const WordsBox* box = words_box_of(sheet, variant, frame);
  std::string out;
  for (int f = box ? box->first_frame : frame; f <= (box ? box->last_frame : frame); ++f)
    if (const char* w = frame_words(sheet, variant, f)) out += std::string(w) + "\n";
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The jump pages' help. The title menu's Options > Jump shows one line for the page, chosen by the
// stored setting, whichever row the cursor is on; the pause menu's jump page shows the help of the
// row under the cursor. Each tells what its type does (type 1: full jumps; type 2: cut short by
// letting go) and not the other's, and a line shown under both rows says which type it speaks of.
TEST(PlaceholderWords, JumpHelpIsTrueUnderEveryRowItIsShown) {
  struct Help {
    int variant, frame, type;
    bool under_both_rows;
  };
  const Help helps[] = {{0, 38, 1, true}, {0, 39, 2, true}, {4, 26, 1, false}, {4, 28, 2, false}};
  const char* does[] = {"", "full", "let go"};
  for (const Help& h : helps) {
    const std::string words = lower_box_words(40, h.variant, h.frame);
    SCOPED_TRACE("40/" + std::to_string(h.variant) + "/" + std::to_string(h.frame) + ": " + words);
    const int other = 3 - h.type;
    EXPECT_NE(words.find(does[h.type]), std::string::npos) << "does not tell what type " << h.type << " does";
    EXPECT_EQ(words.find(does[other]), std::string::npos) << "tells what type " << other << " does";
    if (!h.under_both_rows) continue;
    EXPECT_NE(words.find("type " + std::to_string(h.type)), std::string::npos) << "does not say which type";
    EXPECT_EQ(words.find("type " + std::to_string(other)), std::string::npos);
  }
}

// Power-ups are bought in the purchase mode of the save: Automatic, which a new game starts with and
// in which the power-up button buys nothing; Auto and button; Button only. Words that speak of buying
// power-ups hold in every mode: they tell of the automatic buying too. Only a mode's own help, which
// the character select and the pause menu show for that mode alone, speaks of one mode; a trophy's
// condition counts the power-ups bought, however they were.
TEST(PlaceholderWords, PowerUpBuyingWordsHoldInEveryMode) {
  const auto mode_help = [](const FrameWords& r) {
    return r.sheet == 40 && ((r.variant == 0 && r.first_frame >= 141 && r.last_frame <= 146) ||
                             (r.variant == 4 && r.first_frame >= 76 && r.last_frame <= 84) || r.variant == 2);
  };
  int speaking = 0;
  for (int i = 0; i < kFrameWordsCount; ++i) {
    const FrameWords& r = kFrameWords[i];
    if (mode_help(r) || r.variant < 0) continue;
    const std::string words = lower_box_words(r.sheet, r.variant, r.first_frame);
    const bool buying = words.find("power-up") != std::string::npos &&
                        (words.find("buy") != std::string::npos || words.find("bought") != std::string::npos);
    if (!buying) continue;
    ++speaking;
    EXPECT_NE(words.find("automatic"), std::string::npos)
        << r.sheet << "/" << r.variant << "/" << r.first_frame << " speaks of one mode only: " << words;
  }
  EXPECT_GE(speaking, 3) << "the opening and the manual tell how power-ups are bought";
}

// A setting that two pages show bears one name on both: the sound levels on the title menu's Sound page
// and the pause menu's volume page, the purchase modes at the character select and on the pause menu.
TEST(PlaceholderWords, ASettingHasOneNameOnEveryPage) {
  struct Pair {
    int sheet, variant, frame, pause_frame;
  };
  const Pair pairs[] = {{11, 0, 55, 46},   {11, 0, 57, 47},   {11, 0, 59, 48},  {11, 0, 61, 49},
                        {40, 0, 151, 67}, {40, 0, 152, 68}, {40, 0, 153, 69}};
  for (const Pair& p : pairs)
    EXPECT_EQ(words_of(40, 4, p.pause_frame), words_of(p.sheet, p.variant, p.frame))
        << "40/4/" << p.pause_frame << " and " << p.sheet << "/" << p.variant << "/" << p.frame;
}

// Where one language holds a line to shorter words, the other languages keep the table's.
TEST(PlaceholderWords, ALanguagesOwnWordsStayInThatLanguage) {
  struct Case {
    int language, frame;
    const char* words;
  };
  const Case cases[] = {{0, 44, "Left/Right: 0 to 2."}, {1, 44, "Left/Right: 0 to 2."}, {2, 44, "0-2"},
                        {2, 43, "the camera keeps the view."}};
  for (const Case& c : cases) {
    const char* words = frame_words_in(c.language, 40, 0, c.frame);
    ASSERT_NE(words, nullptr);
    EXPECT_STREQ(words, c.words) << "language " << c.language << ", 40/0/" << c.frame;
  }
}

// A trophy's name (TrophyText 2t) is its description (text strips 3t to 3t + 2) in short: each word
// of the name stands in the description, whole or as the start of a longer word ("char" of
// "character"), so the two never name different things.
TEST(PlaceholderWords, TrophyNamesUseTheirDescriptionsWords) {
  for (int t = 0; t < 23; ++t) {
    const std::string name = words_of(45, 0, 2 * t), description = lower_box_words(40, 2, 3 * t);
    const std::vector<std::string> said = tokens_of(description);
    for (std::string word : tokens_of(name)) {
      for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const bool found = std::any_of(said.begin(), said.end(), [&](const std::string& d) { return d.rfind(word, 0) == 0; });
      EXPECT_TRUE(found) << "trophy " << t << ": \"" << name << "\" says " << word << ", its description does not: "
                         << description;
    }
  }
}

// The manual's first page, which both manuals open on, says which keys turn its pages: the keys the
// manual reads (Up and Down).
TEST(PlaceholderWords, ManualFirstPageSaysHowToTurnPages) {
  const std::string page = words_of(67, 0, 0);
  EXPECT_NE(page.find("Up/Down"), std::string::npos) << page;
  EXPECT_NE(page.find("pages"), std::string::npos) << page;
}

// ---- words fit their frames -----------------------------------------------------------------------

// Every frame with words, in every language: the laid-out block is no wider and no taller than the
// frame as the set cuts it, and a help line is not left at the smallest size when its frame has room.
TEST(PlaceholderWords, WordsFitTheirFrames) {
  int checked = 0;
  for (const FrameDumpRow& row : collect_frame_rows()) {
    const char* words = frame_words(row.sheet, row.variant, row.frame);
    if (!words) continue;
    const float k = sheet_scale_factor(row.sheet);
    const int w = static_cast<int>(row.w * k), h = static_cast<int>(row.h * k);
    const int largest = is_picture_sheet(row.sheet) ? 6 : 2;
    const WordsLayout t = layout_words(words, w, h, largest);
    const std::string where = std::to_string(row.language) + ":" + std::to_string(row.sheet) + "/" +
                              std::to_string(row.variant) + "/" + std::to_string(row.frame) + " " + words;
    EXPECT_LE(t.width, w) << where;
    EXPECT_LE(t.height, h) << where;
    ++checked;
  }
  EXPECT_GT(checked, 1000);
  // Whole pictures: the help pop-ups, their lines clear of the rim by a tenth of the pop-up's
  // height at least and large enough to read, and the manual pages.
  for (int n = 0; n <= 4; ++n) {
    const WordsLayout t = layout_words(frame_words(46, 0, n), 768, 384, 8);
    EXPECT_LE(t.width, 768 - 2 * 384 / 10) << "help pop-up " << n;
    EXPECT_LE(t.height, 384 - 2 * 384 / 10) << "help pop-up " << n;
    // Drawn a picture pixel to a screen pixel: four to a pixel of the font reads at 640 x 360.
    if (n > 0) {
      EXPECT_GE(t.scale, 4) << "help pop-up " << n;
    }
  }
  for (int n = 0; n < 8; ++n) {
    const WordsLayout t = layout_words(frame_words(67, 0, n), 1200, 720, 8);
    EXPECT_LE(t.height, 720);
    EXPECT_GE(t.scale, 3) << "manual page " << n;
  }
}

// Words given as one line break at spaces to grow where the frame is tall, and lines the words break
// themselves are kept.
TEST(PlaceholderWords, LayoutWrapsOneLineWordsToGrow) {
  const WordsLayout one = layout_words("Jumps keep full height", 192, 48, 6);
  EXPECT_EQ(one.lines.size(), 2u);
  EXPECT_EQ(one.scale, 2);
  const WordsLayout kept = layout_words("Controls\nLeft/Right: run   X: jump", 1200, 720, 8);
  EXPECT_EQ(kept.lines.size(), 2u);
}

// ---- words keep clear of what the game draws beside them ---------------------------------------------

// What paint_frame puts on a frame of language 0, as the columns and rows it covers in picture pixels
// from the frame's top left (-1 when nothing).
struct InkSpan {
  int x0 = -1, x1 = -1, y0 = -1, y1 = -1;  // first and last painted column and row
};

InkSpan ink_of(int sheet, int variant, int frame) {
  static const std::vector<FrameDumpRow> rows = collect_frame_rows();
  for (const FrameDumpRow& row : rows) {
    if (row.language != 0 || row.sheet != sheet || row.variant != variant || row.frame != frame) continue;
    const float k = sheet_scale_factor(sheet);
    const int w = static_cast<int>(row.w * k), h = static_cast<int>(row.h * k);
    Canvas canvas(w, h, kPlaceholderGround);
    paint_frame(&canvas, {sheet, variant, frame, 0, 0, w, h}, false);
    InkSpan span;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (canvas.at(x, y) == kPlaceholderGround) continue;
        span.x0 = span.x0 < 0 ? x : std::min(span.x0, x);
        span.x1 = std::max(span.x1, x);
        span.y0 = span.y0 < 0 ? y : span.y0;
        span.y1 = y;
      }
    return span;
  }
  ADD_FAILURE() << "no frame " << sheet << "/" << variant << "/" << frame;
  return {};
}

// Each case is a frame and the columns (and rows) the screen leaves it, worked out from where the game
// draws it and its neighbour, in screen pixels of the 400 (x3 on these sheets).
TEST(PlaceholderWords, WordsKeepClearOfWhatIsDrawnBeside) {
  struct Case {
    int sheet, variant, frame;
    int from_x, to_x;  // painted columns lie in [from_x, to_x)
    int from_y;        // and rows from here down
    const char* why;
  };
  const Case cases[] = {
      // The meter: cell k at 24 + 36k (41 wide), its name frame 7 left of it; the portrait covers 0-32.
      {27, 0, 100, 32 - 17, 36 + 7, 0, "first cell's name: right of the portrait, short of the next cell"},
      {27, 0, 110, 32 - 17, 36 + 7, 0, "the same name on the cell the button buys"},
      {27, 0, 101, 7, 36 + 7, 0, "a name stops at the next cell"},
      {27, 0, 115, 7, 36 + 7, 0, "the longest name, lit"},
      {27, 0, 106, 7, 36 + 7, 0, "the second character's"},
      // Data select: the label at 232, the first time digit (0.7 of a 32 cell, glyph 10 wide) centred at 284.
      {8, 0, 209, 0, 284 - 4 - 232, 0, "the play-time label ends before the hours"},
      // Button layouts: Custom at 20, the button panel from 145.
      {11, 0, 74, 0, 145 - 20, 0, "Custom's highlight stops at the panel"},
      {11, 0, 73, 0, 145 - 20, 0, "and its plain label"},
      // The system page: languages 80 apart, Off and On 60 apart.
      {11, 0, 80, 0, 80, 0, "a chosen language's band stops before the next language"},
      {11, 0, 25, 0, 60, 0, "the chosen Off's band stops before On"},
      // The boss cut-in, room 0: the picture's edge crosses the name strip up to 113 into it; the
      // title bar covers its top 6.
      {33, 0, 2, 113, 176, 7, "the boss's name stays over the boss's picture"},
      {33, 6, 2, 0, 130 - 66, 7, "room 6: left of where the picture starts"},
      // The data select: the hours' first digit centred at 284, drawn at 0.7, its glyph left of its
      // cell's middle, begins at 275; the label stops as far short as the time's digits stand apart.
      {8, 0, 209, 0, 275 - 6 - 232, 0, "the play-time label stands clear of the hours"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sheet) + "/" + std::to_string(c.variant) + "/" + std::to_string(c.frame) + ": " +
                 c.why);
    const InkSpan ink = ink_of(c.sheet, c.variant, c.frame);
    ASSERT_GE(ink.x0, 0) << "nothing painted";
    EXPECT_GE(ink.x0, 3 * c.from_x);
    EXPECT_LT(ink.x1, 3 * c.to_x);
    EXPECT_GE(ink.y0, 3 * c.from_y);
  }
}

// The screens a newcomer meets where words or bands ran past their panel. Each case: a frame and the
// box its paint keeps to, in picture pixels from the frame's top left (three to a pixel of the 400),
// worked out from where the game draws the frame and the panel round it.
TEST(PlaceholderWords, WordsAndBandsKeepInsideTheirPanels) {
  struct Case {
    int sheet, variant, frame;
    int x0, x1, y0, y1;  // painted columns in [x0, x1), rows in [y0, y1)
    const char* why;
  };
  const Case cases[] = {
      // The system page: languages at 60 + 80k in frames 160 (the third 256) wide, the window's edge at 380.
      {11, 0, 83, 0, 3 * 78, 0, 75, "the chosen third language's band stops before the window's edge"},
      {11, 0, 78, 0, 3 * 78, 0, 75, "the chosen first language's band stops before the next language"},
      // One line: the number beside the word, not under the band's bar (a line is 21 rows at this size).
      {11, 0, 77, 0, 3 * 78, 20, 50, "a language's name and number on one line (two would take 50 rows)"},
      {11, 0, 80, 0, 3 * 78, 15, 60, "and so when chosen, inside the band"},
      // The stage select's title at 9 in its window reaching to 109.
      {13, 0, 70, 0, 3 * (109 - 9), 0, 48, "the title stops inside its window"},
      // The guide lines start at 678 on the guide bar (660-693) and run on over the black under it:
      // their ink ends above the screen's bottom edge at 720.
      {38, 0, 0, 0, 768, 0, 720 - 678, "the title menu's guide line"},
      {38, 0, 4, 0, 768, 0, 720 - 678, "the shop's first guide line"},
      {38, 0, 8, 0, 768, 0, 720 - 678, "the stage select's second guide line"},
      // The cut-in: the portrait's right edge lies 50 (70 for the second character) into the name strip
      // when they settle; the play field ends 129 (149) into it at the latest; the title bar covers
      // the strip from row 26.
      {34, 0, 2, 3 * 50, 3 * 129, 0, 3 * 26, "the first character's name clear of the portrait"},
      {34, 0, 3, 3 * 50, 3 * 129, 0, 3 * 26, "and its other strip"},
      {34, 1, 2, 3 * 70, 3 * 149, 0, 3 * 26, "the second character's name"},
      {34, 1, 3, 3 * 70, 3 * 149, 0, 3 * 26, "and its other strip"},
      // The results screen's title words, 96 x 112 centred at y 112 (frames 0, 2, 15) or 128 (1, 3,
      // 16), 76-80 apart: the banner reaches down to 82, the first-clear plate covers 96-144 and the
      // text window starts at 150. Their words keep to the rows between the banner and the plate, and
      // clear of the neighbouring title.
      {16, 0, 0, 3 * 8, 3 * 88, 3 * (82 - 56), 3 * (96 - 56), "the first title word above the plate"},
      {16, 0, 1, 3 * 8, 3 * 88, 3 * (82 - 72), 3 * (96 - 72), "the second, drawn 16 lower"},
      {16, 0, 2, 3 * 8, 3 * 88, 3 * (82 - 56), 3 * (96 - 56), "the third"},
      {16, 0, 3, 3 * 8, 3 * 88, 3 * (82 - 72), 3 * (96 - 72), "the fourth: no letter half behind the plate"},
      {16, 0, 15, 3 * 8, 3 * 88, 3 * (82 - 56), 3 * (96 - 56), "the second character's first"},
      {16, 0, 16, 3 * 8, 3 * 88, 3 * (82 - 72), 3 * (96 - 72), "and second"},
      // The extras menu: descriptions from 32, the locked note drawn half size centred at 320 over
      // their second line, so from 256 at the widest; the note's words stand in its middle.
      {40, 0, 67, 0, 3 * (256 - 32 - 1), 0, 48, "the records' description stops short of the note"},
      {40, 0, 70, 0, 3 * (256 - 32 - 1), 0, 48, "the enemy book's"},
      {40, 0, 71, 0, 3 * (256 - 32 - 1), 0, 48, "and its second line, beside the note"},
      {40, 0, 73, 0, 3 * (256 - 32 - 1), 0, 48, "the boss book's second line"},
      {40, 0, 69, 0, 3 * (256 - 32 - 1), 0, 48, "the music room's second line"},
      {40, 0, 135, 0, 3 * (256 - 32 - 1), 0, 48, "the staff roll's second line"},
      {40, 0, 101, 24, 768 - 24, 0, 48, "the locked note, centred"},
      {40, 0, 102, 24, 768 - 24, 0, 48, "and its second line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sheet) + "/" + std::to_string(c.variant) + "/" + std::to_string(c.frame) + ": " +
                 c.why);
    const InkSpan ink = ink_of(c.sheet, c.variant, c.frame);
    ASSERT_GE(ink.x0, 0) << "nothing painted";
    EXPECT_GE(ink.x0, c.x0);
    EXPECT_LT(ink.x1, c.x1);
    EXPECT_GE(ink.y0, c.y0);
    EXPECT_LT(ink.y1, c.y1);
  }
}

// The upgrade descriptions stand whole inside the windows that show them. The shop draws an item's
// heading at 152 and its lines at 168 + 12k in a window over 145-218; the results screen of a first
// clear draws the heading at 158 and the lines at 172 + 12m in a window over 150-220, and its other
// texts as three strips at 158, 172 and 184. The window's rim takes its last 3 rows: every line's
// ink ends above them.
TEST(PlaceholderWords, DescriptionsStandInsideTheirWindows) {
  struct Text {
    int heading, first, last;  // strips of sheet 40 variant 1
  };
  // The shop's items; the results screen shows the first six, the sixth without its last line.
  const Text shop[] = {{0, 1, 3},    {4, 5, 8},    {9, 10, 13},  {14, 15, 18}, {19, 20, 23}, {24, 25, 28},
                       {29, 30, 31}, {29, 46, 47}, {32, 33, 34}, {35, 36, 38}, {39, 40, 43}, {44, 45, 45}};
  const Text results[] = {{0, 1, 3},    {4, 5, 8},    {9, 10, 13},  {14, 15, 18}, {19, 20, 23}, {24, 25, 27},
                          {52, 53, 54}, {55, 56, 57}, {58, 59, 60}, {61, 62, 63}};
  // The last row of ink below y, in pixels of the 400, or y - 1 when the strip shows nothing.
  const auto ink_bottom = [](int strip, int y) {
    const InkSpan ink = ink_of(40, 1, strip);
    return ink.y1 < 0 ? y - 1 : y + ink.y1 / 3;
  };
  for (const Text& t : shop) {
    EXPECT_LT(ink_bottom(t.heading, 152), 218 - 3) << "shop heading " << t.heading;
    for (int line = t.first; line <= t.last; ++line)
      EXPECT_LT(ink_bottom(line, 168 + 12 * (line - t.first)), 218 - 3) << "shop line " << line;
  }
  for (const Text& t : results) {
    const bool three_strips = t.heading >= 52;
    EXPECT_LT(ink_bottom(t.heading, 158), 220 - 3) << "results heading " << t.heading;
    for (int line = t.first; line <= t.last; ++line) {
      const int m = line - t.first;
      const int y = three_strips ? (m == 0 ? 172 : 184) : 172 + 12 * m;
      EXPECT_LT(ink_bottom(line, y), 220 - 3) << "results line " << line;
    }
  }
}

// The results screen's banner: frame 6 on a first clear of stages 1-6, frame 17 on every other clear,
// which is the first clear too of stage 7. Frame 17's words hold on a first clear; frame 6 calls
// itself a first clear.
TEST(PlaceholderWords, ResultsBannerHoldsOnEveryClearItIsShownFor) {
  const std::string every_other = lower_box_words(16, 0, 17);
  for (const char* repeat : {"again", "repeat", "once more", "second"})
    EXPECT_EQ(every_other.find(repeat), std::string::npos) << every_other;
  EXPECT_NE(lower_box_words(16, 0, 6).find("first"), std::string::npos);
}

// The HUD's item pair: frames 68-74 (32 x 48) drawn half size centred at (6, 233) and (18, 233) over
// the portrait (0-32 x 204-236, frames 158 and 159). A slot shows on screen, inside the portrait,
// clear of the other slot and below the face.
TEST(PlaceholderWords, HudItemSlotsSitInsideThePortrait) {
  auto face_bottom = [](int frame) {  // the last row of the face, on screen
    for (const FrameDumpRow& row : collect_frame_rows()) {
      if (row.language != 0 || row.sheet != 27 || row.variant != 0 || row.frame != frame) continue;
      const int w = static_cast<int>(row.w * 3), h = static_cast<int>(row.h * 3);
      Canvas canvas(w, h, kPlaceholderGround);
      paint_frame(&canvas, {27, 0, frame, 0, 0, w, h}, false);
      const uint32_t panel = canvas.at(w / 2, h - 6);  // inside the rim, below the face
      int last = -1;
      for (int y = 6; y < h - 6; ++y)
        for (int x = 6; x < w - 6; ++x)
          if (canvas.at(x, y) != panel) last = y;
      return 204.0 + last / 3.0;
    }
    return 1e9;
  };
  for (int frame = 68; frame <= 74; ++frame) {
    SCOPED_TRACE(frame);
    const InkSpan ink = ink_of(27, 0, frame);
    ASSERT_GE(ink.x0, 0) << "nothing painted";
    // Frame pixel (x, y), three to a pixel of the 400, lands at (centre - 8 + x / 6, 221 + y / 6).
    const double left0 = 6 - 8 + ink.x0 / 6.0, right0 = 6 - 8 + (ink.x1 + 1) / 6.0;
    const double left1 = left0 + 12, top = 221 + ink.y0 / 6.0, bottom = 221 + (ink.y1 + 1) / 6.0;
    EXPECT_GE(left0, 0) << "the first slot shows whole";
    EXPECT_LE(right0, left1) << "the slots stand apart";
    EXPECT_LE(right0 + 12, 32) << "the second slot ends inside the portrait";
    EXPECT_LE(bottom, 236) << "above the portrait's bottom and the screen's";
    for (int portrait : {158, 159}) EXPECT_LE(face_bottom(portrait), top) << "below the face of " << portrait;
  }
}

// The pause menu's volume digits stand 30 apart from 208 (16 wide) and the chosen one's side arrows are
// drawn centred 16 either side of its middle: an arrow reaches less than 6 from its centre, so it
// stops before the next digit's cell, and a digit's glyph starts inside its cell.
TEST(PlaceholderWords, SideArrowsLeaveTheNeighbouringDigits) {
  for (int frame : {16, 17}) {
    const InkSpan arrow = ink_of(42, 0, frame);  // drawn facing left; the right one is its mirror
    ASSERT_GE(arrow.x0, 0);
    const int middle = 3 * 32 / 2;
    EXPECT_GT(arrow.x0, middle - 3 * 6) << "frame " << frame;
    EXPECT_LE(arrow.x1, middle) << "frame " << frame;
  }
  for (int digit = 100; digit <= 104; ++digit) EXPECT_GE(ink_of(28, 0, digit).x0, 1) << digit;
}

// ---- numbers: where the manual puts a page number, and what stands beside a number --------------

// The manual (title menu and pause) draws the page you are on with the large cell at 384, so only its
// left 16 columns are on screen, and the page's rim covers the first 3 of them. Numbers and times are
// built of these cells side by side, so every cell they use (digits plain, lit and dimmed, the price
// digits, ':' and '.') keeps to the same columns and they still line up.
TEST(PlaceholderNumbers, LargeCellsKeepToTheColumnsTheManualShows) {
  std::vector<int> frames = {12, 15};
  for (int first : {0, 32, 48})
    for (int d = 0; d <= 9; ++d) frames.push_back(first + d);
  for (int d = 16; d <= 21; ++d) frames.push_back(d);
  for (int frame : frames) {
    const InkSpan ink = ink_of(28, 0, frame);
    ASSERT_GE(ink.x0, 0) << "nothing painted on " << frame;
    EXPECT_GE(ink.x0, 3 * 3) << "frame " << frame << " runs under the page's rim";
    EXPECT_LT(ink.x1, 3 * 16) << "frame " << frame << " is cut by the screen's edge";
    if (frame != 12 && frame != 15) {
      EXPECT_GE(ink.y1 - ink.y0 + 1, 3 * 12) << "digit " << frame << " shrank";
    }
  }
}

// Where a frame's ink lies on screen when the game draws it at x with the given scale (centred on x,
// or from its left edge): the first and one past the last column, in screen pixels of the 400.
struct ScreenSpan {
  double left, right;
};
ScreenSpan screen_span(int sheet, int frame, double x, double scale, bool centred) {
  const InkSpan ink = ink_of(sheet, 0, frame);
  const float k = sheet_scale_factor(sheet);
  double cell = 0;
  for (const FrameDumpRow& row : collect_frame_rows())
    if (row.language == 0 && row.sheet == sheet && row.variant == 0 && row.frame == frame) cell = row.w;
  const double origin = centred ? x - cell * scale / 2 : x;
  return {origin + ink.x0 / k * scale, origin + (ink.x1 + 1) / k * scale};
}

// Each case: a picture and the number beside it, as the screen draws them. The number's first digit,
// whichever it is, starts right of the picture's ink by at least the gap.
TEST(PlaceholderNumbers, NumbersStandClearOfThePictureBeforeThem) {
  struct Case {
    int sheet, frame;
    double x, scale;
    bool centred;
    double digit_x, digit_scale;
    bool digit_centred;
    double gap;
    const char* why;
  };
  const Case cases[] = {
      {27, 60, 284, 0.5, true, 295, 0.5, true, 1, "the HUD's coin and the treasure count"},
      {27, 60, 260, 0.8, true, 285, 0.6, true, 1, "the upgrade shop's coin and the treasure left"},
      {42, 13, 268, 1, false, 340 - 9 * 5, 1, false, 1, "the trophy pop-up's mark and a five-digit count"},
      {42, 12, 268, 1, false, 340 - 9 * 5, 1, false, 0, "and the mark's glow"},
      {8, 209, 232, 1, false, 284, 0.7, true, 6, "the data select's time label and the hours"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const ScreenSpan picture = screen_span(c.sheet, c.frame, c.x, c.scale, c.centred);
    for (int d = 0; d <= 9; ++d) {
      const ScreenSpan digit = screen_span(28, d, c.digit_x, c.digit_scale, c.digit_centred);
      EXPECT_GE(digit.left - picture.right, c.gap) << "digit " << d;
    }
  }
}

// ---- the stage select: names and button prompts side by side -------------------------------------

// In one language the "Z: play" frames (121-129, drawn under the stage picture) reach 2 pixels into the
// column of the stage names (18-25, drawn in the info window). Cut from the sheet as the set paints it,
// each must look just as it does painted alone: no sliver of a neighbour's words (which showed as a
// stray dot under the name) and nothing of its own cleared away by a neighbour.
TEST(PlaceholderWords, StageNamesAndPromptsShowNothingOfEachOther) {
  std::vector<int> frames;
  for (int f = 18; f <= 25; ++f) frames.push_back(f);
  for (int f = 121; f <= 129; ++f) frames.push_back(f);
  int checked = 0;
  for (const PlaceholderPicture& p : placeholder_pictures(PlaceholderOptions{})) {
    if (p.sheet != 13 || p.variant != 0) continue;
    const std::vector<uint32_t> sheet = placeholder_picture_pixels(p);
    for (const FrameDumpRow& row : collect_frame_rows()) {
      if (row.language != p.language || row.sheet != 13 || row.variant != 0) continue;
      if (std::find(frames.begin(), frames.end(), row.frame) == frames.end()) continue;
      const int x = static_cast<int>(row.x * 3), y = static_cast<int>(row.y * 3);
      const int w = static_cast<int>(row.w * 3), h = static_cast<int>(row.h * 3);
      Canvas alone(p.width, p.height, kPlaceholderGround);
      paint_frame(&alone, {13, 0, row.frame, x, y, w, h}, false);
      int differing = 0;
      for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
          differing += sheet[static_cast<size_t>(py) * p.width + px] != alone.at(px, py) ? 1 : 0;
      EXPECT_EQ(differing, 0) << p.path << " frame " << row.frame;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 3 * 17);
}

// A rectangle wholly beside the clip paints nothing (and writes nowhere outside the picture).
TEST(PlaceholderWords, DrawingBesideTheClipTouchesNothing) {
  constexpr uint32_t kRed = 0xFFFF0000u;
  Canvas canvas(8, 4, kPlaceholderGround);
  canvas.set_clip(4, 0, 4, 4);
  canvas.fill_rect(0, 0, 2, 4, kRed);    // left of the clip
  canvas.fill_rect(-9, 1, 3, 2, kRed);   // left of the picture too
  canvas.fill_rect(6, 0, 10, 2, kRed);   // partly inside
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(canvas.at(x, y), x >= 6 && y < 2 ? kRed : kPlaceholderGround) << x << "," << y;
}

}  // namespace
