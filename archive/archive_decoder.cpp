// Decoder of compressed archive entries: literals, an escape byte, and copies from earlier output.
// The packed bytes come in pieces, so an entry is never held packed and unpacked at once.
#include <algorithm>
#include <cstring>

#include "archive/archive_internal.h"

namespace {

uint32_t get_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// The longest code: the escape, the length, its extra byte and three distance bytes.
constexpr size_t kLongestCode = 6;

}  // namespace

uint64_t lz_max_decoded_size(uint64_t stored_size) {
  if (stored_size < kCompressedHeaderSize) return 0;
  // The richest code is four bytes (escape, length, extra length, one distance byte) making 8195
  // bytes; a short copy takes three bytes for at most 35; a literal one byte for one.
  const uint64_t codes = stored_size - kCompressedHeaderSize;
  static constexpr uint64_t kTail[4] = {0, 1, 2, 35};
  return codes / 4 * kLzLongestCopy + kTail[codes % 4];
}

bool read_lz_header(const uint8_t* p, size_t size, LzHeader* out) {
  if (!p || size < kCompressedHeaderSize) return false;
  out->decoded_size = get_u32(p);
  out->stored_size = get_u32(p + 4);
  out->escape = p[8];
  return out->stored_size >= kCompressedHeaderSize;
}

const char* lz_fault_words(LzFault fault) {
  switch (fault) {
    case LzFault::kNone: return "";
    case LzFault::kCutShort: return "its packed data ends inside a code";
    case LzFault::kBadCode: return "its packed data holds a bad code";
    case LzFault::kBeforeStart: return "its packed data copies from before its start";
    case LzFault::kTooMuch: return "its packed data makes more bytes than it claims";
    case LzFault::kTooLittle: return "its packed data makes fewer bytes than it claims";
    case LzFault::kUnreadable: return "its packed data runs past the end of the archive";
  }
  return "its packed data is damaged";
}

namespace {

// The decoder proper; without kMake it only follows the output's length, so it needs no output.
template <bool kMake>
LzFault run_lz_codes(const LzHeader& header, const LzSource& source, uint8_t* out, uint64_t* fault_at) {
  // The codes pass through a small buffer, topped up whenever fewer than a whole code's bytes are
  // left in it, so each code is read from memory in one go.
  uint8_t buffer[1 << 14];
  uint64_t unread = header.stored_size - kCompressedHeaderSize;  // not yet taken from the source
  uint64_t buffer_start = 0;  // offset among the codes of buffer[0]
  const uint8_t* in = buffer;
  const uint8_t* in_end = buffer;
  auto top_up = [&]() {
    if (static_cast<size_t>(in_end - in) >= kLongestCode || unread == 0) return true;
    const size_t keep = static_cast<size_t>(in_end - in);
    std::memmove(buffer, in, keep);
    buffer_start += static_cast<uint64_t>(in - buffer);
    in = buffer;
    const size_t want = static_cast<size_t>(std::min<uint64_t>(unread, sizeof buffer - keep));
    if (source(buffer + keep, want) != want) return false;
    unread -= want;
    in_end = buffer + keep + want;
    return true;
  };

  const uint8_t escape = header.escape;
  const size_t total = header.decoded_size;
  size_t made = 0;  // bytes of output so far
  LzFault fault = LzFault::kNone;
  uint64_t code_start = 0;
  for (;;) {
    if (!top_up()) {
      fault = LzFault::kUnreadable;
      break;
    }
    code_start = buffer_start + static_cast<uint64_t>(in - buffer);
    if (in == in_end) break;
    const uint8_t c = *in++;
    if (c != escape) {
      if (made == total) {
        fault = LzFault::kTooMuch;
        break;
      }
      if constexpr (kMake) out[made] = c;
      ++made;
      continue;
    }
    if (in == in_end) {
      fault = LzFault::kCutShort;
      break;
    }
    const uint8_t b = *in++;
    if (b == escape) {
      if (made == total) {
        fault = LzFault::kTooMuch;
        break;
      }
      if constexpr (kMake) out[made] = escape;
      ++made;
      continue;
    }
    const unsigned v = b > escape ? b - 1u : b;
    size_t length = (v >> 3) + 4;
    if (v & 4) {
      if (in == in_end) {
        fault = LzFault::kCutShort;
        break;
      }
      length += 32u * *in++;
    }
    const unsigned mode = v & 3;
    if (mode == 3) {  // never written by a valid encoder
      fault = LzFault::kBadCode;
      break;
    }
    const size_t distance_bytes = mode + 1;
    if (static_cast<size_t>(in_end - in) < distance_bytes) {
      fault = LzFault::kCutShort;
      break;
    }
    size_t distance = in[0];
    if (mode >= 1) distance |= static_cast<size_t>(in[1]) << 8;
    if (mode == 2) distance |= static_cast<size_t>(in[2]) << 16;
    in += distance_bytes;
    distance += 1;
    if (distance > made) {
      fault = LzFault::kBeforeStart;
      break;
    }
    if (length > total - made) {
      fault = LzFault::kTooMuch;
      break;
    }
    if constexpr (kMake) {
      // The source may run into the bytes being written: move in blocks that never overlap,
      // doubling the block while the copied run repeats.
      uint8_t* dst = out + made;
      if (distance >= length) {
        std::memcpy(dst, dst - distance, length);
      } else {
        size_t chunk = distance;
        for (size_t remaining = length; remaining > 0;) {
          const size_t n = chunk < remaining ? chunk : remaining;
          std::memcpy(dst, dst - chunk, n);
          dst += n;
          remaining -= n;
          chunk *= 2;
        }
      }
    }
    made += length;
  }
  if (fault == LzFault::kNone && made != total) fault = LzFault::kTooLittle;
  if (fault != LzFault::kNone && fault_at) *fault_at = kCompressedHeaderSize + code_start;
  return fault;
}

}  // namespace

LzFault decode_lz_codes(const LzHeader& header, const LzSource& source, uint8_t* out, size_t out_size,
                        uint64_t* fault_at) {
  if (fault_at) *fault_at = 0;
  if (!out) return run_lz_codes<false>(header, source, nullptr, fault_at);
  if (out_size < header.decoded_size) return LzFault::kTooMuch;
  return run_lz_codes<true>(header, source, out, fault_at);
}

int64_t decode_archive_lz(const uint8_t* block, size_t block_size, uint8_t* out, size_t out_size) {
  LzHeader header;
  if (!read_lz_header(block, block_size, &header) || header.stored_size > block_size) return -1;
  if (!out) return header.decoded_size;
  if (out_size < header.decoded_size) return -1;
  size_t at = kCompressedHeaderSize;
  const LzSource source = [&](uint8_t* buffer, size_t want) {
    std::memcpy(buffer, block + at, want);
    at += want;
    return want;
  };
  if (decode_lz_codes(header, source, out, out_size) != LzFault::kNone) return -1;
  return header.decoded_size;
}
