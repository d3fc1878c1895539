/* A plugin for the loader's tests: one well-behaved converter (snprintf "%.*e" on a REAL8),
 * or, with FAULT defined, the same plugin broken in one way, or offering other kinds of
 * converters beside it (OTHER_KINDS) or instead of it (INTEGERS_ONLY), or the same converter
 * at four times its cost (SLOW: a change that made it slower, for diff), or shortest converters
 * that write too many digits or a farther text of the fewest (WRONG_SHORTEST), or one that
 * writes 17 significant digits, a double's round-trip precision, instead of it (SEVENTEEN), or
 * REAL4 converters that truncate six digits or write nine where fewer read back (WRONG_REAL4),
 * or converters of a count that round wrongly, each in one way (WRONG_ROUNDING). */
#include <floatbench/plugin.h>
#include <inttypes.h>
#include <locale.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define NONE 0
#define NO_ENTRY 1
#define OTHER_ABI 2
#define OVERRUN 3
#define WRONG_LENGTH 4
#define CHANGES_CONTROL_WORD 5
#define LEAVES_A_REGISTER 6
#define CRASHES 7
#define TWO_OF_A_NAME 8
#define CRASHES_WHEN_NEGATIVE 9 /* on values verify draws, whatever its seed */
#define OTHER_KINDS 10
#define INTEGERS_ONLY 11
#define CHANGES_SSE_ROUNDING 12
#define SETS_LOCALE 13 /* the user's locale for the whole process, as its start-up */
/* The faults of a plugin's code beyond its contract: each on 2.0 and on negative values (which
 * verify draws whatever its seed), or in the library's start-up or its description. */
#define EXITS 14
#define ABORTS 15
#define OVERFLOWS_STACK 16
#define LOOPS 17
#define STOPS 18 /* the process stops itself, as a debugger or a SIGSTOP would */
#define EXITS_WHEN_LOADED 19
#define CRASHES_WHEN_LOADED 20
#define BAD_NAME_POINTER 21
#define CRASHES_LATER 22 /* after many good calls in one process: in compare's timed loops */
#define EXITS_LATER 23
#define OVERRUNS_LATER 24 /* by a kilobyte */
#define UNDERRUNS 25      /* a byte before its buffer */
#define UNDERRUNS_LATER 26
#define PRINTS 27 /* on standard output, as it is loaded and at its first call in a process */
#define USES_GLOBAL_LOCALE 28 /* switches the calling thread to the process's global locale */
#define SLOW 29
#define WRONG_SHORTEST 30 /* shortest converters that break the rule, each in one way */
#define SEVENTEEN 31
#define WRONG_REAL4 32
#define WRONG_ROUNDING 33 /* exact decimal ties rounded up; 15 digits cut off, not rounded */
#ifndef FAULT
#define FAULT NONE
#endif

#if FAULT == OVERFLOWS_STACK
/* Deeper without end (no depth is the bottom); the volatile array keeps each frame. */
static volatile int Bottom = -1;
static int Deeper(int depth) {
  if (depth == Bottom) return 0;
  volatile char frame[256];
  frame[0] = (char)depth;
  return Deeper(depth + 1) + frame[0];
}
#endif

#if FAULT == PRINTS
__attribute__((constructor)) static void Greet(void) {
  printf("chatter while loaded\n");
  fflush(stdout);
}
#endif

#if FAULT == EXITS_WHEN_LOADED || FAULT == CRASHES_WHEN_LOADED
__attribute__((constructor)) static void Start(void) {
#if FAULT == EXITS_WHEN_LOADED
  exit(0);
#else
  volatile int* volatile nowhere = NULL;
  *nowhere = 1;
#endif
}
#endif

