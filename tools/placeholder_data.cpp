#include "tools/placeholder_data.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "archive/archive.h"
#include "archive/archive_cipher.h"
#include "platform/encoders.h"
#include "resources/frames/frame_tables_a.h"
#include "resources/sprite_tables.h"
#include "stage/stage.h"
#include "tools/archive_writer.h"
#include "tools/frame_dump.h"
#include "tools/layout_dump.h"
#include "tools/placeholder_art.h"
#include "tools/placeholder_ending_words.h"
#include "tools/placeholder_folder.h"
#include "tools/placeholder_words.h"
#include "tools/replace_check.h"
#include "tools/set_room.h"
#include "tools/set_writes.h"

namespace fs = std::filesystem;

namespace {

// ---- the catalogue of picture files --------------------------------------------------------------

// One picture, or a numbered run of pictures, of the img folder. Sheet pictures are sized from their
// frame tables; whole pictures take the size given here, the size their screens draw them at.
struct PictureRow {
  const char* name;  // after "NN/img/"; "%02d" or "%d" takes the number
  int first;         // numbers first..last; -1 for a name without a number
  int last;
  int skip;          // a number of the run that has no file, or -1
  int sheet;         // -1: a whole picture
  int variant;       // -1: the number
  int width;         // whole pictures only
  int height;
  bool folder00_only;  // read from language folder 00 whatever the language
};

constexpr int kColourSheet = 10;  // color.tga, cut as sheets 10, 18, 39 and 44

constexpr PictureRow kPictures[] = {
    // Sprite sheets, in the order of the sprite-sheet pass.
    {"Number.png", -1, -1, -1, 28, 0, 0, 0, false},
    {"Block%02d.tga", 0, 7, -1, 2, -1, 0, 0, false},
    {"Boss%02d.tga", 0, 8, -1, 24, -1, 0, 0, false},
    {"Boss06_2.tga", -1, -1, -1, 25, 6, 0, 0, false},
    {"EnemyCommon.tga", -1, -1, -1, 23, 0, 0, 0, false},
    {"Enemy%02d.tga", 0, 7, -1, 22, -1, 0, 0, false},
    {"Enemy%02d_2.tga", 0, 0, -1, 21, -1, 0, 0, false},
    {"Enemy%02d_2.tga", 2, 2, -1, 21, -1, 0, 0, false},
    {"Enemy%02d_2.tga", 6, 6, -1, 21, -1, 0, 0, false},
    {"BattleCutIn%02d.png", 0, 10, -1, 33, -1, 0, 0, false},
    {"DataSelect.png", -1, -1, -1, 7, 0, 0, 0, false},
    {"Effect.tga", -1, -1, -1, 36, 0, 0, 0, false},
    {"Effect2.tga", -1, -1, -1, 35, 0, 0, 0, false},
    {"ui00.png", -1, -1, -1, 27, 0, 0, 0, false},
    {"ui01.tga", -1, -1, -1, 42, 0, 0, 0, false},
    {"ui02.tga", -1, -1, -1, 19, 0, 0, 0, false},
    {"uichara.tga", -1, -1, -1, 43, 0, 0, 0, false},
    {"OpGraph.png", -1, -1, -1, 17, 0, 0, 0, false},
    {"SkillName.tga", -1, -1, -1, 29, 0, 0, 0, false},
    {"StageItem.png", -1, -1, -1, 13, 0, 0, 0, false},
    {"Start%02d.png", 0, 1, -1, 65, -1, 0, 0, false},
    {"TitleCommon.png", -1, -1, -1, 8, 0, 0, 0, false},
    {"TitleText.png", -1, -1, -1, 11, 0, 0, 0, false},
    {"TitleText2.png", -1, -1, -1, 66, 0, 0, 0, false},
    {"TrophyText.png", -1, -1, -1, 45, 0, 0, 0, false},
    {"Window.tga", -1, -1, -1, 31, 0, 0, 0, false},
    {"Player00_00.png", -1, -1, -1, 20, 0, 0, 0, false},
    {"Player01_00.png", -1, -1, -1, 20, 1, 0, 0, false},
    {"Player00_01.png", -1, -1, -1, 20, 2, 0, 0, false},
    {"Player01_01.png", -1, -1, -1, 20, 3, 0, 0, false},
    {"Card.png", -1, -1, -1, 5, 0, 0, 0, false},
    // Text strips.
    {"Text%d.png", 0, 5, -1, 40, -1, 0, 0, false},
    {"Roll.png", -1, -1, -1, 40, 6, 0, 0, false},
    // Scene and ending pictures.
    {"BattleCutIn.png", -1, -1, -1, 34, 0, 0, 0, false},
    {"BattleCutInZazi.png", -1, -1, -1, 34, 1, 0, 0, false},
    {"Block_2.tga", -1, -1, -1, 37, 0, 0, 0, false},
    {"Clear.png", -1, -1, -1, 16, 0, 0, 0, false},
    {"Ending.png", -1, -1, -1, 14, 0, 0, 0, false},
    {"EndingText.png", -1, -1, -1, 68, 0, 0, 0, false},
    {"EndingText2.png", -1, -1, -1, 68, 1, 0, 0, false},
    {"OpText.png", -1, -1, -1, 48, 0, 0, 0, false},
    {"ExpText.png", -1, -1, -1, 38, 0, 0, 0, false},
    {"TextSyega.png", -1, -1, -1, 41, 0, 0, 0, false},
    {"TalkText%02d.jpg", 0, 18, 9, 32, -1, 0, 0, false},
    {"GameOver.png", -1, -1, -1, -1, 0, 780, 69, false},
    {"GameManual%02d.png", 0, 5, -1, -1, 0, 768, 384, false},
    {"EndingCG2.jpg", -1, -1, -1, 69, 1, 0, 0, false},
    {"PlayerSelect.png", -1, -1, -1, 70, 0, 0, 0, false},
    {"StageDecide%02d.png", 0, 8, -1, 12, -1, 0, 0, false},
    {"TalkChara.tga", -1, -1, -1, 30, 0, 0, 0, false},
    // Whole front-end pictures. Backgrounds and title panels are drawn three times enlarged.
    {"TitleLogo.jpg", -1, -1, -1, -1, 0, 1200, 720, false},
    {"TitleLogo2.jpg", -1, -1, -1, -1, 0, 1280, 720, false},
    {"Aurora.jpg", -1, -1, -1, -1, 0, 512, 128, false},
    {"TitleBase.jpg", -1, -1, -1, -1, 0, 512, 256, false},
    {"DataBack.jpg", -1, -1, -1, -1, 0, 512, 256, false},
    {"StageBase.jpg", -1, -1, -1, -1, 0, 512, 256, false},
    {"bg%02d.jpg", 0, 7, -1, -1, 0, 512, 256, false},
    {"Omake%02d.jpg", 0, 22, -1, -1, 0, 800, 480, false},
    {"Manual%02d.jpg", 0, 8, -1, -1, 0, 1200, 720, false},
    {"Manual06_2.jpg", -1, -1, -1, -1, 0, 1200, 720, false},
    {"EndingCG.jpg", -1, -1, -1, -1, 0, 1200, 1440, false},
    // Read from folder 00 only.
    {"StageChara%02d.png", 0, 8, -1, -1, 0, 600, 720, true},
    {"StageChara%02dm.png", 0, 8, -1, -1, 1, 600, 720, true},
    {"color.tga", -1, -1, -1, kColourSheet, 0, 8, 8, true},
    {"Logo2.png", -1, -1, -1, -1, 0, 640, 240, true},
};

// ---- sounds ----------------------------------------------------------------------------------

constexpr int kMusicTracks = 23;
constexpr int kMusicLoopStartMs[kMusicTracks] = {0,     17454, 3759, 12779, 9629, 7116, 3692, 766,
                                                 747,   1714,  1251, 7502,  10313, 5058, 32953, 8470,
                                                 0,     13892, 0,    0,     0,     6997, 0};
constexpr int kSoundEffects = 64;
constexpr int kActionVoices = 8;
// Talk voices: sets 0-8 for character 0 and 10-18 for character 1; lines 0-23 cover every line of
// the conversations below and the fixed lines the game plays (the highest is line 22).
constexpr int kTalkVoiceLines = 24;

struct SoundFile {
  std::string path;
  ToneSpec tone;
};

std::vector<SoundFile> sound_files(bool short_sounds) {
  std::vector<SoundFile> files;
  char path[64];
  auto add = [&](double frequency, double seconds, int serial) {
    ToneSpec tone;
    tone.frequency_hz = frequency;
    tone.seconds = short_sounds ? 0.05 : seconds;
    tone.sample_rate = 22050;
    tone.quality = 0.1f;
    tone.serial = serial;
    files.push_back({path, tone});
  };
  for (int t = 0; t < kMusicTracks; ++t) {
    std::snprintf(path, sizeof path, "sound/bgm%02d.ogg", t);
    // A looped track runs on two seconds past its loop point, so the point lies inside the file.
    const double seconds = kMusicLoopStartMs[t] > 0 ? kMusicLoopStartMs[t] / 1000.0 + 2.0 : 2.0;
    add(220.0 * std::pow(2.0, t / 12.0), seconds, 1000 + t);
  }
  for (int n = 0; n < kSoundEffects; ++n) {
    std::snprintf(path, sizeof path, "sound/se%02d.ogg", n);
    add(440.0 * std::pow(2.0, n / 24.0), 0.15 + 0.05 * (n % 6), 2000 + n);
  }
  for (int n = 0; n < kActionVoices; ++n) {
    std::snprintf(path, sizeof path, "sound/cv/act%02d.ogg", n);
    add(300.0 * std::pow(2.0, n / 12.0), 0.3, 3000 + n);
  }
  for (int character = 0; character < 2; ++character) {
    for (int s = 0; s <= 8; ++s) {
      const int set = s + 10 * character;
      for (int line = 0; line < kTalkVoiceLines; ++line) {
        std::snprintf(path, sizeof path, "sound/cv/%02d_%02d.ogg", set, line);
        const double base = 180.0 * std::pow(2.0, (2 * s + character) / 12.0);
        add(base * (1.0 + 0.03 * line), 0.4, 4000 + 100 * set + line);
      }
    }
  }
  return files;
}

// ---- boss rooms and talk tables ----------------------------------------------------------------

constexpr int kBossRoomAreas[] = {1, 3, 5, 7, 9, 11, 13, 15, 17};
constexpr int kTalkTables = 20;

// The fixed camera of the rooms shows world x 184-584 and y 56-296.
constexpr int kViewLeft = 184;
constexpr int kViewRight = 584;
constexpr int kFloorTop = 256;
constexpr int kFloorBottom = 320;  // two rows of 32-px tiles; the view ends at 296
constexpr int kWallTop = 24;

int tile_variant(int area) { return area / 2 - area / 16; }

struct CollRow {
  int left, top, type;
  int width, height;  // of the shape
};
// Class 1 solids: a 768 x 96 floor (shape 5) and a 96 x 384 wall (shape 7) on either side.
constexpr CollRow kBossRoomColls[] = {
    {64, kFloorTop, 1005, 768, 96},
    {kViewLeft - 96, kFloorTop - 384, 1007, 96, 384},
    {kViewRight, kFloorTop - 384, 1007, 96, 384},
};

struct BlockRow {
  int x, y, kind;
};

// The picture cells the built-in layouts of the variant's areas lay, their animations included.
std::vector<SpriteRectDef> laid_cells(int variant) {
  std::vector<SpriteRectDef> cells;
  std::vector<bool> seen(kFrameCount, false);
  for (const LayoutDumpRow& row : collect_layout_rows()) {
    float a = 0, b = 0;
    int kind = -1;
    if (tile_variant(row.area) != variant || std::strcmp(row.table, "blocks") != 0 ||
        std::sscanf(row.fields.c_str(), "%f,%f,%d", &a, &b, &kind) != 3)
      continue;
    for (int f = kind; f >= 0 && f < kFrameCount && !seen[f];) {
      seen[f] = true;
      const SpriteRectDef& r = g_sheet_rects[2][f];
      if (!(r.w > 0.0f)) break;
      cells.push_back(r);
      f = r.next < 0 ? f + 1 : r.next;
    }
  }
  return cells;
}

// Picks a holding, unshifted 32 x 32 frame of the variant's tile table (else any small holding one).
// For the body of the rooms' floors and walls (body), first one whose cell no built-in layout lays:
// the tiles are painted by how they are laid, and a layout's top piece laid as the body of the rooms
// would lose its walked-on edge wherever the layout lays it.
int pick_tile_frame(int variant, bool body, int* w, int* h) {
  auto saved = std::make_unique<SpriteRectDef[]>(kFrameCount);
  std::memcpy(saved.get(), g_sheet_rects[2], sizeof g_sheet_rects[2]);
  define_block_sheet_rects(variant);
  const std::vector<SpriteRectDef> laid = laid_cells(variant);
  const auto unlaid = [&](const SpriteRectDef& r) {
    return std::none_of(laid.begin(), laid.end(), [&](const SpriteRectDef& o) {
      return r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h;
    });
  };
  int best = -1;
  for (int pass = 0; pass < 3 && best < 0; ++pass) {
    for (int f = 0; f < kFrameCount && best < 0; ++f) {
      const SpriteRectDef& r = g_sheet_rects[2][f];
      if (!(r.w > 0.0f) || r.next != f || r.offset_x != 0 || r.offset_y != 0 || r.x < 0.0f || r.y < 0.0f) continue;
      const int fw = static_cast<int>(r.w), fh = static_cast<int>(r.h);
      const bool square = fw == 32 && fh == 32;
      const bool fits = pass == 0   ? body && square && unlaid(r)
                        : pass == 1 ? square
                                    : (fw >= 16 && fw <= 64 && fh >= 16 && fh <= 64);
      if (fits) {
        best = f;
        *w = fw;
        *h = fh;
      }
    }
  }
  std::memcpy(g_sheet_rects[2], saved.get(), sizeof g_sheet_rects[2]);
  if (best < 0) {
    *w = 32;
    *h = 32;
    return 0;
  }
  return best;
}

std::vector<BlockRow> boss_room_blocks(int area) {
  int tw = 32, th = 32;
  const int top = pick_tile_frame(tile_variant(area), false, &tw, &th);
  const int body = pick_tile_frame(tile_variant(area), true, &tw, &th);
  std::vector<BlockRow> rows;
  for (int x = kViewLeft - tw; x < kViewRight + tw; x += tw)
    for (int y = kFloorTop; y < kFloorBottom; y += th) rows.push_back({x, y, y == kFloorTop ? top : body});
  for (int y = kFloorTop - th; y >= kWallTop; y -= th) {
    rows.push_back({kViewLeft - tw, y, body});
    rows.push_back({kViewRight, y, body});
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const BlockRow& a, const BlockRow& b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
  return rows;
}

std::string block_position_csv(int area) {
  std::string text = "// x, y, tile frame\n";
  char line[64];
  for (const BlockRow& r : boss_room_blocks(area)) {
    std::snprintf(line, sizeof line, "%d,%d,%d\n", r.x, r.y, r.kind);
    text += line;
  }
  return text;
}

std::string block_coll_csv() {
  std::string text = "// left, top, class * 1000 + shape\n";
  char line[64];
  for (const CollRow& r : kBossRoomColls) {
    std::snprintf(line, sizeof line, "%d,%d,%d\n", r.left, r.top, r.type);
    text += line;
  }
  return text;
}

std::string talk_csv(int language, int table) {
  std::string text = "// page kind, lines\n";
  char line[32];
  for (const TalkPageRow& p : placeholder_talk_pages(language, table)) {
    std::snprintf(line, sizeof line, "%d,%d\n", p.kind, p.lines);
    text += line;
  }
  return text;
}

// ---- sheet frames and sizes -----------------------------------------------------------------

struct CutRect {
  int frame;
  int x, y, w, h;  // in picture pixels, as the cut asks for them
};

using SheetKey = std::tuple<int, int, int>;  // language, sheet, variant

struct SheetLayouts {
  std::map<SheetKey, std::vector<CutRect>> frames;
  std::map<std::pair<int, int>, std::pair<int, int>> sizes;  // (sheet, variant) -> (w, h), all languages
};

const SheetLayouts& sheet_layouts() {
  static const SheetLayouts layouts = [] {
    SheetLayouts out;
    for (const FrameDumpRow& row : collect_frame_rows()) {
      const float k = sheet_scale_factor(row.sheet);
      const float fx = row.x * k, fy = row.y * k, fw = row.w * k, fh = row.h * k;
      const CutRect cut{row.frame, static_cast<int>(fx), static_cast<int>(fy), static_cast<int>(fw),
                        static_cast<int>(fh)};
      // Rectangles reaching left of or above the picture are no frame of it (the cut fails).
      if (cut.x < 0 || cut.y < 0 || cut.w <= 0 || cut.h <= 0) continue;
      out.frames[{row.language, row.sheet, row.variant}].push_back(cut);
      auto& size = out.sizes[{row.sheet, row.variant}];
      size.first = std::max(size.first, cut.x + cut.w);
      size.second = std::max(size.second, cut.y + cut.h);
    }
    return out;
  }();
  return layouts;
}

std::string format_number(const char* pattern, int number) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, pattern, number);
  return buffer;
}

