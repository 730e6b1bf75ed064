// The placeholder data set, read back the way the game reads it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "archive/archive.h"
#include "placeholder_fixture.h"
#include "platform/platform.h"
#include "resources/sprite_tables.h"
#include "tools/frame_dump.h"
#include "tools/layout_dump.h"
#include "tools/placeholder_data.h"
#include "tools/placeholder_words.h"

namespace {

namespace fs = std::filesystem;

PlaceholderOptions all_languages() {
  PlaceholderOptions options;
  options.short_sounds = true;
  return options;
}

// The shared set linked into the working folder, with a headless library reading its archives with
// the game's settings; whatever the library writes stays in the test's own folder.
std::string enter_shared_set() {
  const std::string dir = placeholder_fixture::shared_set();
  placeholder_fixture::link_shared_set(".");
  SetUseArchiveFlag(1);
  SetArchiveExtension("qvk");
  SetArchiveKeyString("KVBTRLOHQ");
  SetHeadlessMode(1);
  InitGameLibrary();
  SetBlendMode(kBlendNone, 0);
  ResetClipRect();
  return dir;
}

// A cut as the generic cut asks for it: table values scaled by the sheet's factor, then truncated.
struct Cut {
  int frame, x, y, w, h;
};

std::map<std::tuple<int, int, int>, std::vector<Cut>> cuts_by_picture() {
  std::map<std::tuple<int, int, int>, std::vector<Cut>> cuts;
  for (const FrameDumpRow& r : collect_frame_rows()) {
    const float k = sheet_scale_factor(r.sheet);
    const float x = r.x * k, y = r.y * k, w = r.w * k, h = r.h * k;
    cuts[{r.language, r.sheet, r.variant}].push_back({r.frame, int(x), int(y), int(w), int(h)});
  }
  return cuts;
}

uint32_t pixel_of(int picture, int x, int y) {
  const int one = CreateSubImage(x, y, 1, 1, picture);
  DrawBox(0, 0, 4, 4, PackColor(255, 0, 255), 1);
  DrawImage(0, 0, one, 0);
  DeleteImage(one);
  return HeadlessBackBuffer()[0];
}

TEST(PlaceholderSet, HoldsEveryFileOfItsCatalogueInArchives) {
  const std::string dir = enter_shared_set();
  for (const std::string& top : placeholder_top_folders(placeholder_fixture::shared_options())) {
    EXPECT_TRUE(fs::is_regular_file(fs::path(dir) / (top + ".qvk"))) << top;
    EXPECT_FALSE(fs::exists(fs::path(dir) / top)) << "loose folder " << top << " left behind";
  }
  for (const std::string& path : placeholder_file_paths(placeholder_fixture::shared_options())) {
    const StreamId file = g_stream_functions.open(path.c_str(), 0, 0, 0);
    EXPECT_NE(file, 0u) << path;
    if (file != 0) {
      uint8_t first = 0;
      EXPECT_EQ(g_stream_functions.read(&first, 1, 1, file), 1u) << path;
      g_stream_functions.close(file);
    }
  }
  // Every frame table of the game has its picture in every language.
  std::set<std::tuple<int, int, int>> pictures;
  for (const PlaceholderPicture& p : placeholder_pictures(all_languages()))
    for (int s : p.sheet == 10 ? std::vector<int>{10, 18, 39, 44} : std::vector<int>{p.sheet})
      for (int language : p.path.rfind("00/img/color", 0) == 0 ? std::vector<int>{0, 1, 2} : std::vector<int>{p.language})
        pictures.insert({language, s, p.variant});
  for (const FrameTableEntry& table : all_frame_tables())
    for (int language = 0; language < 3; ++language)
      EXPECT_TRUE(pictures.count({language, table.sheet, table.variant}))
          << "sheet " << table.sheet << " variant " << table.variant << " language " << language;
}

TEST(PlaceholderSet, EveryFrameLiesInsideItsPicture) {
  enter_shared_set();
  const auto cuts = cuts_by_picture();
  std::map<std::pair<int, int>, std::pair<int, int>> loaded;  // (sheet, variant) -> size of language 0's file
  for (const PlaceholderPicture& p : placeholder_pictures(placeholder_fixture::shared_options())) {
    if (p.sheet < 0 || p.language != 0) continue;
    const int handle = LoadImageFile(p.path.c_str(), 0);
    ASSERT_GT(handle, 0) << p.path;
    int w = 0, h = 0;
    GetGraphSize(handle, &w, &h);
    EXPECT_EQ(w, p.width) << p.path;
    EXPECT_EQ(h, p.height) << p.path;
    loaded[{p.sheet, p.variant}] = {w, h};
    DeleteImage(handle);
  }
  // Every language's cuts fit the picture (the files of a sheet have one size in every language).
  int outside = 0;
  for (const auto& [key, list] : cuts) {
    const auto [language, sheet, variant] = key;
    const auto it = loaded.find({sheet == 18 || sheet == 39 || sheet == 44 ? 10 : sheet, variant});
    ASSERT_NE(it, loaded.end()) << "sheet " << sheet << " variant " << variant;
    for (const Cut& c : list) {
      if (c.x < 0 || c.y < 0) {
        ++outside;  // a rectangle reaching left of the picture cuts nothing in any picture
        continue;
      }
      EXPECT_LE(c.x + c.w, it->second.first) << "language " << language << " sheet " << sheet << " frame " << c.frame;
      EXPECT_LE(c.y + c.h, it->second.second) << "language " << language << " sheet " << sheet << " frame " << c.frame;
    }
  }
  EXPECT_EQ(outside, 3);  // tile frame 40 of the last stage, in each language
}

// The pixels of one frame of a language-0 picture as the set draws it.
struct FramePixels {
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * w + x]; }
  size_t count(uint32_t colour) const { return size_t(std::count(pixels.begin(), pixels.end(), colour)); }
  std::set<uint32_t> colours() const { return {pixels.begin(), pixels.end()}; }
};

