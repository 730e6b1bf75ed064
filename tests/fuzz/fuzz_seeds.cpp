// Writes the seed corpus of every fuzz target into OUT/<target>/, made with our own encoders:
//   fuzz_seeds OUT
// Each seed starts with the option bytes its target reads before the file (see the targets).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/encoders.h"
#include "shell/shell.h"

namespace {

using Bytes = std::vector<uint8_t>;
std::filesystem::path g_out;

void put(const std::string& target, const std::string& name, const Bytes& head, const Bytes& body) {
  std::filesystem::create_directories(g_out / target);
  Bytes all = head;
  all.insert(all.end(), body.begin(), body.end());
  FILE* f = std::fopen((g_out / target / name).c_str(), "wb");
  if (!f) {
    std::perror(name.c_str());
    std::exit(1);
  }
  std::fwrite(all.data(), 1, all.size(), f);
  std::fclose(f);
}

Bytes text(const char* s) { return Bytes(s, s + std::strlen(s)); }

template <typename Record>
Bytes record_bytes(const Record& r, size_t size = sizeof(Record)) {
  Bytes b(size, 0);
  std::memcpy(b.data(), &r, std::min(size, sizeof r));
  return b;
}

void picture_seeds() {
  // A small picture with every alpha level class and a block of the green the game keys out.
  const int w = 13, h = 9;
  std::vector<uint32_t> argb(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t a = x < 3 ? 0 : x < 6 ? 0x80 : 0xFF;
      argb[y * w + x] = (a << 24) | (uint32_t(x * 19) << 16) | (uint32_t(y * 28) << 8) | 0x40;
      if (y > 5 && x > 8) argb[y * w + x] = 0xFF00FF00u;
    }
  Bytes png, jpeg, tga;
  encode_png(argb.data(), w, h, &png);
  encode_jpeg(argb.data(), w, h, 80, &jpeg);
  encode_tga(argb.data(), w, h, &tga);
  // flags: bits 0-1 name (.tga .png .jpg none), bit 2 colour key (three bytes follow), bit 3 batch.
  put("picture", "png_as_tga", {0}, png);
  put("picture", "png", {1}, png);
  put("picture", "png_keyed", {1 | 4, 0, 255, 0}, png);
  put("picture", "jpeg", {2}, jpeg);
  put("picture", "jpeg_batch", {2 | 8}, jpeg);
  put("picture", "tga", {0}, tga);
  put("picture", "tga_keyed_batch", {0 | 4 | 8, 0, 255, 0}, tga);
  // Forms our encoder does not write: a run-length 24-bit picture drawn top row first, and an
  // 8-bit palette picture.
  Bytes rle = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 2, 0, 24, 0x20,
               0x82, 1, 2, 3, 0x00, 9, 9, 9, 0x83, 0, 255, 0};
  put("picture", "tga_rle", {0}, rle);
  Bytes mapped = {0, 1, 1, 0, 0, 2, 0, 24, 0, 0, 0, 0, 2, 0, 2, 0, 8, 0,
                  10, 20, 30, 0, 255, 0, 0, 1, 1, 0};
  put("picture", "tga_palette_keyed", {3 | 4, 0, 255, 0}, mapped);
}

void sound_seeds() {
  // flags: bit 0 decoded while playing, bits 1-2 copies; then the loop start in ms (two bytes).
  ToneSpec tone;
  tone.seconds = 0.1;
  Bytes short_tone, rate48k;
  encode_ogg_tone(tone, &short_tone);
  tone.sample_rate = 48000;
  tone.seconds = 0.05;
  tone.serial = 7;
  encode_ogg_tone(tone, &rate48k);
  put("sound", "decoded", {0, 0, 0}, short_tone);
  put("sound", "streamed_loop", {1, 40, 0}, short_tone);
  put("sound", "copies_48k", {6, 10, 0}, rate48k);
  put("sound", "streamed_48k_late_loop", {3, 0xFF, 0xFF}, rate48k);
}

