// State shared between the files of the platform layer. Not for game code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace plat {

// ---- library state (window.cpp) ----
bool headless();
bool library_running();

// ---- handles (images.cpp): one counter for pictures and sounds, so a handle is never reused ----
int next_handle();

// ---- pictures (images.cpp) ----
// Pixels are premultiplied 0xAARRGGBB.
// A run of pixels of one row that are all opaque or all partly transparent; fully transparent
// pixels belong to no span. Kept per row so drawing skips transparent parts without looking.
struct PixelSpan {
  int start, end;  // columns, end exclusive
  bool opaque;
};
struct PixelStore {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  std::vector<PixelSpan> spans;
  std::vector<uint32_t> row_spans;  // spans of row y: [row_spans[y], row_spans[y + 1])
  bool opaque = false;              // no pixel has any transparency
  void prepare(bool key_on, uint32_t key_rgb);
};
struct Picture {
  std::shared_ptr<const PixelStore> store;
  int x = 0, y = 0, w = 0, h = 0;  // the rectangle of the store this picture shows
};
const Picture* find_picture(int handle);
// Decodes PNG, JPEG or TGA bytes into straight-alpha 0xAARRGGBB; false for damaged data, with
// what is wrong in why when it is given. Memory running short throws std::bad_alloc, the decoder
// and its library having let go of what they held.
bool decode_picture(const uint8_t* data, size_t size, int* w, int* h, std::vector<uint32_t>* pixels,
                    const char** why = nullptr);
// Test hook (null in the programs): called before a decoder takes memory for count pixels, it may
// throw std::bad_alloc as memory running short there would.
extern void (*g_before_pixels_taken)(size_t count);
void release_all_pictures();
// Whole file through the installed file source; false when it cannot be opened or read.
bool read_whole_file(const char* path, std::vector<uint8_t>* out);

// ---- decoded pictures shared by content (images.cpp) ----
// The same file bytes under the same colour key decode to the same pixels, so pictures loaded from
// identical files (a sheet every language folder carries, a picture loaded for three languages) share
// one store. The key is a 128-bit digest of the bytes with their length and the colour key.
struct ContentKey {
  uint64_t lo = 0, hi = 0;
  uint64_t size = 0;
  uint32_t key_rgb = 0;
  bool key_on = false;
  bool operator==(const ContentKey&) const = default;
};
ContentKey content_key(const uint8_t* data, size_t size, bool key_on, uint32_t key_rgb);
// A store still held by some picture that was decoded from the same content, or nullptr.
std::shared_ptr<const PixelStore> find_shared_store(const ContentKey& key);
void remember_store(const ContentKey& key, const std::shared_ptr<const PixelStore>& store);
// Decodes and prepares a store under the given colour key; nullptr for damaged data, or when memory
// runs short ("not enough memory"). Any thread.
std::shared_ptr<const PixelStore> decode_store(const uint8_t* data, size_t size, bool key_on, uint32_t key_rgb,
                                               const char** why = nullptr);
// Names a picture or sound that was read but would not decode, once, in Log.txt.
void log_undecodable(const char* path, const char* why);
// The colour key now in force.
void current_colour_key(bool* on, uint32_t* rgb);
// Width and height from a picture's header alone; false when they cannot be told.
bool peek_picture_size(const uint8_t* data, size_t size, int* w, int* h);

// ---- decoding ahead (picture_batch.cpp) ----
// While a batch is open, a picture of its list has been read and is decoded on worker threads; the
// load that asks for it takes the result. True when the batch answers for this load: *store is then
// the decoded store, or nullptr when the file would not decode (why says what is wrong). False:
// load it as usual.
bool take_decoded_ahead(const char* path, bool key_on, uint32_t key_rgb, std::shared_ptr<const PixelStore>* store,
                        const char** why);
// Worker threads of the next batches (0: one per core, at most 8).
void set_picture_workers(int count);

// ---- renderer (renderer.cpp) ----
std::vector<uint32_t>& back_buffer();
bool pixels_skipped();
std::vector<uint32_t>& presented_frame();
std::vector<int16_t>& headless_frame_audio();
// Draws a premultiplied picture region 1:1 at (x, y), blend none, ignoring the clip (overlays).
void blit_overlay(const uint32_t* pixels, int w, int h, int x, int y);
// Draws a premultiplied pixel block at (x, y) under the current blend mode and clip.
void draw_pixels(const uint32_t* pixels, int w, int h, int x, int y);

// ---- text (text.cpp) ----
void draw_screen_log(std::vector<uint32_t>& frame);
void release_text();
// Width in pixels of text drawn by DrawTextLine in the default font size, edge included; 0 with no font.
int text_width(const std::string& text);

// ---- sounds (mixer.cpp) ----
void mixer_mix(int16_t* out, size_t frames);
void release_all_sounds();
// Sounds longer than this many milliseconds are decoded while they play instead of once at load.
void set_stream_threshold_ms(int64_t ms);

// ---- input (input.cpp) ----
// The scan code of an SDL scancode in the game's scan-code set; 0 when the key has none.
int scan_code_of_sdl(int sdl_scancode);
void input_open_pads();
void input_close();  // closes the pads and forgets the keys held
void input_handle_event(const void* sdl_event);

// ---- clock (clock_random.cpp) ----
void clock_reset();

}  // namespace plat
