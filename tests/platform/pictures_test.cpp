// Loading pictures by content, damaged files, colour key, sub-pictures and handles.
#include <gtest/gtest.h>

#include <algorithm>

#include "picture_fixture.h"

using namespace fixture;

namespace {

// 3 x 2: red, green, blue / white, black, translucent blue
const std::vector<uint32_t> kSix = {kRed, kGreen, kBlue, kWhite, kBlack, 0x800000FFu};

// One case per file: the name carries the extension under test while encode decides the bytes
// written, so a misnamed entry checks that loading goes by content; tolerance is the allowed
// difference per colour channel.
struct FormatCase {
  const char* name;
  std::vector<uint8_t> (*encode)(int, int, const std::vector<uint32_t>&);
  int tolerance;  // JPEG is lossy
};

TEST(Pictures, LoadsEachFormatByContentWhateverItsName) {
  start_headless();
  const FormatCase cases[] = {
      {"a.png", png_bytes, 0},
      {"png_named.tga", png_bytes, 0},
      {"b.jpg", jpeg_bytes, 40},
      {"c.tga", tga_bytes, 0},
      {"tga_named.png", tga_bytes, 0},
  };
  // Large blocks so JPEG colours survive; 8 x 8 blocks of the first three colours.
  std::vector<uint32_t> pixels(24 * 8);
  // Pixel (x, y) takes kSix[x / 8], so columns 0-7 are red, 8-15 green and 16-23 blue, the same in
  // all eight rows.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 24; ++x) pixels[y * 24 + x] = kSix[x / 8];
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = temp_path(c.name);
    write_bytes(path, c.encode(24, 8, pixels));
    const int handle = LoadImageFile(path.c_str(), 0);
    ASSERT_GT(handle, 0);
    int w = 0, h = 0;
    EXPECT_EQ(GetGraphSize(handle, &w, &h), 0);
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 8);
    // Clearing first keeps pixels drawn for the previous case from passing for this one.
    ClearTargetScreen();
    DrawImage(100, 50, handle, 1);
    for (int block = 0; block < 3; ++block) {
      // Each block is sampled at its centre, four pixels in from every edge: block 2 drawn from x
      // 100 is read at (120, 54), away from the block's borders.
      const uint32_t got = back(100 + block * 8 + 4, 54), want = kSix[block];
      // The shifts pick the red, green and blue bytes of the packed colour in turn; the top byte
      // is not compared.
      for (int shift : {16, 8, 0})
        EXPECT_NEAR(int((got >> shift) & 255), int((want >> shift) & 255), c.tolerance) << "block " << block;
    }
  }
}

TEST(Pictures, RleTgaWithTopLeftOriginAndPalette) {
  start_headless();
  // 4 x 2 colour-mapped RLE, top-left origin: row 0 = 4 x palette[1], row 1 = raw 0,1,0,1
  const std::vector<uint8_t> bytes = {0, 1, 9, 0, 0, 2, 0, 24, 0, 0, 0, 0, 4, 0, 2, 0, 8, 0x20,
                                      0xFF, 0, 0,  // palette 0: blue (BGR)
                                      0, 0, 0xFF,  // palette 1: red
                                      0x83, 1, 0x03, 0, 1, 0, 1};
  write_bytes(temp_path("pal.tga"), bytes);
  const int handle = LoadImageFile(temp_path("pal.tga").c_str(), 0);
  ASSERT_GT(handle, 0);
  DrawImage(0, 0, handle, 1);
  // Checking both ends of row 0 shows the run covers all four pixels, and finding row 1's pixels
  // at y 1 shows the top-left origin was kept rather than the rows being flipped.
  EXPECT_EQ(back(0, 0), kRed);
  EXPECT_EQ(back(3, 0), kRed);
  EXPECT_EQ(back(0, 1), kBlue);
  EXPECT_EQ(back(1, 1), kRed);
}