void csv_seeds() {
  // choice: table (0 blocks, 1 collision, 2 talk), bit 7 a run in the room; then room or language.
  const Bytes keys = {0xFF, 0xFE, 8, 8, 8, 0x18, 0x18, 0x10, 0, 8, 8, 0x48, 0x48, 0};
  const Bytes blocks = text("// blocks of the room\n0,256,1\n96,256,2\r\n192,200,3\n-5,99999999999,511\n");
  const Bytes coll = text("0,256,1005\n768,256,1005\n// ledge\n300,180,9999\n");
  const Bytes talk = text("0,2\n1,3\n0,1\n1,2\n");
  put("csv", "blocks", {0, 1}, blocks);
  put("csv", "collision", {1, 4}, coll);
  put("csv", "talk", {2, 1}, talk);
  Bytes run_blocks = blocks;
  run_blocks.insert(run_blocks.end(), keys.begin(), keys.end());
  put("csv", "blocks_run", {0x80, 2}, run_blocks);
  Bytes run_coll = coll;
  run_coll.insert(run_coll.end(), keys.begin(), keys.end());
  put("csv", "collision_run", {0x81, 0}, run_coll);
  Bytes run_talk = talk;
  run_talk.insert(run_talk.end(), keys.begin(), keys.end());
  put("csv", "talk_run", {0x82, 3}, run_talk);
}

void save_seeds() {
  // file (0 common, 1 slot, 2 trophies), slot, route; then 48 key bytes; then the file.
  Bytes keys(48, 0);
  // Start, A, down, A, A, right, A, B: through the continue list into a slot and back.
  const uint8_t presses[] = {0x80, 0x10, 0x02, 0x10, 0x10, 0x08, 0x10, 0x20, 0x01, 0x10, 0x10, 0x20};
  for (size_t i = 0; i < sizeof presses; ++i) keys[2 + 4 * i] = presses[i];
  auto head = [&keys](uint8_t file, uint8_t slot, uint8_t route) {
    Bytes h = {file, slot, route};
    h.insert(h.end(), keys.begin(), keys.end());
    return h;
  };

  CommonData common;
  std::memset(&common, 0, sizeof common);
  g_common_data = common;
  init_common_defaults();
  common = g_common_data;
  common.Syega = 12345;
  common.last_slot = 2;
  common.window_size = 3;
  common.boss_defeats[3] = 2;
  common.clear_count_c0 = 1;
  SaveSlot slot;
  std::memset(&slot, 0, sizeof slot);
  slot.settings = common.default_settings;
  slot.in_use = 1;
  slot.character = 1;
  slot.difficulty = 2;
  slot.treasure = 800;
  slot.stage_cleared[0] = slot.stage_cleared[1] = 1;
  slot.upgrade_levels[2] = 3;
  slot.best_stage_time[0] = 5000;
  std::vector<int32_t> trophies(kTrophyFlagCount, 0);
  trophies[0] = trophies[5] = 1;

  put("save", "common", head(0, 0, 1), record_bytes(common));
  put("save", "common_short", head(0, 0, 0), record_bytes(common, 12));
  put("save", "slot", head(1, 2, 0), record_bytes(slot));
  put("save", "slot_long_run", head(1, 0, 2 * 7), record_bytes(slot, sizeof slot + 64));
  put("save", "slot_short_run", head(1, 0, 2 * 8 + 1), record_bytes(slot, 50));
  Bytes trophy_bytes(trophies.size() * 4);
  std::memcpy(trophy_bytes.data(), trophies.data(), trophy_bytes.size());
  put("save", "trophies", head(2, 0, 1), trophy_bytes);
}

void key_script_seeds() {
  put("key_script", "simple", {}, text("1 600 RIGHT\n"));
  put("key_script", "names_and_codes", {}, text("# comment\n10 20 Z X 57\n\n5 5 UP DOWN LEFT RIGHT SPACE DELETE A S D E O C V 255 # end\n"));
  put("key_script", "bad_order", {}, text("1 2 Z\n9 3 X\n"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds OUT\n");
    return 2;
  }
  g_out = argv[1];
  picture_seeds();
  sound_seeds();
  csv_seeds();
  save_seeds();
  key_script_seeds();
  return 0;
}