std::string language_folder(int language) { return format_number("%02d", language); }

std::string file_extension(const std::string& path) {
  const size_t dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

bool encode_picture(const std::string& path, const Canvas& canvas, std::vector<uint8_t>* bytes) {
  const std::string ext = file_extension(path);
  if (ext == "png") return encode_png(canvas.pixels.data(), canvas.width, canvas.height, bytes);
  if (ext == "jpg") return encode_jpeg(canvas.pixels.data(), canvas.width, canvas.height, 60, bytes);
  if (ext == "tga") return encode_tga(canvas.pixels.data(), canvas.width, canvas.height, bytes);
  return false;
}

// ---- how the layouts use the tile pictures ----------------------------------------------------

// The tile pictures are drawn from where the layouts put their frames: a pixel mostly laid inside
// collision rectangles is ground, wall or platform, the others scenery behind the play field.

constexpr int kBlockSheet = 2;
constexpr int kBlockDecorSheet = 37;
constexpr int kTopDepth = 3;  // px of a solid under open space drawn as its walked-on surface

// The switch blocks' look while their rectangle is ignored (their solid look is the one laid).
constexpr std::pair<int, int> kSwitchedOffFrames[] = {{2, 68}, {2, 74}, {6, 100}, {6, 200}};
// Frames the stage drawing keeps behind the other blocks (area 0's and area 12's back layer) are
// scenery wherever they are laid.
constexpr int kAreas = 18;
// Area 8's fading block shows frame 51 in its place far from the player: (variant, laid, shown).
constexpr std::tuple<int, int, int> kStandInFrames[] = {{4, 53, 51}};

struct Rect {
  int left, top, right, bottom;
};

struct LaidFrame {
  int sheet, variant, frame;
  int x, y;  // world point of the frame's top-left corner
};

struct AreaScenery {
  std::vector<BlockRow> blocks;
  std::vector<Rect> solids;
};

// The built-in layouts of the stage parts and the portal hall, and the boss rooms of this set.
std::map<int, AreaScenery> every_area_scenery() {
  std::map<int, AreaScenery> areas;
  for (const LayoutDumpRow& row : collect_layout_rows()) {
    float a = 0, b = 0, c = 0, d = 0;
    int e = 0;
    AreaScenery& area = areas[row.area];
    if (std::strcmp(row.table, "blocks") == 0 && std::sscanf(row.fields.c_str(), "%f,%f,%d", &a, &b, &e) == 3) {
      area.blocks.push_back({static_cast<int>(a), static_cast<int>(b), e});
    } else if (std::strcmp(row.table, "coll") == 0 &&
               std::sscanf(row.fields.c_str(), "%f,%f,%f,%f,%d", &a, &b, &c, &d, &e) == 5 && e < 9999) {
      area.solids.push_back({static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), static_cast<int>(d)});
    }
  }
  for (int room : kBossRoomAreas) {
    AreaScenery& area = areas[room];
    area.blocks = boss_room_blocks(room);
    for (const CollRow& r : kBossRoomColls) area.solids.push_back({r.left, r.top, r.left + r.width, r.top + r.height});
  }
  return areas;
}

