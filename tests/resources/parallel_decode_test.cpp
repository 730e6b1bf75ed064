// Pictures decoded ahead on worker threads: the loading groups give the same handles, cuts, records
// and pixels as loads one by one; handles follow the order of the loads; failures stay failures;
// identical files share their pixels; no worker thread outlives its batch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include "platform/internal.h"
#include "platform/picture_fixture.h"
#include "platform/platform.h"
#include "resources/loaders.h"
#include "resources/sprite_tables.h"

namespace {

namespace fs = std::filesystem;

// A picture of its own for every seed: 4 x 4 blocks, one corner pure green (the usual colour key).
std::vector<uint32_t> pattern(int w, int h, uint32_t seed) {
  std::vector<uint32_t> pixels(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t v = (uint32_t(x / 4) * 73u + uint32_t(y / 4) * 151u + seed * 2654435761u) >> 3;
      pixels[size_t(y) * w + x] = 0xFF000000u | (v & 0xFFFFFFu);
    }
  pixels[0] = fixture::kGreen;
  return pixels;
}

void write_picture(const std::string& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  fixture::write_bytes(path, bytes);
}

uint64_t pixel_digest(const plat::Picture& pic) {
  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < pic.h; ++y)
    for (int x = 0; x < pic.w; ++x) {
      h ^= pic.store->pixels[size_t(pic.y + y) * pic.store->width + pic.x + x];
      h *= 1099511628211ull;
    }
  return h;
}

// Everything the game can see of a run: per frame slot the handle (as an offset from the run's
// first handle, so two runs compare), its rectangle and pixels, and the frame record.
using Slot = std::tuple<int, int, int, int, int, int, int, uint64_t, int, int, int, int>;
std::vector<Slot> snapshot(int base) {
  std::vector<Slot> slots;
  for (int language = 0; language < kLanguageCount; ++language)
    for (int variant = 0; variant < kVariantCount; ++variant)
      for (int sheet = 0; sheet < kSheetCount; ++sheet)
        for (int frame = 0; frame < kFrameCount; ++frame) {
          const int handle = get_sprite_handle(language, variant, sheet, frame);
          const SpriteFrame& record = get_sprite_frame(language, variant, sheet, frame);
          if (handle == 0 && record.w == 0 && record.h == 0) continue;
          const plat::Picture* pic = plat::find_picture(handle);
          slots.emplace_back(language, variant, sheet, frame, handle > 0 ? handle - base : handle, pic ? pic->w : -1,
                             pic ? pic->h : -1, pic ? pixel_digest(*pic) : 0, record.w, record.h, record.wait,
                             record.next);
        }
  return slots;
}

void release_everything() {
  for (int language = 0; language < kLanguageCount; ++language)
    for (int variant = 0; variant < kVariantCount; ++variant)
      for (int sheet = 0; sheet < kSheetCount; ++sheet)
        for (int frame = 0; frame < kFrameCount; ++frame) {
          const int handle = get_sprite_handle(language, variant, sheet, frame);
          if (handle > 0) DeleteImage(handle);
        }
  release_sheet_sources(0, kSheetCount - 1);
  reset_sprite_tables();
}

// Whether some frame of (language, variant, sheet) holds a picture, or holds the -1 of a failed load.
bool any_handle(int language, int variant, int sheet, bool failed) {
  for (int frame = 0; frame < kFrameCount; ++frame) {
    const int handle = get_sprite_handle(language, variant, sheet, frame);
    if (failed ? handle == -1 : handle > 0) return true;
  }
  return false;
}

int count_threads() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++n;
  return n;
}

int load_plainly(const char* path, int flags) { return LoadImageFile(path, flags); }

class ParallelDecode : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fixture::temp_dir();
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    fixture::start_headless();
    plat::set_picture_workers(4);  // several workers even on a machine of two cores
    reset_sprite_tables();
    g_language = 0;
  }
  void TearDown() override {
    EndPictureBatch();
    g_load_image_file = LoadImageFile;
    release_everything();
    plat::set_picture_workers(0);
    SetColorKey(-1, -1, -1);
  }
  std::string dir_;
};

