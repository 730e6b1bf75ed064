// The placeholder data set, read back the way the game reads it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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
#include "tools/placeholder_data.h"

namespace {

namespace fs = std::filesystem;

PlaceholderOptions all_languages() {
  PlaceholderOptions options;
  options.short_sounds = true;
  return options;
}

// The shared set as the working folder, with a headless library reading its archives with the
// game's settings.
std::string enter_shared_set() {
  const std::string dir = placeholder_fixture::shared_set();
  fs::current_path(dir);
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

// The first frame of a picture whose box is large enough for a clean centre and whose centre no
// later frame paints over.
const Cut* clean_frame(const std::vector<Cut>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    const Cut& c = list[i];
    if (c.w < 16 || c.h < 16) continue;
    const int cx = c.x + c.w / 2, cy = c.y + c.h / 2;
    bool covered = false;
    for (size_t j = i + 1; j < list.size(); ++j) {
      const Cut& o = list[j];
      covered |= cx >= o.x && cx < o.x + o.w && cy >= o.y && cy < o.y + o.h;
    }
    if (!covered) return &c;
  }
  return nullptr;
}

TEST(PlaceholderSet, FramesAreColouredBoxesOnGreenGround) {
  enter_shared_set();
  const auto cuts = cuts_by_picture();
  struct Case {
    const char* path;
    int sheet, variant;
    int tolerance;  // JPEG is lossy
    bool ground;    // has uncovered ground
  };
  const Case cases[] = {
      {"00/img/ui00.png", 27, 0, 0, true},          // hi-res sheet, table x3
      {"00/img/Block00.tga", 2, 0, 0, true},        // pixel art
      {"00/img/ExpText.png", 38, 0, 0, false},      // table x2, strips cover it all
      {"00/img/TalkText00.jpg", 32, 0, 12, false},  // screen pixels, strips cover it all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const int picture = LoadImageFile(c.path, 0);
    ASSERT_GT(picture, 0);
    const std::vector<Cut>& list = cuts.at({0, c.sheet, c.variant});
    const Cut* frame = clean_frame(list);
    ASSERT_NE(frame, nullptr);
    const uint32_t want = placeholder_frame_colour(c.sheet, c.variant, frame->frame);
    const uint32_t centre = pixel_of(picture, frame->x + frame->w / 2, frame->y + frame->h / 2);
    for (int shift : {16, 8, 0})
      EXPECT_NEAR(int((centre >> shift) & 255), int((want >> shift) & 255), c.tolerance) << "frame " << frame->frame;
    // The border is darker than the box.
    const uint32_t edge = pixel_of(picture, frame->x + frame->w / 2, frame->y);
    EXPECT_LT((edge >> 8) & 255, (centre >> 8) & 255);
    if (!c.ground) continue;
    int w = 0, h = 0;
    GetGraphSize(picture, &w, &h);
    std::vector<uint8_t> covered(size_t(w) * h);
    for (const Cut& cut : list)
      for (int y = cut.y; y < cut.y + cut.h; ++y)
        std::fill_n(covered.begin() + ptrdiff_t(y) * w + cut.x, cut.w, 1);
    const auto free = std::find(covered.begin(), covered.end(), 0);
    ASSERT_NE(free, covered.end());
    const int at = int(free - covered.begin());
    EXPECT_EQ(pixel_of(picture, at % w, at / w), kPlaceholderGround);
  }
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
// the languages built beside.
TEST(PlaceholderBuild, IsRepeatable) {
  const fs::path shared = placeholder_fixture::shared_set();
  const fs::path dir = fs::temp_directory_path() / ("qm_placeholder_again_" + std::to_string(::getpid()));
  PlaceholderOptions options = placeholder_fixture::shared_options();
  options.languages = {0};
  std::string error;
  ASSERT_TRUE(build_placeholder_data(dir.string(), options, nullptr, &error)) << error;
  auto bytes = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  for (const char* archive : {"00.qvk", "sound.qvk", "script.qvk"}) {
    const std::string again = bytes(dir / archive);
    EXPECT_FALSE(again.empty()) << archive;
    EXPECT_TRUE(again == bytes(shared / archive)) << archive;
  }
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