using FrameKey = std::tuple<int, int, int>;  // sheet, variant, frame

const std::map<FrameKey, FrameDumpRow>& frame_records() {
  static const std::map<FrameKey, FrameDumpRow> records = [] {
    std::map<FrameKey, FrameDumpRow> out;
    for (const FrameDumpRow& row : collect_frame_rows())
      if (row.language == 0 && (row.sheet == kBlockSheet || row.sheet == kBlockDecorSheet))
        out[{row.sheet, row.variant, row.frame}] = row;
    return out;
  }();
  return records;
}

// Every frame a block laid as `kind` shows in turn: its animation, and what stands in for it.
std::vector<int> frames_shown(int variant, int kind) {
  std::vector<int> chain;
  for (int f = kind; std::find(chain.begin(), chain.end(), f) == chain.end();) {
    const auto it = frame_records().find({kBlockSheet, variant, f});
    if (it == frame_records().end()) break;
    chain.push_back(f);
    f = it->second.next < 0 ? f + 1 : it->second.next;
  }
  for (const auto& [v, laid, shown] : kStandInFrames)
    if (v == variant && std::find(chain.begin(), chain.end(), laid) != chain.end()) chain.push_back(shown);
  return chain;
}

std::vector<LaidFrame> laid_frames(int area, const AreaScenery& scenery) {
  static const std::vector<BlockDecorationRule> decorations = block_decoration_rules();
  std::vector<LaidFrame> out;
  const int variant = tile_variant(area);
  for (const auto& [x, y, kind] : scenery.blocks) {
    for (int f : frames_shown(variant, kind)) {
      const FrameDumpRow& r = frame_records().at({kBlockSheet, variant, f});
      out.push_back({kBlockSheet, variant, f, x + r.offset_x, y + r.offset_y});
    }
    for (const BlockDecorationRule& d : decorations) {
      if (area < d.first_area || area > d.last_area || d.kind != kind) continue;
      const auto it = frame_records().find({kBlockSheet, variant, kind});
      const bool shifted = d.at_drawn_corner && it != frame_records().end();
      out.push_back({kBlockDecorSheet, 0, d.frame, x + (shifted ? it->second.offset_x : 0),
                     y + d.dy + (shifted ? it->second.offset_y : 0)});
    }
  }
  return out;
}

