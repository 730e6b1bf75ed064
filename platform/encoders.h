// Writers of the picture and sound formats the game reads: PNG, baseline JPEG, uncompressed TGA and
// Ogg Vorbis. The data tools build files with them, and tests use them to make small fixtures.
#pragma once

#include <cstdint>
#include <vector>

// Pixels are 0xAARRGGBB, rows top to bottom, width * height of them. Each encoder appends the whole
// file to out and returns false (out unchanged) when it cannot encode; memory running short, in
// the encoder or in its library, throws std::bad_alloc.

// 8-bit PNG, a palette picture when the pixels have at most 256 colours, else RGBA; no time or text
// chunks, so the same pixels give the same bytes.
bool encode_png(const uint32_t* argb, int width, int height, std::vector<uint8_t>* out);

// Baseline RGB JPEG (alpha dropped); quality 1-100.
bool encode_jpeg(const uint32_t* argb, int width, int height, int quality, std::vector<uint8_t>* out);

// Uncompressed 32-bit TGA (type 2), stored bottom row first with 8 alpha bits.
bool encode_tga(const uint32_t* argb, int width, int height, std::vector<uint8_t>* out);

// A mono sine tone as Ogg Vorbis (variable bit rate). quality -0.1..1.0; serial numbers the Ogg
// stream, so a fixed serial gives identical bytes for identical arguments. A short fade at both ends
// keeps the tone free of clicks.
struct ToneSpec {
  double frequency_hz = 440.0;
  double seconds = 0.25;
  int sample_rate = 22050;
  float quality = 0.1f;
  float amplitude = 0.5f;  // of full scale
  int serial = 1;
};
bool encode_ogg_tone(const ToneSpec& tone, std::vector<uint8_t>* out);