__attribute__((unused)) static size_t Scientific(const void* operand, int digits, char* buffer, size_t capacity) {
  double value;
  memcpy(&value, operand, sizeof value);
  char text[64];
  int length = snprintf(text, sizeof text, "%.*e", digits - 1, value);
#if FAULT == SLOW
  for (int again = 0; again < 3; ++again) length = snprintf(text, sizeof text, "%.*e", digits - 1, value);
#endif
  if (length < 0 || (size_t)length > capacity) return 0;
  memcpy(buffer, text, (size_t)length);
#if FAULT == OVERRUN
  memset(buffer + length, '#', capacity + 1 - (size_t)length);
#endif
#if FAULT == WRONG_LENGTH
  return (size_t)length + 3;
#endif
#if FAULT == CHANGES_CONTROL_WORD
  const unsigned short chop = 0x0F7F;
  __asm__ volatile("fldcw %0" : : "m"(chop));
#endif
#if FAULT == CHANGES_SSE_ROUNDING
  unsigned int rounding;
  __asm__ volatile("stmxcsr %0" : "=m"(rounding));
  rounding |= 0x6000; /* toward zero */
  __asm__ volatile("ldmxcsr %0" : : "m"(rounding));
#endif
#if FAULT == LEAVES_A_REGISTER
  __asm__ volatile("fld1");
#endif
#if FAULT == NONE
  /* Arithmetic sets the SSE exception flags: a converter may leave them as it likes. */
  unsigned int sse;
  __asm__ volatile("stmxcsr %0" : "=m"(sse));
  sse ^= 0x3F;
  __asm__ volatile("ldmxcsr %0" : : "m"(sse));
#endif
#if FAULT == CRASHES
  if (value == 2.0) *(volatile int*)0 = 1;
#endif
#if FAULT == CRASHES_WHEN_NEGATIVE
  if (value < 0) *(volatile int*)0 = 1;
#endif
#if FAULT == EXITS
  if (value == 2.0 || value < 0) exit(0);
#endif
#if FAULT == ABORTS
  if (value == 2.0 || value < 0) abort();
#endif
#if FAULT == OVERFLOWS_STACK
  if (value == 2.0 || value < 0) return (size_t)Deeper(0);
#endif
#if FAULT == LOOPS
  for (volatile double spinning = value; spinning == 2.0 || spinning < 0;) {
  }
#endif
#if FAULT == STOPS && !defined(_WIN32)
  if (value < 0) raise(SIGSTOP);
#endif
#if FAULT == UNDERRUNS
  buffer[-1] = '#';
#endif
#if FAULT == USES_GLOBAL_LOCALE && !defined(_WIN32)
  uselocale(LC_GLOBAL_LOCALE);
#endif
#if FAULT == PRINTS
  static int greeted;
  if (!greeted) {
    greeted = 1;
    printf("chatter while converting\n");
    fflush(stdout);
  }
#endif
#if FAULT == CRASHES_LATER || FAULT == EXITS_LATER || FAULT == OVERRUNS_LATER || FAULT == UNDERRUNS_LATER
  static unsigned calls;
  if (++calls > 20000) {
#if FAULT == CRASHES_LATER
    *(volatile int*)0 = 1;
#elif FAULT == EXITS_LATER
    exit(0);
#elif FAULT == OVERRUNS_LATER
    memset(buffer + length, '#', capacity + 1024 - (size_t)length);
#else
    buffer[-1] = '#';
#endif
  }
#endif
  return (size_t)length;
}

#if FAULT == OTHER_KINDS || FAULT == INTEGERS_ONLY
/* The text, or nothing when it does not fit. */
static size_t Put(const char* text, int length, char* buffer, size_t capacity) {
  if (length < 0 || (size_t)length > capacity) return 0;
  memcpy(buffer, text, (size_t)length);
  return (size_t)length;
}

static size_t Int32Decimal(const void* operand, int digits, char* buffer, size_t capacity) {
  (void)digits;
  int value;
  memcpy(&value, operand, sizeof value);
  char text[16];
  return Put(text, snprintf(text, sizeof text, "%d", value), buffer, capacity);
}
#endif