// Which world pixels of an area lie inside a collision rectangle.
class SolidMap {
 public:
  explicit SolidMap(const std::vector<Rect>& rects) {
    if (rects.empty()) return;
    Rect box = rects.front();
    for (const Rect& r : rects)
      box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
             std::max(box.bottom, r.bottom)};
    box_ = box;
    width_ = std::max(0, box.right - box.left);
    cells_.assign(static_cast<size_t>(width_) * std::max(0, box.bottom - box.top), 0);
    for (const Rect& r : rects)
      for (int y = r.top; y < r.bottom; ++y)
        std::fill_n(cells_.begin() + static_cast<ptrdiff_t>(y - box.top) * width_ + (r.left - box.left),
                    std::max(0, r.right - r.left), 1);
  }
  bool solid(int x, int y) const {
    if (x < box_.left || y < box_.top || x >= box_.right || y >= box_.bottom) return false;
    return cells_[static_cast<size_t>(y - box_.top) * width_ + (x - box_.left)] != 0;
  }

 private:
  Rect box_{0, 0, 0, 0};
  int width_ = 0;
  std::vector<uint8_t> cells_;
};

// A block the stage draws a piece in front of, laid so that the ground the player walks on runs
// through its frame below the frame's top: a piece he stands on. Its frame is ground as a whole
// (its part over the walked-on top a lip of the ground, drawn as the ground's bricks), and the piece in
// front is clear over it, so that nothing see-through stands between the player and his ground.
std::vector<Rect> footings(int area, const AreaScenery& scenery, const SolidMap& map) {
  static const std::vector<BlockDecorationRule> decorations = block_decoration_rules();
  std::vector<Rect> out;
  for (const auto& [x, y, kind] : scenery.blocks) {
    const bool decorated = std::any_of(decorations.begin(), decorations.end(), [&](const BlockDecorationRule& d) {
      return area >= d.first_area && area <= d.last_area && d.kind == kind;
    });
    const auto it = frame_records().find({kBlockSheet, tile_variant(area), kind});
    if (!decorated || it == frame_records().end()) continue;
    const FrameDumpRow& r = it->second;
    const Rect drawn{x + r.offset_x, y + r.offset_y, x + r.offset_x + static_cast<int>(r.w),
                     y + r.offset_y + static_cast<int>(r.h)};
    bool walked_through = false;
    for (int wy = drawn.top + 1; wy < drawn.bottom && !walked_through; ++wy)
      for (int wx = drawn.left; wx < drawn.right && !walked_through; ++wx)
        walked_through = map.solid(wx, wy) && !map.solid(wx, wy - 1);
    if (walked_through) out.push_back(drawn);
  }
  return out;
}

