// The fixed constants of the archive cipher, shared by the reader and the archive writer.
// Changing any value here makes every existing archive unreadable.
#pragma once

#include <cstddef>
#include <cstdint>

namespace archive_cipher {

constexpr size_t kKeySize = 12;

// The key string the game sets at start-up, and the archive tool's default: the one place it is written.
constexpr const char kGameKeyString[] = "KVBTRLOHQ";

// Working key bytes before the transform when no key string is in use.
constexpr uint8_t kDefaultKey[kKeySize] = {0x3A, 0xC5, 0x71, 0x0E, 0x9B, 0x24,
                                           0xD8, 0x63, 0xF0, 0x17, 0xAE, 0x52};

// Tried as it stands (no transform) when the magic does not decipher under the working key.
constexpr uint8_t kSecondKey[kKeySize] = {0x8D, 0x16, 0xE2, 0x4F, 0x39, 0xB0,
                                          0x75, 0xCA, 0x03, 0x6E, 0xD4, 0x29};

// Byte transform of key position p: rotate left by kRotate[p], then XOR with kMask[p].
constexpr uint8_t kRotate[kKeySize] = {3, 1, 5, 2, 7, 4, 6, 1, 3, 5, 2, 6};
constexpr uint8_t kMask[kKeySize] = {0xA7, 0x5C, 0x13, 0xE9, 0x6B, 0xF2,
                                     0x08, 0x9D, 0x44, 0xC1, 0x3E, 0x87};

constexpr uint8_t transform_key_byte(size_t position, uint8_t b) {
  const unsigned r = kRotate[position % kKeySize];
  const uint8_t rotated = static_cast<uint8_t>((b << r) | (b >> ((8 - r) & 7)));
  return static_cast<uint8_t>(rotated ^ kMask[position % kKeySize]);
}

// The working key of a key string of n bytes (0 or null: none): byte p of the string pattern is
// string[p mod n], then every byte passes the transform of its position.
constexpr void build_working_key(uint8_t out[kKeySize], const char* key_string, size_t n) {
  if (n > kKeySize) n = kKeySize;
  for (size_t p = 0; p < kKeySize; ++p) {
    const uint8_t b = (key_string && n > 0) ? static_cast<uint8_t>(key_string[p % n]) : kDefaultKey[p];
    out[p] = transform_key_byte(p, b);
  }
}

}  // namespace archive_cipher