#if FAULT == OTHER_KINDS
static size_t Real10Scientific(const void* operand, int digits, char* buffer, size_t capacity) {
  long double value = 0;
  memcpy(&value, operand, 10);
  char text[64];
  return Put(text, snprintf(text, sizeof text, "%.*Le", digits - 1, value), buffer, capacity);
}

static size_t Real4Nine(const void* operand, int digits, char* buffer, size_t capacity) {
  float value;
  memcpy(&value, operand, sizeof value);
  char text[64];
  return Put(text, snprintf(text, sizeof text, "%.*e", digits - 1, (double)value), buffer, capacity);
}

static size_t Real8Fixed(const void* operand, int digits, char* buffer, size_t capacity) {
  double value;
  memcpy(&value, operand, sizeof value);
  char text[512];
  return Put(text, snprintf(text, sizeof text, "%.*f", digits, value), buffer, capacity);
}

/* The fewest significant digits that read back. */
static size_t Real8Shortest(const void* operand, int digits, char* buffer, size_t capacity) {
  (void)digits;
  double value;
  memcpy(&value, operand, sizeof value);
  char text[64];
  int length = 0;
  for (int precision = 1; precision <= 17; ++precision) {
    length = snprintf(text, sizeof text, "%.*g", precision, value);
    if (strtod(text, NULL) == value) break;
  }
  return Put(text, length, buffer, capacity);
}
#endif

#if FAULT == WRONG_SHORTEST || FAULT == WRONG_REAL4
/* The text, or nothing when it does not fit. */
static size_t PutText(const char* text, int length, char* buffer, size_t capacity) {
  if (length < 0 || (size_t)length > capacity) return 0;
  memcpy(buffer, text, (size_t)length);
  return (size_t)length;
}
#endif

#if FAULT == WRONG_REAL4
/* The first `digits` significant digits of the REAL4, the rest cut off rather than rounded:
 * wrong wherever the next digit is 5 or more. (They are cut from 21 digits, whose rounding
 * reaches the kept ones only through a run of nines.) */
static size_t Real4Truncated(const void* operand, int digits, char* buffer, size_t capacity) {
  float value;
  memcpy(&value, operand, sizeof value);
  char longer[64];
  snprintf(longer, sizeof longer, "%.20e", (double)value);
  const char* exponent = strchr(longer, 'e');
  const int kept = (int)(strchr(longer, '.') - longer) + digits;
  char text[64];
  return PutText(text, snprintf(text, sizeof text, "%.*s%s", kept, longer, exponent), buffer, capacity);
}

/* Always nine digits: enough for every REAL4 to read back, more than most need. */
static size_t Real4NineAsShortest(const void* operand, int digits, char* buffer, size_t capacity) {
  (void)digits;
  float value;
  memcpy(&value, operand, sizeof value);
  char text[64];
  return PutText(text, snprintf(text, sizeof text, "%.8e", (double)value), buffer, capacity);
}
#endif

#if FAULT == WRONG_SHORTEST

/* Always 17 digits: it reads back, but fewer digits would for most values. */
static size_t Seventeen(const void* operand, int digits, char* buffer, size_t capacity) {
  (void)digits;
  double value;
  memcpy(&value, operand, sizeof value);
  char text[64];
  return PutText(text, snprintf(text, sizeof text, "%.16e", value), buffer, capacity);
}

/* The fewest digits that read back, but the last digit one higher or lower where that text
 * reads back too: not the closest of its count. */
static size_t Farther(const void* operand, int digits, char* buffer, size_t capacity) {
  (void)digits;
  double value;
  memcpy(&value, operand, sizeof value);
  char text[64];
  int length = 0;
  for (int precision = 0; precision <= 16; ++precision) {
    length = snprintf(text, sizeof text, "%.*e", precision, value);
    if (strtod(text, NULL) == value) break;
  }
  char* last = strchr(text, 'e') - 1;
  const char digit = *last;
  if (digit < '9') {
    *last = (char)(digit + 1);
    if (strtod(text, NULL) == value) return PutText(text, length, buffer, capacity);
  }
  if (digit > '0' && last != text && last[-1] != '-') {
    *last = (char)(digit - 1);
    if (strtod(text, NULL) == value) return PutText(text, length, buffer, capacity);
  }
  *last = digit;
  return PutText(text, length, buffer, capacity);
}
#endif