struct PixelCounts {
  int laid = 0, solid = 0, top = 0, rim = 0;
};

struct PictureUse {
  int width = 0, height = 0;
  std::vector<TileUse> use;
};

std::map<std::pair<int, int>, PictureUse> measure_tile_pictures() {
  std::map<std::pair<int, int>, std::vector<PixelCounts>> counts;
  const auto& sizes = sheet_layouts().sizes;
  auto size_of = [&](int sheet, int variant) {
    const auto it = sizes.find({sheet, variant});
    return it == sizes.end() ? std::pair<int, int>{0, 0} : it->second;
  };
  for (const auto& [area, scenery] : every_area_scenery()) {
    const SolidMap map(scenery.solids);
    const std::vector<Rect> standing_on = footings(area, scenery, map);
    for (const LaidFrame& laid : laid_frames(area, scenery)) {
      const FrameDumpRow& r = frame_records().at({laid.sheet, laid.variant, laid.frame});
      const auto [pw, ph] = size_of(laid.sheet, laid.variant);
      std::vector<PixelCounts>& c = counts[{laid.sheet, laid.variant}];
      c.resize(static_cast<size_t>(pw) * ph);
      const int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y);
      for (int py = 0; py < static_cast<int>(r.h); ++py)
        for (int px = 0; px < static_cast<int>(r.w); ++px) {
          const int cx = x0 + px, cy = y0 + py;
          if (cx < 0 || cy < 0 || cx >= pw || cy >= ph) continue;
          const int wx = laid.x + px, wy = laid.y + py;
          PixelCounts& n = c[static_cast<size_t>(cy) * pw + cx];
          n.laid += 1;
          const bool footing = std::any_of(standing_on.begin(), standing_on.end(), [&](const Rect& f) {
            return f.left <= wx && wx < f.right && f.top <= wy && wy < f.bottom;
          });
          if (footing && (laid.sheet == kBlockDecorSheet || !map.solid(wx, wy))) {
            n.solid += 1;
            continue;
          }
          if (!map.solid(wx, wy)) continue;
          n.solid += 1;
          bool open_above = false;
          for (int d = 1; d <= kTopDepth; ++d) open_above = open_above || !map.solid(wx, wy - d);
          if (open_above)
            n.top += 1;
          else if (!map.solid(wx - 1, wy) || !map.solid(wx + 1, wy) || !map.solid(wx, wy + 1))
            n.rim += 1;
        }
    }
  }
  std::map<std::pair<int, int>, PictureUse> out;
  for (const auto& [key, c] : counts) {
    PictureUse& p = out[key];
    std::tie(p.width, p.height) = size_of(key.first, key.second);
    p.use.resize(c.size());
    // A decoration is drawn over its block wherever the block lies, open air or not: it is snow on
    // a walked-on top only where every block it is laid over puts it there, never a bar in the air.
    const bool decoration = key.first == kBlockDecorSheet;
    for (size_t i = 0; i < c.size(); ++i) {
      const PixelCounts& n = c[i];
      p.use[i] = n.laid == 0                                 ? TileUse::kUnused
                 : decoration && n.top == n.laid             ? TileUse::kTop
                 : 2 * n.solid <= n.laid && n.solid > 0 && !decoration ? TileUse::kClear
                 : 2 * n.solid <= n.laid                     ? TileUse::kBack
                 : !decoration && 2 * n.top > n.solid        ? TileUse::kTop
                 : 2 * n.rim > n.solid                       ? TileUse::kRim
                                                             : TileUse::kSolid;
    }
  }
  for (int area = 0; area < kAreas; ++area) {
    const int variant = tile_variant(area);
    const auto found = out.find({kBlockSheet, variant});
    if (found == out.end() || found->second.use.empty()) continue;
    PictureUse& p = found->second;
    for (const auto& [key, r] : frame_records()) {
      const auto& [sheet, v, frame] = key;
      if (sheet != kBlockSheet || v != variant || !block_drawn_behind(area, frame)) continue;
      for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h) && y < p.height; ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w) && x < p.width; ++x)
          if (p.use[static_cast<size_t>(y) * p.width + x] != TileUse::kUnused)
            p.use[static_cast<size_t>(y) * p.width + x] = TileUse::kBack;
    }
  }
  for (const auto& [variant, frame] : kSwitchedOffFrames) {
    const auto it = frame_records().find({kBlockSheet, variant, frame});
    PictureUse& p = out[{kBlockSheet, variant}];
    if (it == frame_records().end() || p.use.empty()) continue;
    const FrameDumpRow& r = it->second;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h) && y < p.height; ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w) && x < p.width; ++x)
        p.use[static_cast<size_t>(y) * p.width + x] = TileUse::kSwitchedOff;
  }
  return out;
}

