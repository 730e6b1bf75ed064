// Decoder of compressed archive entries: literals, an escape byte, and copies from earlier output.
// The packed bytes come in pieces, so an entry is never held packed and unpacked at once.
#include <cstring>

#include "archive/archive_internal.h"

namespace {

uint32_t get_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// The packed bytes after the header, refilled from the source as the codes use them up.
class CodeInput {
 public:
  CodeInput(const LzSource& source, uint64_t total) : source_(source), left_(total) {}
  // False when the codes are used up (or the source runs dry: failed is then set).
  bool next(uint8_t* c) {
    if (at_ == end_ && !refill()) return false;
    *c = *at_++;
    ++taken_;
    return true;
  }
  bool more() {
    if (at_ != end_) return true;
    return refill();
  }
  bool failed() const { return failed_; }
  uint64_t taken() const { return taken_; }

 private:
  bool refill() {
    if (left_ == 0) return false;
    const size_t want = left_ < sizeof buffer_ ? static_cast<size_t>(left_) : sizeof buffer_;
    const size_t got = source_(buffer_, want);
    if (got == 0 || got > want) {
      failed_ = true;
      left_ = 0;
      return false;
    }
    left_ -= got;
    at_ = buffer_;
    end_ = buffer_ + got;
    return true;
  }
  const LzSource& source_;
  uint64_t left_;
  uint64_t taken_ = 0;
  bool failed_ = false;
  uint8_t buffer_[1 << 14];
  const uint8_t* at_ = nullptr;
  const uint8_t* end_ = nullptr;
};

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

LzFault decode_lz_codes(const LzHeader& header, const LzSource& source, uint8_t* out, size_t out_size,
                        uint64_t* fault_at) {
  if (fault_at) *fault_at = 0;
  if (out_size < header.decoded_size) return LzFault::kTooMuch;
  CodeInput in(source, header.stored_size - kCompressedHeaderSize);
  const uint8_t escape = header.escape;
  uint8_t* dst = out;
  uint8_t* const dst_end = out + header.decoded_size;
  LzFault fault = LzFault::kNone;
  uint64_t code_start = 0;
  uint8_t c = 0;
  while (fault == LzFault::kNone) {
    code_start = in.taken();
    if (!in.next(&c)) break;
    if (c != escape) {
      if (dst == dst_end) {
        fault = LzFault::kTooMuch;
        break;
      }
      *dst++ = c;
      continue;
    }
    uint8_t b = 0;
    if (!in.next(&b)) {
      fault = LzFault::kCutShort;
      break;
    }
    if (b == escape) {
      if (dst == dst_end) {
        fault = LzFault::kTooMuch;
        break;
      }
      *dst++ = escape;
      continue;
    }
    const unsigned v = b > escape ? b - 1u : b;
    size_t length = (v >> 3) + 4;
    if (v & 4) {
      uint8_t extra = 0;
      if (!in.next(&extra)) {
        fault = LzFault::kCutShort;
        break;
      }
      length += 32u * extra;
    }
    const unsigned mode = v & 3;
    if (mode == 3) {  // never written by a valid encoder
      fault = LzFault::kBadCode;
      break;
    }
    size_t distance = 0;
    for (unsigned k = 0; k <= mode; ++k) {
      uint8_t d = 0;
      if (!in.next(&d)) {
        fault = LzFault::kCutShort;
        break;
      }
      distance |= static_cast<size_t>(d) << (8 * k);
    }
    if (fault != LzFault::kNone) break;
    distance += 1;
    if (distance > static_cast<size_t>(dst - out)) {
      fault = LzFault::kBeforeStart;
      break;
    }
    if (length > static_cast<size_t>(dst_end - dst)) {
      fault = LzFault::kTooMuch;
      break;
    }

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
  // A source that ran dry leaves the codes unread, whatever the last one looked like.
  if (in.failed()) fault = LzFault::kUnreadable;
  if (fault == LzFault::kNone && dst != dst_end) fault = LzFault::kTooLittle;
  if (fault != LzFault::kNone && fault_at) *fault_at = kCompressedHeaderSize + code_start;
  return fault;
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