FramePixels frame_pixels(int sheet, int variant, int frame) {
  static const auto cuts = cuts_by_picture();
  FramePixels out;
  for (const PlaceholderPicture& p : placeholder_pictures(placeholder_fixture::shared_options())) {
    if (p.language != 0 || p.sheet != sheet || p.variant != variant) continue;
    const std::vector<uint32_t> all = placeholder_picture_pixels(p);
    for (const Cut& c : cuts.at({0, sheet, variant})) {
      if (c.frame != frame) continue;
      out.w = c.w;
      out.h = c.h;
      for (int y = c.y; y < c.y + c.h; ++y)
        for (int x = c.x; x < c.x + c.w; ++x) out.pixels.push_back(all[size_t(y) * p.width + x]);
    }
  }
  return out;
}

uint32_t channel(uint32_t c, int shift) { return (c >> shift) & 255; }

// The mean colour of the painted (not green) pixels.
uint32_t mean_colour(const FramePixels& f) {
  uint64_t sum[3] = {}, n = 0;
  for (uint32_t c : f.pixels) {
    if (c == kPlaceholderGround) continue;
    for (int i = 0; i < 3; ++i) sum[i] += channel(c, 16 - 8 * i);
    ++n;
  }
  if (n == 0) return 0;
  return uint32_t(sum[0] / n) << 16 | uint32_t(sum[1] / n) << 8 | uint32_t(sum[2] / n);
}