Canvas render_picture(const PlaceholderPicture& picture) {
  if (picture.sheet == kColourSheet) {
    Canvas canvas(8, 8, 0xFF000000u);
    for (int i = 0; i < 64; ++i) canvas.pixels[static_cast<size_t>(i)] = placeholder_colour_cell(i);
    return canvas;
  }
  const std::string name = fs::path(picture.path).filename().string();
  if (picture.sheet < 0) {
    Canvas canvas(picture.width, picture.height, 0xFF000000u);
    // The whole pictures with words: the game-over title, the help pop-ups, the manual pages
    // (Manual06_2 stands in for page 6), the trophies' pictures (their names) and the stage select's
    // stage pictures.
    const char* words = name == "GameOver.png"               ? frame_words(15, 0, 0)
                        : name.rfind("GameManual", 0) == 0 ? frame_words(46, 0, std::atoi(name.c_str() + 10))
                        : name.rfind("Manual", 0) == 0     ? frame_words(67, 0, std::atoi(name.c_str() + 6))
                        : name.rfind("Omake", 0) == 0      ? frame_words(45, 0, 2 * std::atoi(name.c_str() + 5))
                        : name.rfind("StageChara", 0) == 0
                            ? frame_words(9, picture.variant, std::atoi(name.c_str() + 10))
                                                           : nullptr;
    paint_whole_picture(&canvas, name, words);
    return canvas;
  }
  Canvas canvas(picture.width, picture.height, kPlaceholderGround);
  const bool opaque = file_extension(picture.path) == "jpg";
  const auto& frames = sheet_layouts().frames;
  const auto it = frames.find({picture.language, picture.sheet, picture.variant});
  if (it == frames.end()) return canvas;
  // Frames with words go last, on cleared ground: where a sheet's rectangles overlap (TitleCommon's
  // row labels lie under a larger frame), the words a screen shows must not be painted over.
  for (const bool worded : {false, true})
    for (const CutRect& r : it->second) {
      if ((frame_words(picture.sheet, picture.variant, r.frame) != nullptr) != worded) continue;
      if (worded && !opaque) {
        canvas.set_clip(r.x, r.y, r.w, r.h);
        canvas.fill_rect(r.x, r.y, r.w, r.h, kPlaceholderGround);
        canvas.set_clip(0, 0, canvas.width, canvas.height);
      }
      paint_frame(&canvas, {picture.sheet, picture.variant, r.frame, r.x, r.y, r.w, r.h, picture.language}, opaque);
    }
  return canvas;
}

// ---- files -----------------------------------------------------------------------------------

// One file of the set as the drawing makes it, with how much of its kind it holds, and how. Its kind
// is its format: a TGA holds its pixels whole, a PNG of green ground next to nothing per pixel.
int file_kind(const std::string& path) {
  static const std::vector<std::string> kinds = {"tga", "png", "jpg", "ogg", "csv"};
  return static_cast<int>(std::find(kinds.begin(), kinds.end(), file_extension(path)) - kinds.begin());
}

struct SetFile {
  DrawnFile drawn;
  std::function<bool(std::vector<uint8_t>*)> make;
};