TEST(Pictures, DamagedOrTruncatedFilesFailCleanly) {
  start_headless();
  std::vector<uint32_t> pixels(64 * 64, kRed);
  // Every seventh pixel is blue, so the picture is not one flat colour.
  for (size_t i = 0; i < pixels.size(); i += 7) pixels[i] = kBlue;
  const std::vector<uint8_t> png = png_bytes(64, 64, pixels), jpg = jpeg_bytes(64, 64, pixels),
                             tga = tga_bytes(64, 64, pixels);
  // Flipping every bit of byte 40 keeps the file length, so only a check of the content can refuse
  // it.
  std::vector<uint8_t> bad_crc = png;
  bad_crc[40] ^= 0xFF;
  // Every case must load as -1: no bytes, files cut in half, one corrupted byte, a JPEG cut after
  // 20 bytes, repeated filler bytes and plain text under a picture name.
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"empty.png", {}},
      {"half.png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
      {"crc.png", bad_crc},
      {"half.jpg", std::vector<uint8_t>(jpg.begin(), jpg.begin() + jpg.size() / 2)},
      {"header_only.jpg", std::vector<uint8_t>(jpg.begin(), jpg.begin() + 20)},
      {"half.tga", std::vector<uint8_t>(tga.begin(), tga.begin() + tga.size() / 2)},
      {"noise.tga", std::vector<uint8_t>(300, 0x5A)},
      {"text.png", {'h', 'e', 'l', 'l', 'o'}},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    write_bytes(temp_path(name), bytes);
    EXPECT_EQ(LoadImageFile(temp_path(name).c_str(), 0), -1);
  }
  EXPECT_EQ(LoadImageFile(temp_path("missing.png").c_str(), 0), -1);
  EXPECT_EQ(LoadImageFile(nullptr, 0), -1);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__; Clang reports the sanitizer through __has_feature, called in a
// nested #if so that compilers without __has_feature never see the call.
#define QM_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_HAS_ASAN 1
#endif
#endif

#ifdef QM_HAS_ASAN
// The sanitizer runtime calls these on every allocation and release.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
// Largest single request in bytes since the last reset; each case clears it just before its load.
size_t g_largest_allocation = 0;
// Only the size matters, so the pointer is ignored and the running maximum kept.
void note_allocation(const volatile void*, size_t size) { g_largest_allocation = std::max(g_largest_allocation, size); }
// The install call takes both hooks; releases need no tracking here.
void note_free(const volatile void*) {}
#endif

// A TGA header can claim 8192 x 8192 pixels over a few bytes of data; it is refused before a
// picture-sized buffer is made (the sanitizer's allocator tells the largest allocation).
TEST(Pictures, TgaHeadersClaimingMorePixelsThanTheFileHoldsAreRefusedBeforeAllocating) {
#ifndef QM_HAS_ASAN
  GTEST_SKIP() << "needs the AddressSanitizer allocator";
#else
  // The hooks stay installed for the rest of the process; only the span from each case's reset to
  // its check is read.
  __sanitizer_install_malloc_and_free_hooks(note_allocation, note_free);
  start_headless();
  // Every header gets the same size bytes, so the cases differ only in image type and bit depth,
  // and so in the decoding path taken.
  auto header = [](uint8_t type, uint8_t bits) {
    std::vector<uint8_t> h = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x20, 0x00, 0x20, bits, 0x20};
    // Types 1 and 9 are the colour-mapped cases, so they also declare a palette and carry its six
    // bytes, two entries of three.
    if (type == 1 || type == 9) {
      h[1] = 1;
      h[5] = 2;  // two palette entries of 24 bits
      h[7] = 24;
      h.insert(h.end(), {0, 0, 0, 255, 255, 255});
    }
    return h;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"raw32", header(2, 32)}, {"raw16", header(2, 16)}, {"mapped", header(1, 8)},
      {"rle24", header(10, 24)}, {"rle_mapped", header(9, 8)}, {"grey_rle", header(11, 8)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A few hundred bytes of full-length runs: far fewer pixels than claimed.
    for (int i = 0; i < 100; ++i) c.bytes.insert(c.bytes.end(), {0xFF, 1, 1, 1, 1});
    write_bytes(temp_path("huge.tga"), c.bytes);
    g_largest_allocation = 0;
    EXPECT_EQ(LoadImageFile(temp_path("huge.tga").c_str(), 0), -1);
    // 1 << 20 is 1,048,576 bytes, while 8192 x 8192 pixels at even one byte each would need
    // 67,108,864, so staying below it means the load was refused before a picture-sized buffer was
    // requested.
    EXPECT_LT(g_largest_allocation, size_t(1) << 20);
  }