#if FAULT == WRONG_ROUNDING
/* The text, or nothing when it does not fit. */
static size_t Fit(const char* text, int length, char* buffer, size_t capacity) {
  if (length < 0 || (size_t)length > capacity) return 0;
  memcpy(buffer, text, (size_t)length);
  return (size_t)length;
}

/* n x factor^times (n < 2^53, below 10^40) as decimal digits into digits (48 bytes), without a
 * leading zero; returns how many. Digit by digit: a 64-bit division would need a helper library
 * on 32-bit Windows. */
static int ScaledDigits(uint64_t n, int factor, int times, char* digits) {
  int length = snprintf(digits, 48, "%" PRIu64, n);
  for (int t = 0; t < times; ++t) {
    int carry = 0;
    for (int i = length - 1; i >= 0; --i) {
      const int product = (digits[i] - '0') * factor + carry;
      digits[i] = (char)('0' + product % 10);
      carry = product / 10;
    }
    if (carry != 0) {
      memmove(digits + 1, digits, (size_t)length + 1);
      digits[0] = (char)('0' + carry);
      ++length;
    }
  }
  return length;
}

/* Whether the nonzero finite value's exact decimal expansion has digits + 1 significant digits,
 * the last a 5: then its first digits go into tie and the power of ten of its first digit into
 * *exponent. value = m x 2^e with m odd: m x 2^e, an integer, ends in a 5 only when 5 divides m
 * more often than 2 divides the product (e <= 22); m x 2^e = m x 5^-e x 10^e otherwise, of
 * more than 20 digits for -e > 28. */
static int ExactTie(double value, int digits, char* tie, int* exponent) {
  /* the bits, not the value: no floating-point arithmetic */
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  const int biased = (int)(bits >> 52 & 0x7FF);
  uint64_t m = bits & 0xFFFFFFFFFFFFFu;
  int e = -1074;
  if (biased != 0) {
    m |= (uint64_t)1 << 52;
    e = biased - 1075;
  }
  while ((m & 1) == 0) {
    m >>= 1;
    ++e;
  }
  if (e > 22 || e < -28) return 0;
  char expansion[48];
  int length = e >= 0 ? ScaledDigits(m, 2, e, expansion) : ScaledDigits(m, 5, -e, expansion);
  int last = e >= 0 ? 0 : e; /* the power of ten of the last digit */
  for (; expansion[length - 1] == '0'; --length) ++last;
  if (length != digits + 1 || expansion[length - 1] != '5') return 0;
  memcpy(tie, expansion, (size_t)digits);
  *exponent = last + digits;
  return 1;
}

/* Correctly rounded, but an exact tie always rounded up in magnitude, also where the even
 * digit lies below. */
static size_t TiesUp(const void* operand, int digits, char* buffer, size_t capacity) {
  double value;
  memcpy(&value, operand, sizeof value);
  char text[64], tie[24];
  int exponent;
  if (value == 0 || !ExactTie(value, digits, tie, &exponent))
    return Fit(text, snprintf(text, sizeof text, "%.*e", digits - 1, value), buffer, capacity);
  int at = digits - 1;
  for (; at >= 0 && tie[at] == '9'; --at) tie[at] = '0';
  if (at < 0) {
    tie[0] = '1';
    ++exponent;
  } else {
    ++tie[at];
  }
  const int length = snprintf(text, sizeof text, "%s%c%s%.*se%c%02d", value < 0 ? "-" : "", tie[0],
                              digits > 1 ? "." : "", digits - 1, tie + 1, exponent < 0 ? '-' : '+',
                              exponent < 0 ? -exponent : exponent);
  return Fit(text, length, buffer, capacity);
}