std::vector<SetFile> set_files(const PlaceholderOptions& options) {
  std::vector<SetFile> files;
  for (const PlaceholderPicture& picture : placeholder_pictures(options))
    files.push_back({{picture.path, file_kind(picture.path), static_cast<double>(picture.width) * picture.height},
                     [picture](std::vector<uint8_t>* bytes) {
                       return encode_picture(picture.path, render_picture(picture), bytes);
                     }});
  for (const SoundFile& sound : sound_files(options.short_sounds))
    files.push_back({{sound.path, file_kind(sound.path), sound.tone.seconds},
                     [tone = sound.tone](std::vector<uint8_t>* bytes) { return encode_ogg_tone(tone, bytes); }});
  const auto table = [&files](const std::string& path, std::function<std::string()> text) {
    files.push_back({{path, file_kind(path), 1.0}, [text = std::move(text)](std::vector<uint8_t>* bytes) {
                       const std::string made = text();
                       bytes->assign(made.begin(), made.end());
                       return true;
                     }});
  };
  for (int area : kBossRoomAreas) {
    table(format_number("script/BlockPosition%02d_00.csv", area), [area] { return block_position_csv(area); });
    table(format_number("script/BlockColl%02d_00.csv", area), [] { return block_coll_csv(); });
  }
  for (int language : options.languages)
    for (int table_number = 0; table_number < kTalkTables; ++table_number)
      table(language_folder(language) + format_number("/csv/text%02d.csv", table_number),
            [language, table_number] { return talk_csv(language, table_number); });
  return files;
}

// The drawing so far: each file with its size once made, and where it ran out of room, if it did.
struct Drawing {
  std::vector<SetFile> files;
  std::string out_at;  // the file (or archive) that could not be written for want of room
  int out_error = 0;
};

std::vector<DrawnFile> drawn_files(const Drawing& drawing) {
  std::vector<DrawnFile> drawn;
  for (const SetFile& file : drawing.files) drawn.push_back(file.drawn);
  return drawn;
}

}  // namespace