#endif
}

// Every cut and a run of flipped bytes of each format: never a crash, and a picture cut short
// before its last quarter is always refused.
TEST(Pictures, CutAndCorruptedFilesNeverCrash) {
  start_headless();
  std::vector<uint32_t> pixels(12 * 9);
  // The top byte is set so every pixel is opaque; the rest grows with the index so neighbouring
  // pixels differ.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 0x0A1B2C);
  const std::vector<std::vector<uint8_t>> files = {png_bytes(12, 9, pixels), jpeg_bytes(12, 9, pixels),
                                                   tga_bytes(12, 9, pixels)};
  const std::string path = temp_path("cut.bin");
  // A fixed seed makes the flipped bytes the same on every run, so a crash can be reproduced.
  uint32_t seed = 99;
  for (const auto& full : files) {
    // Every prefix from zero bytes up to one byte short of the whole file is tried.
    for (size_t len = 0; len < full.size(); ++len) {
      write_bytes(path, std::vector<uint8_t>(full.begin(), full.begin() + len));
      const int h = LoadImageFile(path.c_str(), 0);
      // Integer arithmetic sets the bar: for a 400-byte file, cuts of 0 to 299 bytes must fail,
      // while longer cuts may load or fail as long as nothing crashes.
      if (len < full.size() * 3 / 4) {
        EXPECT_EQ(h, -1) << "cut at " << len << " of " << full.size();
      }
      // Called with -1 as well; a bad handle is expected to do nothing.
      DeleteImage(h);
    }
    for (int round = 0; round < 200; ++round) {
      std::vector<uint8_t> bad = full;
      for (int k = 0; k < 3; ++k) {
        seed = seed * 1664525u + 1013904223u;
        // The position comes from the middle bits of the seed; the flip value is its top byte with
        // the low bit forced on, so it is never zero and the chosen byte always changes.
        bad[(seed >> 8) % bad.size()] ^= uint8_t(seed >> 24 | 1);
      }
      write_bytes(path, bad);
      const int h = LoadImageFile(path.c_str(), 0);
      // A picture that loads despite the damage is drawn, so its decoded pixels are actually used.
      if (h > 0) DrawImage(0, 0, h, 1);
      DeleteImage(h);
    }
  }
}

TEST(Pictures, ColourKeyOnlyForPicturesLoadedAfterIt) {
  start_headless();
  const std::vector<uint32_t> pixels = {kGreen, kBlue, 0xFF00FE00u};
  const int before = load_png("key_before.png", 3, 1, pixels);
  SetColorKey(0, 255, 0);
  const int after = load_png("key_after.png", 3, 1, pixels);
  // A red background shows through wherever a pixel is keyed out.
  DrawBox(0, 0, 100, 10, kRed, 1);
  DrawImage(0, 0, before, 1);
  DrawImage(10, 0, after, 1);
  EXPECT_EQ(back(0, 0), kGreen);
  EXPECT_EQ(back(10, 0), kRed) << "exact key colour shows the background";
  EXPECT_EQ(back(11, 0), kBlue);
  EXPECT_EQ(back(12, 0), 0xFF00FE00u) << "a near-green is not the key";
}

