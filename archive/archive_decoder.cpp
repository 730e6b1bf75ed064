// Decoder of compressed archive entries: literals, an escape byte, and copies from earlier output.
#include <cstring>

#include "archive/archive_internal.h"

namespace {

uint32_t get_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

int64_t decode_archive_lz(const uint8_t* block, size_t block_size, uint8_t* out, size_t out_size) {
  if (!block || block_size < kCompressedHeaderSize) return -1;
  const uint32_t decoded_size = get_u32(block);
  const uint32_t stored_size = get_u32(block + 4);
  if (stored_size < kCompressedHeaderSize || stored_size > block_size) return -1;
  if (!out) return decoded_size;
  if (out_size < decoded_size) return -1;

  const uint8_t escape = block[8];
  const uint8_t* in = block + kCompressedHeaderSize;
  const uint8_t* const in_end = block + stored_size;
  uint8_t* dst = out;
  uint8_t* const dst_end = out + decoded_size;

  while (in < in_end) {
    const uint8_t c = *in++;
    if (c != escape) {
      if (dst == dst_end) return -1;
      *dst++ = c;
      continue;
    }
    if (in == in_end) return -1;
    const uint8_t b = *in++;
    if (b == escape) {
      if (dst == dst_end) return -1;
      *dst++ = escape;
      continue;
    }
    const unsigned v = b > escape ? b - 1u : b;
    size_t length = (v >> 3) + 4;
    if (v & 4) {
      if (in == in_end) return -1;
      length += 32u * *in++;
    }
    const unsigned mode = v & 3;
    if (mode == 3) return -1;  // never written by a valid encoder
    const size_t distance_bytes = mode + 1;
    if (static_cast<size_t>(in_end - in) < distance_bytes) return -1;
    size_t distance = in[0];
    if (mode >= 1) distance |= static_cast<size_t>(in[1]) << 8;
    if (mode == 2) distance |= static_cast<size_t>(in[2]) << 16;
    in += distance_bytes;
    distance += 1;
    if (distance > static_cast<size_t>(dst - out) || length > static_cast<size_t>(dst_end - dst)) return -1;

    // The source may run into the bytes being written: move in blocks that never overlap,
    // doubling the block while the copied run repeats.
    const uint8_t* src = dst - distance;
    if (distance >= length) {
      std::memcpy(dst, src, length);
      dst += length;
      continue;
    }
    size_t chunk = distance;
    size_t remaining = length;
    while (remaining > 0) {
      const size_t n = chunk < remaining ? chunk : remaining;
      std::memcpy(dst, dst - chunk, n);
      dst += n;
      remaining -= n;
      chunk *= 2;
    }
  }
  if (dst != dst_end) return -1;
  return decoded_size;
}
