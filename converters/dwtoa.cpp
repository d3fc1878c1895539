#include "common/wide_multiply.h"
#include "converters/converters.h"

namespace floatbench {

using detail::MulHigh32;

void dwtoa(int32_t value, char* buffer) {
  if (value == 0) {
    buffer[0] = '0';
    buffer[1] = '\0';
    return;
  }
  // Unsigned negation: -2147483648 gives its true magnitude 2147483648.
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    *buffer++ = '-';
    magnitude = 0u - magnitude;
  }
  char* first = buffer;
  while (magnitude > 0) {
    // magnitude / 10, exact for every 32-bit magnitude.
    const uint32_t quotient = MulHigh32(magnitude, 0xCCCCCCCD) >> 3;
    *buffer++ = static_cast<char>('0' + (magnitude - quotient * 10));
    magnitude = quotient;
  }
  *buffer = '\0';
  // The digits came out least significant first.
  for (char* last = buffer - 1; first < last; ++first, --last) {
    const char digit = *first;
    *first = *last;
    *last = digit;
  }
}

}  // namespace floatbench