TEST(PlaceholderSet, FramesShowTheirWordsDigitsAndRoles) {
  // Words: white letters with a dark edge on the transparent ground, not a box.
  const FramePixels words = frame_pixels(11, 0, 0);
  ASSERT_NE(frame_words(11, 0, 0), nullptr);
  EXPECT_GT(words.count(0xFFFFFFFFu), 20u);
  EXPECT_GT(words.count(kPlaceholderGround), words.pixels.size() / 3);
  // Digits: ten different pictures, each of ink and ground.
  std::set<std::vector<uint32_t>> digits;
  for (int d = 0; d <= 9; ++d) {
    const FramePixels digit = frame_pixels(28, 0, d);
    EXPECT_GT(digit.count(0xFFFFFFFFu), 0u) << d;
    digits.insert(digit.pixels);
  }
  EXPECT_EQ(digits.size(), 10u);
  // A frame with no stated meaning: a box with a small label.
  ASSERT_EQ(frame_words(17, 0, 1), nullptr);
  EXPECT_GE(frame_pixels(17, 0, 1).colours().size(), 2u);

  // The two characters in their own colours.
  const FramePixels c0 = frame_pixels(20, 0, 0), c1 = frame_pixels(20, 1, 0);
  EXPECT_GT(channel(mean_colour(c0), 0), channel(mean_colour(c0), 16));  // blue
  EXPECT_GT(channel(mean_colour(c1), 8), channel(mean_colour(c1), 16));  // green
  // A stage object is warm: more red than blue; a tile is solid, no transparent pixel in it.
  const uint32_t enemy = mean_colour(frame_pixels(22, 1, 128));
  EXPECT_GT(channel(enemy, 16), channel(enemy, 0));
  const FramePixels tile = frame_pixels(2, 0, 7);
  EXPECT_EQ(tile.count(kPlaceholderGround), 0u);
  // Side arrow 16 points left from just left of its frame's middle: a column nearer the tip has fewer
  // solid rows (the lens round it is see-through), and the frame's outer quarters stay clear for the
  // values the game draws there.
  const FramePixels arrow = frame_pixels(42, 0, 16);
  auto painted_rows = [&](int x, bool solid) {
    int n = 0;
    for (int y = 0; y < arrow.h; ++y)
      n += arrow.at(x, y) != kPlaceholderGround && (!solid || arrow.at(x, y) >> 24 == 255);
    return n;
  };
  EXPECT_LT(painted_rows(arrow.w * 3 / 8, true), painted_rows(arrow.w * 15 / 32, true));
  EXPECT_EQ(painted_rows(arrow.w / 8, false), 0);
  EXPECT_EQ(painted_rows(arrow.w * 3 / 4, false), 0);
}

// Ground, walls and platforms stand out from the scenery behind them: over the built-in layouts,
// blocks laid inside collision rectangles are drawn brighter than blocks laid clear of them, and
// a switch block looks solid only in the frame it shows while its rectangle is solid.
TEST(PlaceholderSet, BlockTilesShowWhereTheGroundIs) {
  std::map<int, std::vector<std::array<float, 4>>> solids;
  std::map<int, std::vector<std::tuple<float, float, int>>> blocks;
  for (const LayoutDumpRow& row : collect_layout_rows()) {
    float a, b, c, d;
    int e;
    if (std::strcmp(row.table, "blocks") == 0 && std::sscanf(row.fields.c_str(), "%f,%f,%d", &a, &b, &e) == 3)
      blocks[row.area].push_back({a, b, e});
    else if (std::strcmp(row.table, "coll") == 0 &&
             std::sscanf(row.fields.c_str(), "%f,%f,%f,%f,%d", &a, &b, &c, &d, &e) == 5)
      solids[row.area].push_back({a, b, c, d});
  }
  std::map<std::pair<int, int>, FrameDumpRow> records;
  for (const FrameDumpRow& r : collect_frame_rows())
    if (r.language == 0 && r.sheet == 2) records[{r.variant, r.frame}] = r;
  auto luminance = [](uint32_t c) { return (299 * channel(c, 16) + 587 * channel(c, 8) + 114 * channel(c, 0)) / 1000.0; };
  auto inside = [&](int area, float x, float y) {
    for (const auto& s : solids[area])
      if (x >= s[0] && x < s[2] && y >= s[1] && y < s[3]) return true;
    return false;
  };

  double sum[2] = {}, count[2] = {};
  std::map<std::pair<int, int>, double> frame_luminance;
  for (int area = 0; area <= 12; area += 2) {
    const int variant = area / 2;
    for (const auto& [x, y, kind] : blocks[area]) {
      const FrameDumpRow& r = records.at({variant, kind});
      const float left = x + r.offset_x, top = y + r.offset_y, right = left + r.w - 1, bottom = top + r.h - 1;
      const int corners = inside(area, left, top) + inside(area, right, top) + inside(area, left, bottom) +
                          inside(area, right, bottom);
      if (corners != 0 && corners != 4) continue;
      auto [at, fresh] = frame_luminance.try_emplace({variant, kind}, 0.0);
      if (fresh) {
        const FramePixels f = frame_pixels(2, variant, kind);
        for (uint32_t c : f.pixels) at->second += luminance(c) / double(f.pixels.size());
      }
      sum[corners == 4] += at->second;
      count[corners == 4] += 1;
    }
  }
  ASSERT_GT(count[0], 100);
  ASSERT_GT(count[1], 1000);
  // A frame laid both ways is drawn as most of its blocks lie, so the means are not wholly apart.
  EXPECT_GT(sum[1] / count[1], 1.3 * sum[0] / count[0]);

  for (const auto& [variant, solid, ignored] : {std::tuple{2, 69, 68}, {2, 75, 74}, {6, 101, 100}, {6, 201, 200}}) {
    EXPECT_EQ(frame_pixels(2, variant, solid).count(kPlaceholderGround), 0u) << solid;
    const FramePixels off = frame_pixels(2, variant, ignored);
    EXPECT_GT(off.count(kPlaceholderGround), off.pixels.size() * 3 / 4) << ignored;
  }
}

