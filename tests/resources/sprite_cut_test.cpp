/*
 * Tests how sprite sheets are cut into per-frame handles and how the tables holding them behave.
 * Fakes replace the image functions. record_cut logs each cut rectangle and hands out handles from
 * a counter that starts at 100, or returns -1 while cuts are set to fail. fake_load shares that
 * counter but refuses any path containing "missing". A test stages rows in g_sheet_rects, each
 * holding wait, offset x, offset y, next, then x, y, w and h, and calls cut_sheet for a sheet and
 * variant under the current language. It then reads each place's handle and frame record by
 * language, variant, sheet and frame.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "resources/sprite_tables.h"
#include "tests/support/game_harness.h"

namespace {

struct CutCall {
  int x, y, w, h, src;
};

// Every cut in call order, so a test can check how many cuts ran and the exact integer rectangle
// of each.
std::vector<CutCall> g_calls;
// Shared by cuts and loads and never reset by SetUp, so tests compare against g_next_handle - 1 or
// against returned handles, never fixed numbers.
int g_next_handle = 100;
bool g_fail_cuts = false;

int record_cut(int x, int y, int w, int h, int src) {
  g_calls.push_back({x, y, w, h, src});
  return g_fail_cuts ? -1 : g_next_handle++;
}

std::vector<std::string> g_loaded;
std::vector<int> g_deleted;
int fake_load(const char* path, int) {
  g_loaded.push_back(path);
  // Refused loads return -1 without using up a handle.
  return std::string(path).find("missing") != std::string::npos ? -1 : g_next_handle++;
}
int fake_delete(int handle) {
  g_deleted.push_back(handle);
  return 0;
}

class SpriteCut : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_sprite_tables();
    g_language = 0;
    g_calls.clear();
    g_loaded.clear();
    g_deleted.clear();
    g_fail_cuts = false;
    g_create_sub_image = record_cut;
    g_load_image_file = fake_load;
    g_delete_image = fake_delete;
  }
  void TearDown() override { reset_sprite_tables(); }

  // Writes a staging row directly; cut_sheet reads the rows of the sheet it is given.
  static void stage(int sheet, int frame, SpriteRectDef row) { g_sheet_rects[sheet][frame] = row; }
};

TEST_F(SpriteCut, ScalesByTheSheetsFactorAndTruncatesTheRectangle) {
  struct Case {
    int sheet;
    float x, y, w, h;
    CutCall cut;
    int record_w, record_h;
  };
  // Sheet 7 scales by 3, so x 10.4 becomes 31.2 and is cut at 31, and w 33.3 becomes 99.9 and is
  // cut at 99. Truncation comes after scaling, and the record takes the cut size.
  const Case cases[] = {
      {38, 10, 20, 30, 40, {20, 40, 60, 80, 0}, 60, 80},       // x2
      {7, 10.4f, 0, 33.3f, 10, {31, 0, 99, 30, 0}, 99, 30},    // x3, truncated after scaling
      {5, 0, 0, 0.5f, 1, {0, 0, 1, 3, 0}, 1, 3},               // 0.5 becomes 1.5: one pixel
      {2, 3.9f, 7.9f, 0.5f, 2.5f, {3, 7, 0, 2, 0}, 0, 2},      // unscaled: asked for 0 wide
      {32, 0, 2835, 768, 45, {0, 2835, 768, 45, 0}, 768, 45},  // screen pixels
      {2, -256, 192, 128, 128, {-256, 192, 128, 128, 0}, 128, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    // Each case starts from empty tables, so its cut is the only call and its place is fresh.
    reset_sprite_tables();
    g_calls.clear();
    // Gives the sheet a source so the cut goes ahead; the cut must pass this handle as src.
    g_source_images[c.sheet].handle = 77;
    stage(c.sheet, 3, {1, 2, 3, 4, c.x, c.y, c.w, c.h});
    cut_sheet(c.sheet, 0);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].x, c.cut.x);
    EXPECT_EQ(g_calls[0].y, c.cut.y);
    EXPECT_EQ(g_calls[0].w, c.cut.w);
    EXPECT_EQ(g_calls[0].h, c.cut.h);
    EXPECT_EQ(g_calls[0].src, 77);
    // The place holds the handle that the cut just returned.
    EXPECT_EQ(get_sprite_handle(0, 0, c.sheet, 3), g_next_handle - 1);
    EXPECT_EQ(get_sprite_frame(0, 0, c.sheet, 3).w, c.record_w);
    EXPECT_EQ(get_sprite_frame(0, 0, c.sheet, 3).h, c.record_h);
  }
}

TEST_F(SpriteCut, StagingRowsKeepTheScaledValuesAfterTheCut) {
  // Sheet 38 scales by 2 and sheet 11 by 3. The staging rows themselves are overwritten with the
  // scaled values: 1.5, 100 and 16 become 4.5, 300 and 48.
  stage(38, 0, {0, 0, 0, 0, 10, 20, 30, 40});
  stage(11, 5, {0, 0, 0, 0, 1.5f, 2, 100, 16});
  cut_sheet(38, 0);
  cut_sheet(11, 0);
  EXPECT_FLOAT_EQ(g_sheet_rects[38][0].x, 20.0f);
  EXPECT_FLOAT_EQ(g_sheet_rects[38][0].w, 60.0f);
  EXPECT_FLOAT_EQ(g_sheet_rects[11][5].x, 4.5f);
  EXPECT_FLOAT_EQ(g_sheet_rects[11][5].w, 300.0f);
  EXPECT_FLOAT_EQ(g_sheet_rects[11][5].h, 48.0f);
}

TEST_F(SpriteCut, RowsWithoutAPositiveWidthAreSkipped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Only frame 3 has a width above zero; comparisons with NaN are false, so a positive-width test
  // skips the NaN row too.
  stage(22, 0, {5, 0, 0, 9, 40, 8, 0, 16});      // zero width, nonzero x
  stage(22, 1, {5, 0, 0, 9, 0, 0, -16, 16});     // negative width
  stage(22, 2, {5, 0, 0, 9, 0, 0, nan, 16});     // NaN width
  stage(22, 3, {5, 0, 0, 9, 0, 0, 16, 16});
  cut_sheet(22, 4);
  ASSERT_EQ(g_calls.size(), 1u);
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(get_sprite_handle(0, 4, 22, f), 0) << f;
    // A skipped row writes no record either, not just no handle.
    EXPECT_EQ(get_sprite_frame(0, 4, 22, f).wait, 0) << f;
  }
  EXPECT_NE(get_sprite_handle(0, 4, 22, 3), 0);
}

TEST_F(SpriteCut, RecordFormsWriteAllFieldsOnlyTheSizeOrNothing) {
  // Full form (sheet 22): every field; size form (sheet 7): w and h only, the rest stays as it was;
  // none (sheet 28): nothing.
  stage(22, 1, {6, -3, -7, 4, 0, 0, 20, 10});
  stage(7, 1, {6, -3, -7, 4, 0, 0, 20, 10});
  stage(28, 1, {6, -3, -7, 4, 0, 0, 20, 10});
  *sprite_frame_slot(0, 0, 7, 1) = {9, 9, 9, 9, 9, 9};
  cut_sheet(22, 0);
  cut_sheet(7, 0);
  cut_sheet(28, 0);
  const SpriteFrame& full = get_sprite_frame(0, 0, 22, 1);
  EXPECT_EQ(full.wait, 6);
  EXPECT_EQ(full.offset_x, -3);
  EXPECT_EQ(full.offset_y, -7);
  EXPECT_EQ(full.next, 4);
  EXPECT_EQ(full.w, 20);
  EXPECT_EQ(full.h, 10);
  const SpriteFrame& size = get_sprite_frame(0, 0, 7, 1);
  EXPECT_EQ(size.wait, 9);
  EXPECT_EQ(size.next, 9);
  // Sheet 7 scales by 3, so 20 by 10 is recorded as 60 by 30, while wait and next keep their 9s.
  EXPECT_EQ(size.w, 60);
  EXPECT_EQ(size.h, 30);
  const SpriteFrame& none = get_sprite_frame(0, 0, 28, 1);
  // Sheet 28 still gets a cut handle, but its record stays empty.
  EXPECT_EQ(none.w, 0);
  EXPECT_EQ(none.h, 0);
  EXPECT_NE(get_sprite_handle(0, 0, 28, 1), 0);

  // A size-form cut into a fresh place leaves wait, offsets and next at 0.
  stage(13, 2, {6, -3, -7, 4, 0, 0, 20, 10});
  cut_sheet(13, 0);
  const SpriteFrame& fresh = get_sprite_frame(0, 0, 13, 2);
  EXPECT_EQ(fresh.wait, 0);
  EXPECT_EQ(fresh.offset_x, 0);
  EXPECT_EQ(fresh.offset_y, 0);
  EXPECT_EQ(fresh.next, 0);
  EXPECT_EQ(fresh.w, 60);
}

TEST_F(SpriteCut, FailedCutsStoreMinusOneAndStillWriteRecords) {
  g_fail_cuts = true;
  g_language = 1;
  // Frame 10 of sheet 24, variant 2, under language 1.
  stage(24, 10, {3, 0, -5, 10, 0, 0, 64, 64});
  cut_sheet(24, 2);
  EXPECT_EQ(get_sprite_handle(1, 2, 24, 10), -1);
  EXPECT_EQ(get_sprite_frame(1, 2, 24, 10).wait, 3);
  EXPECT_EQ(get_sprite_frame(1, 2, 24, 10).next, 10);
  // Only the current language's tables are written.
  EXPECT_EQ(get_sprite_frame(0, 2, 24, 10).w, 0);  // other languages untouched
}

TEST_F(SpriteCut, PlayerSheetStopsAtFrame255) {
  stage(20, 255, {4, 0, 0, -1, 0, 0, 48, 48});
  stage(20, 256, {4, 0, 0, -1, 0, 0, 48, 48});
  stage(20, 511, {4, 0, 0, -1, 0, 0, 48, 48});
  set_sprite_handle(0, 1, 20, 256, 55);
  cut_sheet(20, 1);
  // Only frame 255 is cut; rows past it are ignored, so frame 256 keeps its earlier handle and
  // empty record.
  EXPECT_EQ(g_calls.size(), 1u);
  EXPECT_NE(get_sprite_handle(0, 1, 20, 255), 0);
  EXPECT_EQ(get_sprite_handle(0, 1, 20, 256), 55);
  EXPECT_EQ(get_sprite_handle(0, 1, 20, 511), 0);
  EXPECT_EQ(get_sprite_frame(0, 1, 20, 256).w, 0);
}

TEST_F(SpriteCut, MissingPictureFallsBackToLanguageZeroButZeroDoesNot) {
  // -1 marks a failed load and 0 an empty place; the lookup treats them differently.
  set_sprite_handle(0, 3, 24, 5, 40);
  set_sprite_handle(1, 3, 24, 5, -1);
  set_sprite_handle(2, 3, 24, 5, 0);
  set_sprite_handle(2, 3, 24, 6, 41);
  int used = 9;
  // Language 1's -1 falls back to language 0's handle 40, and used reports 0.
  EXPECT_EQ(resolve_sprite_handle(1, 3, 24, 5, &used), 40);
  EXPECT_EQ(used, 0);
  // Language 2's 0 is returned as it is, and used stays 2.
  EXPECT_EQ(resolve_sprite_handle(2, 3, 24, 5, &used), 0);
  EXPECT_EQ(used, 2);
  EXPECT_EQ(resolve_sprite_handle(2, 3, 24, 6, &used), 41);
  EXPECT_EQ(used, 2);
  // Missing in language 0 as well: stays -1, which draws nothing.
  set_sprite_handle(0, 3, 24, 7, -1);
  set_sprite_handle(2, 3, 24, 7, -1);
  EXPECT_EQ(resolve_sprite_handle(2, 3, 24, 7, &used), -1);
}

TEST_F(SpriteCut, IndicesOutOfRangeReadZeroAndWriteNothing) {
  // Each row puts one index just outside its range: languages 0 to 2, variants 0 to 31, sheets 0
  // to 127, frames 0 to 511.
  const int bad[][4] = {{-1, 0, 0, 0}, {3, 0, 0, 0}, {0, -1, 0, 0}, {0, 32, 0, 0},
                        {0, 0, -1, 0}, {0, 0, 128, 0}, {0, 0, 0, -1}, {0, 0, 0, 512}};
  for (const auto& i : bad) {
    // An out-of-range write is dropped, so the read gives 0 and the slot is null.
    set_sprite_handle(i[0], i[1], i[2], i[3], 12);
    EXPECT_EQ(get_sprite_handle(i[0], i[1], i[2], i[3]), 0);
    EXPECT_EQ(sprite_frame_slot(i[0], i[1], i[2], i[3]), nullptr);
    EXPECT_EQ(get_sprite_frame(i[0], i[1], i[2], i[3]).w, 0);
    int used = 5;
    EXPECT_EQ(resolve_sprite_handle(i[0], i[1], i[2], i[3], &used), 0);
  }
  // A bad sheet, a bad variant or a current language of 3 each make cut_sheet return before any
  // cut.
  cut_sheet(-1, 0);
  cut_sheet(128, 0);
  cut_sheet(2, 32);
  g_language = 3;
  stage(2, 0, {0, 0, 0, 0, 0, 0, 8, 8});
  cut_sheet(2, 0);
  EXPECT_TRUE(g_calls.empty());
}

// Pages come from a fixed pool: every sheet up to its size gets one and keeps its own values, the
// next is refused (said once in the log) without disturbing the others, and a reset frees them all.
TEST_F(SpriteCut, SheetPagesComeFromAPoolThatAResetEmpties) {
  TempWorkDir dir;
  // Turns n into language, variant and sheet, so each n names a different sheet, with
  // kVariantCount * kSheetCount sheets per language.
  auto sheet_of = [](int n) { return std::array<int, 3>{n / (kVariantCount * kSheetCount), n / kSheetCount % kVariantCount, n % kSheetCount}; };
  for (int n = 0; n < kSpritePagePool; ++n) {
    const auto [language, variant, sheet] = sheet_of(n);
    // One handle per sheet takes one page each, until the pool is used up.
    set_sprite_handle(language, variant, sheet, n % kFrameCount, 1000 + n);
  }
  const auto [language, variant, sheet] = sheet_of(kSpritePagePool);
  // The sheet one past the pool is refused and reads back as empty.
  set_sprite_handle(language, variant, sheet, 1, 7);
  EXPECT_EQ(sprite_frame_slot(language, variant, sheet, 1), nullptr);
  EXPECT_EQ(get_sprite_handle(language, variant, sheet, 1), 0);
  for (int n : {0, 1, kSpritePagePool / 2, kSpritePagePool - 1}) {
    const auto [l, v, s] = sheet_of(n);
    EXPECT_EQ(get_sprite_handle(l, v, s, n % kFrameCount), 1000 + n) << "sheet " << n;
    EXPECT_NE(sprite_frame_slot(l, v, s, 0), nullptr) << "sheet " << n;
  }
  // Log.txt sits in the temporary working folder, so it holds only this test's output: the one
  // message, written once.
  std::ifstream log("Log.txt");
  std::stringstream said;
  said << log.rdbuf();
  EXPECT_EQ(said.str(), "too many sprite sheets in use: the sheets past them show nothing\n");
  // A reset returns every page to the pool.
  reset_sprite_tables();
  EXPECT_EQ(get_sprite_handle(0, 0, 0, 0), 0);
  // The refused sheet now gets the pool's first page, which the first sheet held.
  set_sprite_handle(language, variant, sheet, 0, 7);
  EXPECT_EQ(get_sprite_handle(language, variant, sheet, 0), 7);
  EXPECT_EQ(get_sprite_handle(0, 0, 0, 0), 0);
}

TEST_F(SpriteCut, SourcesAreReleasedBeforeReloadAndAfterCutWhenTheSheetSaysSo) {
  // Sheet 23 keeps its source after the cut; loading another file into it releases the old one
  // first.
  const int first = load_sheet_source(23, "00/img/EnemyCommon.tga");
  finish_sheet_source(23, 0);  // kept
  EXPECT_TRUE(g_deleted.empty());
  const int second = load_sheet_source(23, "01/img/EnemyCommon.tga");
  EXPECT_EQ(g_deleted, std::vector<int>{first});
  EXPECT_EQ(g_source_images[23].handle, second);

  g_deleted.clear();
  // Sheet 2 releases its source right after the cut and clears the entry to 0.
  const int block = load_sheet_source(2, "00/img/Block00.tga");
  finish_sheet_source(2, 0);  // released
  EXPECT_EQ(g_deleted, std::vector<int>{block});
  EXPECT_EQ(g_source_images[2].handle, 0);

  // The player sheet keeps the picture of variants 1 and 3 only.
  g_deleted.clear();
  const int p0 = load_sheet_source(20, "00/img/Player00_00.png");
  // Variant 0 of the player sheet releases its picture and variant 1 keeps it, so only p0 is
  // deleted.
  finish_sheet_source(20, 0);
  const int p1 = load_sheet_source(20, "00/img/Player01_00.png");
  finish_sheet_source(20, 1);
  EXPECT_EQ(g_deleted, std::vector<int>{p0});
  EXPECT_EQ(g_source_images[20].handle, p1);

  // A failed load leaves -1 and nothing to release.
  g_deleted.clear();
  // A failed load stores -1; the release below clears it to 0 without calling delete.
  EXPECT_EQ(load_sheet_source(31, "00/img/missing.tga"), -1);
  // Releases sheets 0 to 63 in index order, which sets the order of the deleted handles.
  release_sheet_sources(0, 63);
  EXPECT_EQ(g_deleted, (std::vector<int>{p1, second}));  // sheet 20, then 23
  EXPECT_EQ(g_source_images[31].handle, 0);
}

TEST(SheetCatalogue, PictureSheetsAndScales) {
  // These 31 picture sheets; the counting loop checks that no other sheet qualifies.
  const int pictures[] = {5, 7, 8, 11, 12, 13, 14, 15, 16, 17, 27, 28, 30, 32, 33, 34, 38, 40, 41, 42,
                          45, 46, 47, 48, 64, 65, 66, 67, 68, 69, 70};
  int count = 0;
  for (int s = 0; s < kSheetCount; ++s) count += is_picture_sheet(s) ? 1 : 0;
  EXPECT_EQ(count, static_cast<int>(std::size(pictures)));
  for (int s : pictures) EXPECT_TRUE(is_picture_sheet(s)) << s;
  EXPECT_FALSE(is_picture_sheet(-1));
  EXPECT_FALSE(is_picture_sheet(128));
  // Sheet 38 doubles, sheet 30 triples, and the others checked, picture or not, stay at 1.
  EXPECT_EQ(sheet_scale_factor(38), 2.0f);
  EXPECT_EQ(sheet_scale_factor(30), 3.0f);
  EXPECT_EQ(sheet_scale_factor(32), 1.0f);
  EXPECT_EQ(sheet_scale_factor(69), 1.0f);
  EXPECT_EQ(sheet_scale_factor(19), 1.0f);
}

}  // namespace
