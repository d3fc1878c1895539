#include "console/console.h"

#include <cstring>

namespace floatbench {

namespace {

// Bit 7 of byte i is set when byte i is zero; only the lowest set flag is exact (a 0x01 byte
// right after a zero byte is flagged as well), and only the lowest is consulted.
inline uint32_t ZeroByteFlags(const unsigned char* group) {
  uint32_t word;
  std::memcpy(&word, group, sizeof word);  // one unaligned little-endian load
  return (word - 0x01010101u) & ~word & 0x80808080u;
}

}  // namespace

uint32_t TextLength(const char* text) {
  const auto* start = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* group = start;
  uint32_t flags;
  for (;; group += 16) {
    if ((flags = ZeroByteFlags(group)) != 0) break;
    if ((flags = ZeroByteFlags(group + 4)) != 0) { group += 4; break; }
    if ((flags = ZeroByteFlags(group + 8)) != 0) { group += 8; break; }
    if ((flags = ZeroByteFlags(group + 12)) != 0) { group += 12; break; }
  }
  const uint32_t offset = static_cast<uint32_t>(group - start);
  const uint32_t upperHalf = (flags & 0x8080u) == 0;
  flags >>= 16 * upperHalf;
  const uint32_t lowByteZero = (flags >> 7) & 1u;
  return offset + 2 * upperHalf + 1 - lowByteZero;
}

}  // namespace floatbench