/* 15 significant digits cut off after the fifteenth, not rounded. */
static size_t Truncated(const void* operand, int digits, char* buffer, size_t capacity) {
  (void)digits;
  double value;
  memcpy(&value, operand, sizeof value);
  char longer[64], text[64];
  snprintf(longer, sizeof longer, "%.24e", value);
  const char* exponent = strchr(longer, 'e');
  const int kept = (value < 0) + 16; /* the sign, the first digit, the point and 14 more */
  return Fit(text, snprintf(text, sizeof text, "%.*s%s", kept, longer, exponent), buffer, capacity);
}
#endif

#if FAULT == SETS_LOCALE
/* Windows takes the user's locale from the system, not from the environment: German by name. */
__attribute__((constructor)) static void SetLocale(void) {
#ifdef _WIN32
  setlocale(LC_ALL, "German_Germany");
#else
  setlocale(LC_ALL, "");
#endif
}
#endif

static const floatbench_converter Converters[] = {
#if FAULT == WRONG_SHORTEST
    {"seventeen", FLOATBENCH_REAL8, FLOATBENCH_SHORTEST, 0, 0, Seventeen},
    {"farther", FLOATBENCH_REAL8, FLOATBENCH_SHORTEST, 0, 0, Farther},
#elif FAULT == WRONG_REAL4
    {"truncated-real4", FLOATBENCH_REAL4, FLOATBENCH_SIGNIFICANT_DIGITS, 6, 0, Real4Truncated},
    {"nine-digits-real4", FLOATBENCH_REAL4, FLOATBENCH_SHORTEST, 0, 0, Real4NineAsShortest},
#elif FAULT == BAD_NAME_POINTER
    {(const char*)16, FLOATBENCH_REAL8, FLOATBENCH_SIGNIFICANT_DIGITS, 0, 1, Scientific},
#elif FAULT == SEVENTEEN
    {"seventeen", FLOATBENCH_REAL8, FLOATBENCH_SIGNIFICANT_DIGITS, 17, 0, Scientific},
#elif FAULT == WRONG_ROUNDING
    {"ties-up", FLOATBENCH_REAL8, FLOATBENCH_SIGNIFICANT_DIGITS, 0, 1, TiesUp},
    {"truncated", FLOATBENCH_REAL8, FLOATBENCH_SIGNIFICANT_DIGITS, 15, 0, Truncated},
#elif FAULT != INTEGERS_ONLY
    {"scientific", FLOATBENCH_REAL8, FLOATBENCH_SIGNIFICANT_DIGITS, 0, 1, Scientific},
#endif
#if FAULT == TWO_OF_A_NAME
    {"scientific", FLOATBENCH_REAL8, FLOATBENCH_SIGNIFICANT_DIGITS, 0, 1, Scientific},
#endif
#if FAULT == OTHER_KINDS
    {"scientific-real10", FLOATBENCH_REAL10, FLOATBENCH_SIGNIFICANT_DIGITS, 0, 1, Real10Scientific},
    {"nine-real4", FLOATBENCH_REAL4, FLOATBENCH_SIGNIFICANT_DIGITS, 9, 0, Real4Nine},
    {"fixed", FLOATBENCH_REAL8, FLOATBENCH_DIGITS_AFTER_POINT, 6, 0, Real8Fixed},
    {"shortest", FLOATBENCH_REAL8, FLOATBENCH_SHORTEST, 0, 0, Real8Shortest},
#endif
#if FAULT == OTHER_KINDS || FAULT == INTEGERS_ONLY
    {"decimal", FLOATBENCH_INT32, FLOATBENCH_INTEGER, 0, 0, Int32Decimal},
#endif
};

__attribute__((unused)) static const floatbench_plugin_info Info = {
#if FAULT == OTHER_ABI
    FLOATBENCH_PLUGIN_ABI + 1,
#else
    FLOATBENCH_PLUGIN_ABI,
#endif
    "test", sizeof Converters / sizeof Converters[0], Converters};

#if FAULT != NO_ENTRY
const floatbench_plugin_info* floatbench_plugin(void) { return &Info; }
#endif