// A small data folder for the front-end pictures, stage portraits, colour cells and stage-decide
// sheets: language 1 repeats language 0's files byte for byte, language 2 has files of its own,
// one file is missing and one is cut short.
void write_data_folder() {
  uint32_t seed = 1;
  for (int language = 0; language < kLanguageCount; ++language) {
    char folder[16];
    std::snprintf(folder, sizeof folder, "%02d/img/", language);
    const uint32_t base = language == 1 ? 1 : seed;
    for (int n = 0; n <= 8; ++n) {
      char name[64];
      std::snprintf(name, sizeof name, "StageDecide%02d.png", n);
      if (language == 2 && n == 3) continue;  // missing
      std::vector<uint8_t> bytes = fixture::png_bytes(96, 40, pattern(96, 40, base + n));
      if (language == 1 && n == 5) bytes.resize(bytes.size() / 2);  // damaged
      write_picture(std::string(folder) + name, bytes);
    }
    const char* const names[] = {"TitleLogo.jpg", "TitleLogo2.jpg", "bg00.jpg", "bg07.jpg", "Omake04.jpg"};
    for (uint32_t k = 0; k < 5; ++k)
      write_picture(std::string(folder) + names[k], fixture::jpeg_bytes(32, 24, pattern(32, 24, base + 20 + k)));
    seed += 100;
  }
  write_picture("00/img/color.tga", fixture::tga_bytes(8, 8, pattern(8, 8, 7)));
  for (int n = 0; n <= 8; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "00/img/StageChara%02d.png", n);
    write_picture(name, fixture::png_bytes(20, 30, pattern(20, 30, 300 + n)));
  }
}

std::vector<Slot> run_groups(int* first_handle) {
  const std::vector<uint32_t> one = {fixture::kRed};
  const std::string marker = fixture::temp_path("marker.png");
  fixture::write_bytes(marker, fixture::png_bytes(1, 1, one));
  *first_handle = LoadImageFile(marker.c_str(), 0);
  for (int frame : {34, 35, 37, 39}) run_loading_schedule(frame);
  return snapshot(*first_handle);
}

TEST_F(ParallelDecode, LoadingGroupsGiveWhatLoadsOneByOneGive) {
  write_data_folder();
  SetColorKey(0, 255, 0);
  int first = 0;
  g_load_image_file = load_plainly;  // any stand-in for the loader keeps the loads one by one
  const std::vector<Slot> serial = run_groups(&first);
  g_load_image_file = LoadImageFile;
  release_everything();
  ASSERT_FALSE(serial.empty());

  const int threads = count_threads();
  int first_parallel = 0;
  const std::vector<Slot> parallel = run_groups(&first_parallel);
  EXPECT_EQ(count_threads(), threads) << "every worker is joined at the end of its group";
  EXPECT_EQ(parallel, serial);

  // The failures stay failures: a missing and a damaged picture leave -1 and cut nothing.
  for (auto [language, variant] : {std::pair{2, 3}, std::pair{1, 5}}) {
    EXPECT_FALSE(any_handle(language, variant, 12, false)) << language << " " << variant;
    EXPECT_TRUE(any_handle(language, variant, 12, true)) << language << " " << variant;
  }
  EXPECT_TRUE(any_handle(1, 4, 12, false));
  EXPECT_GT(get_sprite_handle(2, 0, 6, 0), 0);
  EXPECT_EQ(get_sprite_handle(2, 0, 47, 0), -1);
  EXPECT_GT(get_sprite_handle(2, 0, 47, 4), 0);
  // Language 1's files repeat language 0's, so its pictures share language 0's pixels.
  const plat::Picture* p0 = plat::find_picture(get_sprite_handle(0, 0, 0, 0));
  const plat::Picture* p1 = plat::find_picture(get_sprite_handle(1, 0, 0, 0));
  const plat::Picture* p2 = plat::find_picture(get_sprite_handle(2, 0, 0, 0));
  ASSERT_TRUE(p0 && p1 && p2);
  EXPECT_EQ(p0->store, p1->store);
  EXPECT_NE(p0->store, p2->store);
}