TEST(PlaceholderSet, ColourCellsReadBack) {
  enter_shared_set();
  // The colour cells: 64 different colours, none of them the transparent green.
  const int cells = LoadImageFile("00/img/color.tga", 0);
  std::set<uint32_t> colours;
  for (int i = 0; i < 64; ++i) {
    const uint32_t got = pixel_of(cells, i % 8, i / 8);
    EXPECT_EQ(got, placeholder_colour_cell(i));
    EXPECT_NE(got, kPlaceholderGround);
    colours.insert(got);
  }
  EXPECT_EQ(colours.size(), 64u);
}

TEST(PlaceholderSet, EverySoundLoads) {
  enter_shared_set();
  int sounds = 0;
  for (const std::string& path : placeholder_file_paths(placeholder_fixture::shared_options())) {
    if (path.rfind("sound/", 0) != 0) continue;
    const int handle = LoadSoundFile(path.c_str(), 1, -1);
    EXPECT_GT(handle, 0) << path;
    DeleteSound(handle);
    ++sounds;
  }
  EXPECT_EQ(sounds, 23 + 64 + 8 + 18 * 24);
}

// A second build gives the same bytes: nothing depends on the time, the order of a folder listing or
// the languages built beside; nor on what stood by the marker's name, nor on an old set in the folder,
// whose parts, on no build's record, are left as they stand, of the build's own form and name too.
TEST(PlaceholderBuild, IsRepeatable) {
  const fs::path shared = placeholder_fixture::shared_set();
  const fs::path dir = fs::temp_directory_path() / ("qm_placeholder_again_" + std::to_string(::getpid()));
  PlaceholderOptions options = placeholder_fixture::shared_options();
  options.languages = {0};
  // The set's marker, a link to a file outside, is made afresh and never written through.
  const fs::path outside = dir.string() + "-outside";
  std::ofstream(outside) << "kept";
  fs::create_directories(dir);
  fs::create_symlink(outside, dir / ".placeholder-data");
  // An old set of both forms, and of a language this build leaves out.
  for (const char* old : {"00/csv/text00.csv", "01/csv/text00.csv", "sound/se00.ogg", "script/a.csv"}) {
    fs::create_directories((dir / old).parent_path());
    std::ofstream(dir / old) << "old";
  }
  for (const char* old : {"02.qvk", "script.qvk"}) std::ofstream(dir / old) << "old";
  std::string error;
  ASSERT_TRUE(build_placeholder_data(dir.string(), options, nullptr, &error)) << error;
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / ".placeholder-data")));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".placeholder-data", "00", "00.qvk", "01", "02.qvk", "script",
                                              "script.qvk", "sound", "sound.qvk"}));
  EXPECT_EQ(fs::file_size(outside), 4u);
  fs::remove(outside);
  auto bytes = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  for (const char* archive : {"00.qvk", "sound.qvk"}) {
    const std::string again = bytes(dir / archive);
    EXPECT_FALSE(again.empty()) << archive;
    EXPECT_TRUE(again == bytes(shared / archive)) << archive;
  }
  EXPECT_EQ(bytes(dir / "script.qvk"), "old");
  fs::remove_all(dir);
}

TEST(PlaceholderBuild, LeavesAFolderOfOtherFilesAlone) {
  const fs::path dir = fs::temp_directory_path() / ("qm_placeholder_" + std::to_string(::getpid()));
  fs::create_directories(dir / "00");
  std::ofstream(dir / "00" / "mine.txt") << "keep";
  std::string error;
  EXPECT_FALSE(build_placeholder_data(dir.string(), placeholder_fixture::shared_options(), nullptr, &error));
  EXPECT_NE(error.find("neither empty"), std::string::npos) << error;
  EXPECT_TRUE(fs::exists(dir / "00" / "mine.txt"));
  fs::remove_all(dir);
}

}  // namespace