TEST(Pictures, SubImageSurvivesItsSourceAndIsCutToIt) {
  start_headless();
  const int src = load_png("sheet.png", 3, 2, kSix);
  // Columns 1-2 of both rows: green and blue above black and translucent blue.
  const int sub = CreateSubImage(1, 0, 2, 2, src);
  // Asks for 5 x 5 from (2, 1) of a 3 x 2 picture; only one column and one row remain, so the cut
  // is 1 x 1.
  const int overhang = CreateSubImage(2, 1, 5, 5, src);
  ASSERT_GT(sub, 0);
  ASSERT_GT(overhang, 0);
  // Releasing the source must not take its sub-pictures with it, as the size checks below show.
  EXPECT_EQ(DeleteImage(src), 0);
  EXPECT_EQ(GetGraphSize(src, nullptr, nullptr), -1);
  int w = 0, h = 0;
  GetGraphSize(sub, &w, &h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  GetGraphSize(overhang, &w, &h);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
  // a cut of a cut counts from the cut
  const int inner = CreateSubImage(1, 1, 1, 1, sub);
  // Pixel (1, 1) of sub is sheet pixel (2, 1), the translucent blue, which inner shows at (5, 0).
  DrawImage(0, 0, sub, 0);
  DrawImage(5, 0, inner, 0);
  EXPECT_EQ(back(0, 0), kGreen);
  EXPECT_EQ(back(1, 0), kBlue);
  EXPECT_EQ(back(0, 1), kBlack);
  // Comparing with sub's own (1, 1), drawn the same way from the same source pixel, avoids
  // predicting how the translucent blue blends.
  EXPECT_EQ(back(5, 0), back(1, 1));
  // src was released above, so a cut of it fails just like a cut of -1.
  EXPECT_EQ(CreateSubImage(0, 0, 1, 1, src), -1);
  EXPECT_EQ(CreateSubImage(0, 0, 1, 1, -1), -1);
}

TEST(Pictures, HandlesAreNeverZeroNorReusedAndBadHandlesDoNothing) {
  start_headless();
  const std::vector<uint32_t> one = {kRed};
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    // The same file every round; each load must still get a new handle.
    const int h = load_png("one.png", 1, 1, one);
    seen.push_back(h);
    seen.push_back(CreateSubImage(0, 0, 1, 1, h));
    DeleteImage(h);  // a released handle must not come back
  }
  // Eight handles, four loads and four cuts, all positive and pairwise distinct.
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_GT(seen[i], 0);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(seen[i], seen[j]);
  }
  // seen.front() is the first load, already released inside the loop.
  EXPECT_EQ(DeleteImage(seen.front()), -1) << "a second release does nothing";
  for (int bad : {0, -1}) {
    EXPECT_EQ(DeleteImage(bad), -1);
    EXPECT_EQ(DrawImage(0, 0, bad, 1), -1);
    EXPECT_EQ(DrawImageRotated(10, 10, 1.0, 0.5, bad, 1), -1);
    // Starting non-zero lets the check show that a failing call writes 0 to a given output.
    int w = 7;
    EXPECT_EQ(GetGraphSize(bad, &w, nullptr), -1);
    EXPECT_EQ(w, 0);
  }
  // The failed draws left the pixel at (0, 0) black.
  EXPECT_EQ(back(0, 0), kBlack);
}

TEST(Pictures, ScreenshotHoldsThePresentedFrame) {
  start_headless();
  // The left half is blue and a 10 x 10 red square fills the bottom-right corner, so the probes
  // cover both halves and the last pixel.
  DrawBox(0, 0, 640, 720, kBlue, 1);
  DrawBox(1270, 710, 1280, 720, kRed, 1);
  PresentFrame();
  // Clearing after presenting means a shot taken from the cleared buffer would be all black.
  ClearTargetScreen();
  const std::string path = temp_path("shot.png");
  ASSERT_EQ(HeadlessSaveScreenshot(path.c_str()), 0);
  const int shot = LoadImageFile(path.c_str(), 0);
  ASSERT_GT(shot, 0);
  DrawImage(0, 0, shot, 0);
  EXPECT_EQ(back(10, 10), kBlue);
  EXPECT_EQ(back(700, 10), kBlack);
  EXPECT_EQ(back(1279, 719), kRed);
  // A folder that does not exist makes the save fail with -1.
  EXPECT_EQ(HeadlessSaveScreenshot((temp_dir() + "/no/such/folder/x.png").c_str()), -1);
}

}  // namespace