TEST_F(ParallelDecode, HandlesFollowTheOrderOfTheLoadsNotOfTheList) {
  std::vector<std::string> paths;
  for (int i = 0; i < 6; ++i) {
    paths.push_back(fixture::temp_path("order" + std::to_string(i) + ".png"));
    fixture::write_bytes(paths.back(), fixture::png_bytes(16, 8 + i, pattern(16, 8 + i, 40 + i)));
  }
  std::vector<const char*> list;
  for (const std::string& p : paths) list.push_back(p.c_str());
  list.push_back(list[2]);  // the same path twice
  ASSERT_EQ(BeginPictureBatch(list.data(), list.size()), 0);
  EXPECT_EQ(BeginPictureBatch(list.data(), list.size()), -1) << "one batch at a time";

  // Asked for out of order, one twice, one never, plus a picture the list does not hold.
  const std::string outside = fixture::temp_path("outside.png");
  fixture::write_bytes(outside, fixture::png_bytes(5, 5, pattern(5, 5, 99)));
  const int order[] = {4, 0, 2, -1, 2, 1, 5};
  std::vector<int> handles;
  for (int i : order) handles.push_back(LoadImageFile(i < 0 ? outside.c_str() : paths[size_t(i)].c_str(), 0));
  EXPECT_EQ(EndPictureBatch(), 0);
  for (size_t k = 1; k < handles.size(); ++k) EXPECT_EQ(handles[k], handles[k - 1] + 1) << k;
  for (size_t k = 0; k < handles.size(); ++k) {
    int w = 0, h = 0;
    ASSERT_EQ(GetGraphSize(handles[k], &w, &h), 0);
    EXPECT_EQ(w, order[k] < 0 ? 5 : 16);
    EXPECT_EQ(h, order[k] < 0 ? 5 : 8 + order[k]);
  }
  // Each picture holds its own file's pixels, as a plain load after the batch shows.
  for (size_t k = 0; k < handles.size(); ++k) {
    const plat::Picture* taken = plat::find_picture(handles[k]);
    const int again = LoadImageFile(order[k] < 0 ? outside.c_str() : paths[size_t(order[k])].c_str(), 0);
    ASSERT_TRUE(taken && plat::find_picture(again));
    EXPECT_EQ(pixel_digest(*taken), pixel_digest(*plat::find_picture(again)));
  }
}

TEST_F(ParallelDecode, FailuresAndTheColourKeyAreThoseOfTheLoadItself) {
  const std::vector<uint32_t> pixels = pattern(12, 6, 5);
  const std::string good = fixture::temp_path("good.png"), key_me = fixture::temp_path("key_me.png"),
                    missing = fixture::temp_path("missing.png"), damaged = fixture::temp_path("damaged.png"),
                    tail = fixture::temp_path("tail.tga");
  fixture::write_bytes(good, fixture::png_bytes(12, 6, pixels));
  fixture::write_bytes(key_me, fixture::png_bytes(12, 6, pattern(12, 6, 6)));
  std::vector<uint8_t> cut = fixture::png_bytes(12, 6, pattern(12, 6, 8));
  cut.resize(cut.size() - 20);
  fixture::write_bytes(damaged, cut);
  fixture::write_bytes(tail, fixture::tga_bytes(3, 3, pattern(3, 3, 9)));

  auto run = [&](bool batched) {
    SetColorKey(-1, -1, -1);
    const char* list[] = {good.c_str(), missing.c_str(), damaged.c_str(), key_me.c_str(), tail.c_str()};
    if (batched) {
      EXPECT_EQ(BeginPictureBatch(list, 5), 0);
    }
    std::vector<int> handles = {LoadImageFile(good.c_str(), 0), LoadImageFile(missing.c_str(), 0),
                                LoadImageFile(damaged.c_str(), 0)};
    SetColorKey(0, 255, 0);  // set after the batch began: the load still gets the key
    handles.push_back(LoadImageFile(key_me.c_str(), 0));
    handles.push_back(LoadImageFile(tail.c_str(), 0));
    if (batched) EndPictureBatch();
    return handles;
  };
  const std::vector<int> serial = run(false);
  const std::vector<int> parallel = run(true);
  ASSERT_EQ(parallel.size(), serial.size());
  for (size_t k = 0; k < serial.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(parallel[k] > 0, serial[k] > 0);
    EXPECT_EQ(parallel[k] > 0 ? parallel[k] - parallel[0] : parallel[k], serial[k] > 0 ? serial[k] - serial[0] : serial[k]);
  }
  EXPECT_EQ(parallel[1], -1);
  EXPECT_EQ(parallel[2], -1);
  EXPECT_EQ(parallel[3], parallel[0] + 1) << "a failed load takes no handle";
  const plat::Picture* keyed = plat::find_picture(parallel[3]);
  ASSERT_NE(keyed, nullptr);
  EXPECT_EQ(keyed->store->pixels[0], 0u) << "the key colour is transparent";
  EXPECT_EQ(pixel_digest(*keyed), pixel_digest(*plat::find_picture(serial[3])));
}