uint32_t placeholder_colour_cell(int index) {
  const uint32_t r = static_cast<uint32_t>(index & 3) * 85;
  uint32_t g = static_cast<uint32_t>((index >> 2) & 3) * 85;
  const uint32_t b = static_cast<uint32_t>((index >> 4) & 3) * 85;
  if (r == 0 && g == 255 && b == 0) g = 254;  // pure green would be transparent
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

const std::vector<int>& placeholder_boss_room_areas() {
  static const std::vector<int> areas(std::begin(kBossRoomAreas), std::end(kBossRoomAreas));
  return areas;
}

std::vector<PlaceholderRoomBlock> placeholder_boss_room_blocks(int area) {
  std::vector<PlaceholderRoomBlock> out;
  for (const BlockRow& r : boss_room_blocks(area)) out.push_back({r.x, r.y, r.kind});
  return out;
}

std::vector<PlaceholderRoomSolid> placeholder_boss_room_solids() {
  std::vector<PlaceholderRoomSolid> out;
  for (const CollRow& r : kBossRoomColls) out.push_back({r.left, r.top, r.left + r.width, r.top + r.height});
  return out;
}

int placeholder_boss_room_tile(int area) {
  int w = 0, h = 0;
  return pick_tile_frame(tile_variant(area), false, &w, &h);
}

std::vector<TalkPageRow> placeholder_talk_pages(int language, int table) {
  std::vector<TalkPageRow> pages;
  if (table == 9 || table == 19) {
    // The epilogues: pages as their lines are written, in each language.
    pages = placeholder_epilogue_pages(language, table / 10);
  } else if (table >= 0 && table < kTalkTables) {
    // A boss conversation: the player's side and the other side in turn, one to three lines a page.
    const int count = 4 + table % 3;
    for (int p = 0; p < count; ++p) pages.push_back({p % 2, 1 + (p + table) % 3});
  }
  return pages;
}

std::vector<std::string> placeholder_top_folders(const PlaceholderOptions& options) {
  std::vector<std::string> tops;
  for (int language = 0; language < kLanguageCount; ++language)
    if (language == 0 || std::find(options.languages.begin(), options.languages.end(), language) != options.languages.end())
      tops.push_back(language_folder(language));
  tops.push_back("sound");
  tops.push_back("script");
  return tops;
}

std::vector<PlaceholderPicture> placeholder_pictures(const PlaceholderOptions& options) {
  std::vector<PlaceholderPicture> pictures;
  const auto& sizes = sheet_layouts().sizes;
  for (int language = 0; language < kLanguageCount; ++language) {
    const bool wanted = std::find(options.languages.begin(), options.languages.end(), language) != options.languages.end();
    for (const PictureRow& row : kPictures) {
      if (!(row.folder00_only ? language == 0 : wanted)) continue;
      const int first = row.first < 0 ? 0 : row.first, last = row.first < 0 ? 0 : row.last;
      for (int n = first; n <= last; ++n) {
        if (n == row.skip) continue;
        PlaceholderPicture p;
        p.path = language_folder(language) + "/img/" + (row.first < 0 ? std::string(row.name) : format_number(row.name, n));
        p.language = language;
        p.sheet = row.sheet;
        p.variant = row.variant < 0 ? n : row.variant;
        p.width = row.width;
        p.height = row.height;
        if (row.sheet >= 0 && row.sheet != kColourSheet) {
          const auto it = sizes.find({row.sheet, p.variant});
          p.width = it == sizes.end() ? 8 : std::max(it->second.first, 1);
          p.height = it == sizes.end() ? 8 : std::max(it->second.second, 1);
        }
        pictures.push_back(p);
      }
    }
  }
  return pictures;
}

std::vector<uint32_t> placeholder_picture_pixels(const PlaceholderPicture& picture) {
  return render_picture(picture).pixels;
}

std::vector<std::string> placeholder_file_paths(const PlaceholderOptions& options) {
  std::vector<std::string> paths;
  for (const SetFile& file : set_files(options)) paths.push_back(file.drawn.path);
  return paths;
}

namespace {
bool write_set(const fs::path& dir, int root, const PlaceholderOptions& options, PlaceholderSummary* summary,
               Drawing* drawing, std::string* error);
}  // namespace

bool build_placeholder_data(const std::string& dir_name, const PlaceholderOptions& options,
                            PlaceholderSummary* summary_out, std::string* error_out) {
  std::string scratch_error;
  std::string* error = error_out ? error_out : &scratch_error;
  PlaceholderSummary scratch_summary;
  PlaceholderSummary* summary = summary_out ? summary_out : &scratch_summary;
  *summary = {};
  for (int language : options.languages) {
    if (language < 0 || language >= kLanguageCount) {
      *error = "language " + std::to_string(language) + " is not 0, 1 or 2";
      return false;
    }
  }
  if (std::find(options.languages.begin(), options.languages.end(), 0) == options.languages.end()) {
    *error = "language 0 is needed: every other language falls back to it";
    return false;
  }

  // The old set stays as it is until the new one is whole beside it, so a build that fails (a full
  // disk, say) leaves a set the game plays. However the build ends early, returning or throwing,
  // set removes what it made on the way out.
  SetBuild set;
  std::string notice;
  const bool opened = set.open(dir_name, &notice, error);
  if (!notice.empty() && options.notice) options.notice(notice);
  // A first build marks the folder at once, so a build killed outright leaves one the next takes for
  // a set; an earlier set's marker, with what it records, stays until the swap rewrites it. Either
  // way the marker is no file of the set's count.
  // Every language's parts may stand in the set, built this time or not, and each may have to go.
  PlaceholderOptions all = options;
  all.languages = {0, 1, 2};
  const std::vector<std::string> tops = placeholder_top_folders(all);
  // An old part the swap could not move out is found before minutes of drawing, and again as the
  // swap begins.
  Drawing drawing;
  if (!opened || !set.mark(error) || !set.make_build_folder(error) ||
      !old_parts_replaceable(set.root(), dir_name, tops, error, set.build()) ||
      !write_set(fs::path(dir_name) / set.build_name(), set.build(), options, summary, &drawing, error)) {
    set.clean_up();
    // The file is named as the new set would hold it: the build folder it was written in is gone.
    if (drawing.out_error != 0)
      *error = out_of_room_words(dir_name, drawing.out_at, drawing.out_error, set.first(), set.left_line().empty(),
                                 room_needed(drawn_files(drawing), !options.loose, [&](size_t i) {
                                   std::vector<uint8_t> bytes;
                                   return drawing.files[i].make(&bytes) ? static_cast<int64_t>(bytes.size()) : -1;
                                 }));
    if (!set.left_line().empty() && options.notice) options.notice(set.left_line());
    return false;
  }
  std::vector<std::string> parts;
  for (const std::string& top : placeholder_top_folders(options)) parts.push_back(options.loose ? top : top + ".qvk");
  std::vector<std::string> kept;
  // A stop seen now comes before the swap; once the swap has begun it runs to its end.
  if (stop_seen(error)) return false;
  const bool swapped = set.swap_in(tops, parts, &kept, error);
  summary->kept = kept;
  if (!swapped) set.clean_up();
  // What was kept and where, what the build could not record, and what it could not clean up.
  for (const std::string& line : {set.kept_line(kept, parts), swapped ? set.unrecorded_line() : "", set.left_line()})
    if (!line.empty() && options.notice) options.notice(line);
  return swapped;
}

namespace {

bool write_set(const fs::path& dir, int root, const PlaceholderOptions& options, PlaceholderSummary* summary,
               Drawing* drawing, std::string* error) {
  drawing->files = set_files(options);
  int error_no = 0;
  const auto ran_out = [&](const std::string& path) {
    if (out_of_room(error_no)) {
      drawing->out_at = path;
      drawing->out_error = error_no;
    }
    return false;
  };
  std::vector<uint8_t> bytes;
  for (SetFile& file : drawing->files) {
    bytes.clear();
    if (!file.make(&bytes)) {
      *error = "cannot encode " + file.drawn.path;
      return false;
    }
    file.drawn.size = static_cast<int64_t>(bytes.size());
    if (!write_file(root, file.drawn.path, bytes.data(), bytes.size(), summary, error, &error_no))
      return ran_out(file.drawn.path);
  }
  if (!options.loose)
    for (const std::string& top : placeholder_top_folders(options))
      if (!pack_top_folder(dir, root, top, error, &error_no)) return ran_out(top + ".qvk");
  return true;
}

}  // namespace

TileUse placeholder_tile_use(int sheet, int variant, int x, int y) {
  static const std::map<std::pair<int, int>, PictureUse> pictures = measure_tile_pictures();
  const auto it = pictures.find({sheet, variant});
  if (it == pictures.end() || x < 0 || y < 0 || x >= it->second.width || y >= it->second.height)
    return TileUse::kUnused;
  return it->second.use[static_cast<size_t>(y) * it->second.width + x];
}

bool placeholder_frame_size(int language, int sheet, int variant, int frame, int* w, int* h) {
  const auto& frames = sheet_layouts().frames;
  const auto it = frames.find({language, sheet, variant});
  if (it == frames.end()) return false;
  for (const CutRect& r : it->second)
    if (r.frame == frame) {
      *w = r.w;
      *h = r.h;
      return true;
    }
  return false;
}