// Pictures that fail on a worker thread, never loaded the plain way: Log.txt names each with what
// its decoder found wrong, a twin of a damaged file included (it is decoded once, for both).
TEST_F(ParallelDecode, APictureThatFailsOnAWorkerIsNamedWithItsDecodersReason) {
  std::vector<uint8_t> png = fixture::png_bytes(12, 6, pattern(12, 6, 8));
  png.resize(png.size() - 20);
  std::vector<uint8_t> jpeg = fixture::jpeg_bytes(32, 24, pattern(32, 24, 9));
  jpeg.resize(jpeg.size() / 2);
  struct Case {
    const char* name;
    const std::vector<uint8_t>* bytes;
    const char* why;
  };
  const Case cases[] = {
      {"cut.png", &png, "its PNG data is cut short or damaged"},
      {"twin.png", &png, "its PNG data is cut short or damaged"},
      {"cut.jpg", &jpeg, "its JPEG data is cut short or damaged"},
  };
  std::vector<std::string> paths;
  std::string expected;
  for (const Case& c : cases) {
    paths.push_back(fixture::temp_path(c.name));
    fixture::write_bytes(paths.back(), *c.bytes);
    expected += "cannot read " + paths.back() + ": " + c.why + "\n";
  }
  std::vector<const char*> list;
  for (const std::string& p : paths) list.push_back(p.c_str());
  fs::remove("Log.txt");  // the lines of tests run before in this process
  ASSERT_EQ(BeginPictureBatch(list.data(), list.size()), 0);
  for (const std::string& p : paths) EXPECT_EQ(LoadImageFile(p.c_str(), 0), -1) << p;
  EndPictureBatch();
  const std::vector<uint8_t> log = fixture::read_bytes("Log.txt");
  EXPECT_EQ(std::string(log.begin(), log.end()), expected);
}

// Memory running short while a picture is decoded fails that picture alone, on a worker as on the
// loading thread: it is logged as such, the pictures beside it load, and the decoder's library lets
// go of what it held (the leak check at exit sees to that).
TEST_F(ParallelDecode, APictureTooLargeForMemoryFailsAlone) {
  plat::g_before_pixels_taken = [](size_t count) {
    if (count > 64 * 64) throw std::bad_alloc();
  };
  const std::vector<uint32_t> big = pattern(80, 60, 3), small = pattern(64, 64, 4);
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"big.png", fixture::png_bytes(80, 60, big)},     {"small.png", fixture::png_bytes(64, 64, small)},
      {"big.jpg", fixture::jpeg_bytes(80, 60, big)},    {"big.tga", fixture::tga_bytes(80, 60, big)},
      {"small.jpg", fixture::jpeg_bytes(64, 64, small)}};
  for (const bool on_workers : {true, false}) {
    SCOPED_TRACE(on_workers ? "on workers" : "on the loading thread");
    // Names of their own each round: a file is logged only once.
    std::vector<std::string> paths;
    for (const auto& [name, bytes] : files) {
      paths.push_back(fixture::temp_path((on_workers ? "w_" : "m_") + name));
      fixture::write_bytes(paths.back(), bytes);
    }
    std::vector<const char*> list;
    for (const std::string& p : paths) list.push_back(p.c_str());
    fs::remove("Log.txt");
    if (on_workers) {
      ASSERT_EQ(BeginPictureBatch(list.data(), list.size()), 0);
    }
    std::string expected;
    for (size_t i = 0; i < paths.size(); ++i) {
      const int handle = LoadImageFile(paths[i].c_str(), 0);
      if (files[i].first.starts_with("big")) {
        EXPECT_EQ(handle, -1) << paths[i];
        expected += "cannot read " + paths[i] + ": not enough memory\n";
      } else {
        EXPECT_GT(handle, 0) << paths[i];
        DeleteImage(handle);
      }
    }
    EndPictureBatch();
    const std::vector<uint8_t> log = fixture::read_bytes("Log.txt");
    EXPECT_EQ(std::string(log.begin(), log.end()), expected);
  }
  plat::g_before_pixels_taken = nullptr;
}

TEST_F(ParallelDecode, IdenticalFilesShareOnlyUnderTheSameKey) {
  const std::vector<uint8_t> bytes = fixture::png_bytes(10, 10, pattern(10, 10, 3));
  fixture::write_bytes(fixture::temp_path("twin_a.png"), bytes);
  fixture::write_bytes(fixture::temp_path("twin_b.png"), bytes);
  const int a = LoadImageFile(fixture::temp_path("twin_a.png").c_str(), 0);
  const int b = LoadImageFile(fixture::temp_path("twin_b.png").c_str(), 0);
  SetColorKey(0, 255, 0);
  const int keyed = LoadImageFile(fixture::temp_path("twin_b.png").c_str(), 0);
  ASSERT_TRUE(a > 0 && b > 0 && keyed > 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(plat::find_picture(a)->store, plat::find_picture(b)->store);
  EXPECT_NE(plat::find_picture(keyed)->store, plat::find_picture(a)->store);
  EXPECT_EQ(plat::find_picture(keyed)->store->pixels[0], 0u);
  EXPECT_EQ(plat::find_picture(a)->store->pixels[0], fixture::kGreen);
  // Releasing one leaves the other whole.
  DeleteImage(a);
  EXPECT_EQ(plat::find_picture(b)->store->pixels[0], fixture::kGreen);
}

}  // namespace
