// floatbench verify: the rows, the options, the worker processes and the table.
#include "verify/verify.h"

#include "verify/digits.h"
#include "verify/inputs.h"
#include "verify/reference.h"

#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "converters/converters.h"
#include "r8tostr/r8tostr.h"
#include "strfmt/strfmt.h"

namespace floatbench {

namespace {

// Only StrReal10 converts the input's REAL10 form. The other kinds read input.real8, which is why
// the code below tests for this one kind to pick the operand.
enum RowKind { StrReal10, StrReal8, R8ToStrRow, FloatToStrRow, PrintfRow };

struct Row {
  const char* routine;
  const char* operand;
  int digits;
  RowKind kind;
  // It is null for the other rows; Convert holds printf's format itself.
  const char* format;  // Str$'s format text
  const char* name;    // what --routine selects it by
};

// The position of a row in this table is its salt: a row draws the same inputs whether it runs
// alone or with the others.
constexpr Row Rows[] = {
    {"Str$", "REAL10", 7, StrReal10, "%7f", "str-real10"},
    {"Str$", "REAL10", 15, StrReal10, "%Ff", "str-real10"},
    {"Str$", "REAL10", 18, StrReal10, "%If", "str-real10"},
    {"Str$", "REAL10", 19, StrReal10, "%Jf", "str-real10"},
    {"Str$", "REAL8", 7, StrReal8, "%7f", "str-real8"},
    {"Str$", "REAL8", 15, StrReal8, "%Ff", "str-real8"},
    {"Str$", "REAL8", 18, StrReal8, "%If", "str-real8"},
    {"Str$", "REAL8", 19, StrReal8, "%Jf", "str-real8"},
    {"R8ToStr", "REAL8", 15, R8ToStrRow, nullptr, "r8tostr"},
    {"FloatToStr", "REAL8", 7, FloatToStrRow, nullptr, "floattostr"},
    {"printf \"%.16e\"", "REAL8", 17, PrintfRow, nullptr, "printf"},
};
// RunVerify takes the last row as the printf control, so that row must stay last. A row put in
// before others shifts their positions, and with them the inputs they draw.
constexpr int RowCount = sizeof Rows / sizeof Rows[0];
// A name here must also be one that Selects matches, or --routine would accept it and select no
// row.
constexpr const char* RoutineNames[] = {"all", "str", "str-real10", "str-real8", "r8tostr", "floattostr", "printf"};

// Multiplying by this turns a power of ten into a power of two.
constexpr double Log2Of10 = 3.32192809488736235;

// Str$ scales by an entry of its table, 10^-143 to 10^155, chosen by the decimal exponent:
// with d digits it takes 10^(d-156) <= |v| < 10^(d+143). Drawn are the whole binary octaves
// inside that; no octave edge lies near a power of ten, where the exponent estimate could step
// outside. The other routines take every finite value, subnormals included.
InputRange RangeOf(const Row& row) {
  // Rounding the low end up and the high end down keeps the octaves inside the decimal range. With
  // 7 digits the ends are -494.97 and 498.29, so the exponents run from -494 to 497, the last one
  // inclusive: 2^-494 <= |v| < 2^498.
  if (row.kind == StrReal10 || row.kind == StrReal8)
    return {row.kind == StrReal10, row.digits, int(std::ceil((row.digits - 156) * Log2Of10)),
            int(std::floor((row.digits + 143) * Log2Of10)) - 1, false, row.digits == 19};
  // These are the exponents of the normal REAL8 values; the flag after them adds the subnormals.
  return {false, row.digits, -1022, 1023, true, false};
}

constexpr std::size_t TextSize = 64;

// Longer texts are cut at 63 characters, and the copy is terminated either way.
void CopyText(const char* from, char* to) {
  std::size_t i = 0;
  for (; i + 1 < TextSize && from[i] != '\0'; ++i) to[i] = from[i];
  to[i] = '\0';
}

// One conversion as the report makes it. Every output buffer is cleared first, so that a text
// never shows bytes left by an earlier call (the table must not depend on the call order).
void Convert(const Row& row, const VerifyInput& input, char* text) {
  char buffer[32 + TextSlack] = {};
  switch (row.kind) {
    case StrReal10:
    case StrReal8:
      // ResultBuf outlives the call, unlike the local buffer above, so it has to be cleared by
      // hand each time.
      std::memset(ResultBuf, 0, TextSize);
      CopyText(row.kind == StrReal10 ? StrOf(input.real10, row.format) : StrOf(input.real8, row.format),
               text);
      return;
    case R8ToStrRow:
      R8ToStr(input.real8, buffer);
      return CopyText(buffer, text);
    case FloatToStrRow:
      FloatToStr(input.real8, buffer);
      return CopyText(buffer, text);
    case PrintfRow:
      // One digit before the point and 16 after it make the 17 significant digits the row is
      // listed with.
      std::snprintf(text, TextSize, "%.16e", input.real8);
      return;
  }
}

// The caller's text needs 24 bytes: a REAL10 takes 2 + 4 + 16 = 22 characters and the terminator,
// a REAL8 18 and the terminator.
void WriteBits(const Row& row, const VerifyInput& input, char* text) {
  if (row.kind == StrReal10) {
    std::snprintf(text, 24, "0x%04X%016llX", unsigned(input.real10.signExponent),
                  static_cast<unsigned long long>(input.real10.significand));
  } else {
    uint64_t bits;
    std::memcpy(&bits, &input.real8, sizeof bits);
    std::snprintf(text, 24, "0x%016llX", static_cast<unsigned long long>(bits));
  }
}

// Workers send this record through a pipe as raw bytes, so it must stay plain data without
// pointers. An all-zero tally is the empty one.
struct Tally {
  uint64_t inputs, exact, oneUnitOff, worse, notReadBack;
  uint64_t worstSteps, worstIndex;  // worstSteps 0: every text correctly rounded
  char worstInput[24], worstText[TextSize], worstReference[40];
};

// Merging keeps the worst case with the most steps, the lowest index among equals: the same
// whatever the partition.
void Merge(Tally& into, const Tally& part) {
  into.inputs += part.inputs;
  into.exact += part.exact;
  into.oneUnitOff += part.oneUnitOff;
  into.worse += part.worse;
  into.notReadBack += part.notReadBack;
  // Workers finish in no fixed order, so equal distances are settled by the index: 2 steps at
  // index 300 replace 2 steps at 700 even when they arrive later. Tallies without an error are
  // kept out, as they have no worst case to copy.
  if (part.worstSteps > into.worstSteps ||
      (part.worstSteps == into.worstSteps && part.worstSteps != 0 && part.worstIndex < into.worstIndex)) {
    into.worstSteps = part.worstSteps;
    into.worstIndex = part.worstIndex;
    std::memcpy(into.worstInput, part.worstInput, sizeof into.worstInput);
    std::memcpy(into.worstText, part.worstText, sizeof into.worstText);
    std::memcpy(into.worstReference, part.worstReference, sizeof into.worstReference);
  }
}

void Judge(const Row& row, const VerifyInput& input, uint64_t index, Tally& tally) {
  char text[TextSize], reference[40];
  Convert(row, input, text);
  DecimalText decimal;
  int count = row.digits;
  // A text with more digits than asked for, such as FloatToStr's whole numbers, is compared at the
  // count CompareCount picks. If the text is no number, the row's own count stands, so there is
  // still a reference to show.
  if (ReadDecimalText(text, &decimal)) count = CompareCount(decimal, row.digits);
  if (count > 30) count = 30;
  if (row.kind == StrReal10) ReferenceText(input.real10, count, reference);
  else ReferenceText(input.real8, count, reference);
  const uint64_t steps = StepsApart(text, reference);
  ++tally.inputs;
  if (steps == 0) ++tally.exact;
  else if (steps == 1) ++tally.oneUnitOff;
  else ++tally.worse;
  if (!ReadsBack(text, reference)) ++tally.notReadBack;
  // Being strict, the comparison keeps the first of equal cases. A worker goes through its indices
  // upwards, so that is the lowest one, as Merge expects.
  if (steps > tally.worstSteps) {
    tally.worstSteps = steps;
    tally.worstIndex = index;
    WriteBits(row, input, tally.worstInput);
    std::memcpy(tally.worstText, text, sizeof text);
    std::memcpy(tally.worstReference, reference, sizeof reference);
  }
}

// What a worker sends up its pipe: progress now and then, and each row's tally when it is done.
struct Message {
  uint32_t kind;  // Progress or RowDone
  uint32_t row;
  // A RowDone message carries the remainder, so the sum over all messages is the number of inputs:
  // 10000 inputs make two progress messages of 4096 and a last one with 1808.
  uint64_t done;  // inputs since the last progress message
  Tally tally;
};
enum { Progress, RowDone };
// As a message arrives in one piece, the parent can read it whole once poll reports the pipe,
// without waiting for a worker to send the rest.
static_assert(sizeof(Message) <= PIPE_BUF, "one message, one atomic write");
constexpr uint64_t ProgressStep = 4096;

// The loop takes up again after an interrupted or partial write, and false means that the message
// did not get through.
bool WriteMessage(int fd, const Message& message) {
  const char* bytes = reinterpret_cast<const char*>(&message);
  for (std::size_t sent = 0; sent < sizeof message;) {
    const ssize_t n = write(fd, bytes + sent, sizeof message - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += std::size_t(n);
  }
  return true;
}

// A worker: the indices [begin, end) of every selected row, in order.
[[noreturn]] void RunWorker(const bool* selected, uint64_t seed, uint64_t begin, uint64_t end, int fd) {
  for (int r = 0; r < RowCount; ++r) {
    if (!selected[r]) continue;
    const InputRange range = RangeOf(Rows[r]);
    // A fresh message for each row starts its tally at zero.
    Message message{};
    message.row = uint32_t(r);
    uint64_t sinceReport = 0;
    for (uint64_t index = begin; index < end; ++index) {
      // The input depends on the seed, the row and the index, and not on the worker, so splitting
      // the indices differently leaves the results the same.
      Judge(Rows[r], DrawInput(range, seed, uint32_t(r), index), index, message.tally);
      if (++sinceReport == ProgressStep) {
        // The tally in a progress message is empty; the parent reads it only from RowDone.
        const Message progress{Progress, uint32_t(r), sinceReport, {}};
        if (!WriteMessage(fd, progress)) _exit(1);
        sinceReport = 0;
      }
    }
    message.kind = RowDone;
    message.done = sinceReport;
    if (!WriteMessage(fd, message)) _exit(1);
  }
  // _exit skips the exit handlers and the flushing of stdio buffers, which belong to the parent
  // this process was forked from.
  _exit(0);
}

struct Options {
  uint64_t count = 1000000;
  uint64_t seed = 1;
  int workers = 0;  // 0: one per processor the process may run on
  const char* json = nullptr;
  bool selected[RowCount] = {};
};

bool Selects(const char* name, const Row& row) {
  return strcasecmp(name, "all") == 0 || strcasecmp(name, row.name) == 0 ||
         (strcasecmp(name, "str") == 0 && (row.kind == StrReal10 || row.kind == StrReal8));
}

// The value is written only on success, so a default stays in place after a failure.
bool ParseWhole(const char* text, uint64_t low, uint64_t high, uint64_t* value) {
  // strtoull would accept leading spaces and signs, and turn "-1" into 2^64-1, so the first
  // character must be a digit.
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  // Overflow shows only in errno, which strtoull does not reset, so it is cleared first.
  errno = 0;
  const unsigned long long parsed = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// The result is the exit code for a usage error, so that callers can return the call directly; a
// null value leaves out the quoted part.
int Usage(const char* message, const char* value) {
  std::fprintf(stderr, "floatbench verify: %s", message);
  if (value) std::fprintf(stderr, " '%s'", value);
  std::fprintf(stderr, " (see floatbench verify --help)\n");
  return 2;
}

int PrintHelp() {
  std::printf(
      "usage: floatbench verify [--count N] [--seed S] [--routine NAME] [--json FILE] [--workers W]\n"
      "\n"
      "Converts N inputs per row with each routine and compares its digits with the correctly\n"
      "rounded digits at the same count (ties to even), from an exact conversion (snprintf \"%%.*Le\"\n"
      "for REAL10, std::to_chars for REAL8). Layouts do not count: a comma, trimmed zeros and\n"
      "where the point stands are not errors. Where a routine writes more significant digits than\n"
      "its count (FloatToStr writes whole numbers below 2^52 in full) it is judged at those.\n"
      "\n"
      "  --count N       inputs per row, 1 to 1000000000 (default 1000000)\n"
      "  --seed S        seed of the input mix, 0 to 2^64-1 (default 1)\n"
      "  --routine NAME  only these rows: all (default), str, str-real10, str-real8, r8tostr,\n"
      "                  floattostr, printf\n"
      "  --json FILE     also write the table to FILE as JSON\n"
      "  --workers W     worker processes, 1 to 1024 (default: one per usable processor);\n"
      "                  the table does not depend on it\n"
      "\n"
      "rows and the ranges drawn (inputs outside a routine's range are not drawn):\n");
  // The ranges come from RangeOf, so the help follows the table. The exponent is shown plus one
  // because highExponent is the last octave drawn, while the text gives an exclusive bound.
  for (const Row& row : Rows) {
    const InputRange range = RangeOf(row);
    std::printf("  %-16s %-6s %2d digits  2^%d <= |v| < 2^%d%s%s\n", row.routine, row.operand, row.digits,
                range.lowExponent, range.highExponent + 1, range.subnormals ? ", and subnormals" : "",
                range.belowTwoTo63 ? ", first 19 digits below 9223372036854775000 (2^63)" : "");
  }
  std::printf(
      "  Str$ with d digits takes 10^(d-156) <= |v| < 10^(d+143), what its power table can scale;\n"
      "  the ranges above are the whole binary octaves inside it.\n"
      "\n"
      "input mix, by index modulo 20, each input drawn from the seed, its row and its index:\n"
      "  8 uniform bit patterns: exponent and significand uniform within the range\n"
      "  3 short decimals: 1 to 6 digits, 0 to 8 of them after the point (\"0.3\", \"123.456\")\n"
      "  3 within 4 units in the last place of a halfway point of the row's last digit\n"
      "  2 within 4096 units in the last place of a power of ten\n"
      "  2 whole numbers of 1 to 53 bits (1 to 64 for REAL10)\n"
      "  2 subnormals where the row takes them, uniform bit patterns otherwise\n"
      "  Signs are random; a draw outside the range is drawn again.\n"
      "\n"
      "columns: correctly rounded; one unit off in the last digit (neighbours across a power of ten,\n"
      "9.99e5 and 1.00e6, are one unit apart); worse (or not a number); not read back: texts that\n"
      "strtold (comma read as point) does not read whole to within one unit of the correctly\n"
      "rounded digits. The worst case gives the input's bits as floatbench convert takes them\n"
      "(REAL10: 0x, sign and exponent, significand; REAL8: 0x and 16 hex digits), the routine's\n"
      "text and the correctly rounded text.\n");
  return 0;
}

// Parses the options; returns -1 to go on, or the exit code.
int ParseOptions(int argc, char** argv, Options* options) {
  bool anyRoutine = false;
  // Each option but --help takes the argument after it as its value. When one is repeated the last
  // value counts, except for --routine, whose selections add up.
  for (int i = 1; i < argc; ++i) {
    const char* option = argv[i];
    // --help ends the parsing where it stands: a mistake before it is reported instead, one after
    // it is not looked at.
    if (std::strcmp(option, "--help") == 0) return PrintHelp();
    const bool known = std::strcmp(option, "--count") == 0 || std::strcmp(option, "--seed") == 0 ||
                       std::strcmp(option, "--routine") == 0 || std::strcmp(option, "--json") == 0 ||
                       std::strcmp(option, "--workers") == 0;
    if (!known) return Usage("unknown option", option);
    // This must come before argv is advanced below, as the last option would otherwise read past
    // the arguments.
    if (i + 1 == argc) return Usage("missing value after", option);
    const char* value = argv[++i];
    uint64_t whole = 0;
    if (std::strcmp(option, "--count") == 0) {
      if (!ParseWhole(value, 1, 1000000000, &options->count))
        return Usage("--count takes a whole number from 1 to 1000000000, not", value);
    } else if (std::strcmp(option, "--seed") == 0) {
      if (!ParseWhole(value, 0, UINT64_MAX, &options->seed))
        return Usage("--seed takes a whole number from 0 to 18446744073709551615, not", value);
    } else if (std::strcmp(option, "--workers") == 0) {
      // The limit of 1024 is also the size of the arrays in RunWorkers, so the two must change
      // together.
      if (!ParseWhole(value, 1, 1024, &whole)) return Usage("--workers takes a whole number from 1 to 1024, not", value);
      options->workers = int(whole);
    } else if (std::strcmp(option, "--json") == 0) {
      // Only the pointer is kept; RunVerify opens the file.
      options->json = value;
    } else {
      bool matched = false;
      for (const char* name : RoutineNames) matched = matched || strcasecmp(name, value) == 0;
      if (!matched)
        return Usage("--routine takes all, str, str-real10, str-real8, r8tostr, floattostr or printf, not", value);
      // Or-ing with the earlier choice lets several --routine options select the union of their
      // rows.
      for (int r = 0; r < RowCount; ++r) options->selected[r] = options->selected[r] || Selects(value, Rows[r]);
      anyRoutine = true;
    }
  }
  if (!anyRoutine)
    for (bool& selected : options->selected) selected = true;
  return -1;
}

// The affinity mask counts the processors this process may run on, which can be fewer than the
// machine has. If it cannot be read, one worker does the whole run.
int UsableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? count : 1;
}

struct Worker {
  pid_t pid;
  int fd;
};

// Reads one whole message; false at the end of the pipe or on a short one.
bool ReadMessage(int fd, Message* message) {
  // A read may return part of a message, so the bytes are gathered until it is complete, blocking
  // if need be.
  char* bytes = reinterpret_cast<char*>(message);
  std::size_t got = 0;
  while (got < sizeof *message) {
    const ssize_t n = read(fd, bytes + got, sizeof *message - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += std::size_t(n);
  }
  return true;
}

void DrawProgress(uint64_t done, uint64_t total, int* shown) {
  // The total must not be 0. It isn't, as --count takes at least 1 and the options leave at least
  // one row selected.
  const int percent = int(done * 100 / total);
  // Messages come far more often than the percentage changes, so the line is redrawn only when it
  // does. The caller starts shown at -1 to get the first 0 % drawn.
  if (percent == *shown) return;
  *shown = percent;
  char bar[41];
  // Each of the 40 cells stands for 2.5 %: 50 % fills 20 of them.
  for (int i = 0; i < 40; ++i) bar[i] = i < percent * 40 / 100 ? '#' : '.';
  bar[40] = '\0';
  std::fprintf(stderr, "\rverify [%s] %3d %%", bar, percent);
  std::fflush(stderr);
}

// Runs the workers and merges their tallies; false when a worker failed.
bool RunWorkers(const Options& options, int workerCount, Tally* tallies) {
  int selectedRows = 0;
  for (bool selected : options.selected) selectedRows += selected;
  Worker workers[1024];
  // Output still in the buffers is written before forking, so that no worker starts with a copy of
  // it.
  std::fflush(stdout);
  std::fflush(stderr);
  for (int w = 0; w < workerCount; ++w) {
    int ends[2];
    if (pipe(ends) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      // A worker only writes to its own pipe. It closes the reading end and those inherited from
      // the workers before it, so that the parent alone holds them.
      close(ends[0]);
      for (int earlier = 0; earlier < w; ++earlier) close(workers[earlier].fd);
      // Each share ends where the next begins, and the last ends at the count: 10 inputs over 3
      // workers give [0, 3), [3, 6) and [6, 10). RunWorker does not return, so the child cannot go
      // on with this loop.
      RunWorker(options.selected, options.seed, options.count * uint64_t(w) / uint64_t(workerCount),
                options.count * uint64_t(w + 1) / uint64_t(workerCount), ends[1]);
    }
    // While the parent held this writing end, the pipe would show no end after the worker exits
    // and the loop below would wait forever. Closing it before the next fork also keeps it out of
    // later workers.
    close(ends[1]);
    workers[w] = {pid, ends[0]};
  }
  // The bar redraws its own line, which makes sense only on a terminal, so none is drawn when
  // stderr is redirected.
  const bool showProgress = isatty(STDERR_FILENO);
  const uint64_t total = options.count * uint64_t(selectedRows);
  uint64_t done = 0;
  int shown = -1, open = workerCount, rowsDone = 0;
  pollfd polls[1024];
  for (int w = 0; w < workerCount; ++w) polls[w] = {workers[w].fd, POLLIN, 0};
  if (showProgress) DrawProgress(0, total, &shown);
  while (open > 0) {
    // poll skips entries with a negative descriptor, so finished workers can stay in the array and
    // the positions keep matching those in workers.
    if (poll(polls, nfds_t(workerCount), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int w = 0; w < workerCount; ++w) {
      // Any event counts, a hang-up too: what is left in the pipe is still read, one message a
      // round, before ReadMessage meets the end.
      if (polls[w].fd < 0 || polls[w].revents == 0) continue;
      Message message;
      if (!ReadMessage(polls[w].fd, &message)) {
        close(polls[w].fd);
        polls[w].fd = -1;
        --open;
        continue;
      }
      done += message.done;
      if (message.kind == RowDone) {
        // Rows of different workers arrive interleaved, so the message's row says which tally the
        // part belongs to.
        Merge(tallies[message.row], message.tally);
        ++rowsDone;
      }
      if (showProgress) DrawProgress(done, total, &shown);
    }
  }
  // The 60 blanks cover the bar's 55 columns, and the carriage return puts the cursor back for
  // what follows.
  if (showProgress) std::fprintf(stderr, "\r%60s\r", "");
  bool allExited = true;
  for (int w = 0; w < workerCount; ++w) {
    int status = 0;
    // Every worker is waited for, even after one has failed, so that none is left behind as a
    // zombie and each failure is reported.
    waitpid(workers[w].pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      if (WIFSIGNALED(status))
        std::fprintf(stderr, "floatbench verify: worker %d died of signal %d\n", w + 1, WTERMSIG(status));
      else
        std::fprintf(stderr, "floatbench verify: worker %d failed\n", w + 1);
      allExited = false;
    }
  }
  // Clean exits are not enough: each worker must also have delivered a tally for each selected
  // row, 11 rows and 8 workers making 88.
  return allExited && rowsDone == selectedRows * workerCount;
}

// A routine's text as it can be shown: quotes and backslashes escaped, other bytes outside
// printable ASCII as \xNN (JSON: \u00NN).
void WriteQuoted(FILE* out, const char* text, bool json) {
  std::fputc('"', out);
  // Reading the bytes as unsigned keeps those from 0x80 up above the comparison's 0x7F; as signed
  // characters they would be negative and print as long hex numbers.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p == '"' || *p == '\\') std::fprintf(out, "\\%c", *p);
    else if (*p < 0x20 || *p >= 0x7F) std::fprintf(out, json ? "\\u%04X" : "\\x%02X", *p);
    else std::fputc(*p, out);
  }
  std::fputc('"', out);
}

// "99.9871": the share in millionths, truncated, so that 100 means every one.
void WriteShare(FILE* out, uint64_t part, uint64_t whole, bool json) {
  const uint64_t millionths = whole == 0 ? 0 : part * 1000000 / whole;
  // The table pads the whole part to three places to align its column; in JSON the share is a bare
  // number.
  std::fprintf(out, json ? "%llu.%04llu" : "%3llu.%04llu", static_cast<unsigned long long>(millionths / 10000),
               static_cast<unsigned long long>(millionths % 10000));
}

void WriteSteps(FILE* out, uint64_t steps) {
  // The two special values are numbers as well, so they must be tested before the count is
  // printed.
  if (steps == Unreadable) std::fprintf(out, "not a number");
  else if (steps == FarOff) std::fprintf(out, "far off");
  else std::fprintf(out, "%llu unit%s off", static_cast<unsigned long long>(steps), steps == 1 ? "" : "s");
}

void PrintTable(const Options& options, const Tally* tallies) {
  std::printf("floatbench verify: %llu inputs per row, seed %llu\n\n",
              static_cast<unsigned long long>(options.count), static_cast<unsigned long long>(options.seed));
  // The 21 columns of "correctly rounded" hold a count of 10, a space, and the share of 8 with its
  // percent sign.
  std::printf("%-16s %-7s %6s %10s %21s %10s %10s %13s\n", "routine", "operand", "digits", "inputs",
              "correctly rounded", "1 unit off", "worse", "not read back");
  for (int r = 0; r < RowCount; ++r) {
    if (!options.selected[r]) continue;
    const Tally& t = tallies[r];
    std::printf("%-16s %-7s %6d %10llu %10llu ", Rows[r].routine, Rows[r].operand, Rows[r].digits,
                static_cast<unsigned long long>(t.inputs), static_cast<unsigned long long>(t.exact));
    WriteShare(stdout, t.exact, t.inputs, false);
    std::printf(" %% %10llu %10llu %13llu\n", static_cast<unsigned long long>(t.oneUnitOff),
                static_cast<unsigned long long>(t.worse), static_cast<unsigned long long>(t.notReadBack));
  }
  std::printf("\nworst case per row: input bits (as floatbench convert takes them), text, correctly rounded\n");
  for (int r = 0; r < RowCount; ++r) {
    if (!options.selected[r]) continue;
    const Tally& t = tallies[r];
    std::printf("%-16s %-7s %2d  ", Rows[r].routine, Rows[r].operand, Rows[r].digits);
    // Without an error the tally's three worst-case texts are empty, so the line ends here.
    if (t.worstSteps == 0) {
      std::printf("none: every text correctly rounded\n");
      continue;
    }
    WriteSteps(stdout, t.worstSteps);
    std::printf("  %s  ", t.worstInput);
    WriteQuoted(stdout, t.worstText, false);
    std::printf("  %s\n", t.worstReference);
  }
}

void WriteJson(FILE* out, const Options& options, const Tally* tallies) {
  std::fprintf(out, "{\n  \"count\": %llu,\n  \"seed\": %llu,\n  \"rows\": [",
               static_cast<unsigned long long>(options.count), static_cast<unsigned long long>(options.seed));
  // The separator goes before each row and becomes a comma after the first, since JSON allows none
  // after the last. Unselected rows are skipped before it is used.
  const char* separator = "\n";
  for (int r = 0; r < RowCount; ++r) {
    if (!options.selected[r]) continue;
    const Tally& t = tallies[r];
    std::fprintf(out, "%s    {\"routine\": ", separator);
    WriteQuoted(out, Rows[r].routine, true);
    std::fprintf(out,
                 ", \"operand\": \"%s\", \"digits\": %d, \"inputs\": %llu, \"correctlyRounded\": %llu, "
                 "\"share\": ",
                 Rows[r].operand, Rows[r].digits, static_cast<unsigned long long>(t.inputs),
                 static_cast<unsigned long long>(t.exact));
    WriteShare(out, t.exact, t.inputs, true);
    std::fprintf(out, ", \"oneUnitOff\": %llu, \"worse\": %llu, \"notReadBack\": %llu, \"worst\": ",
                 static_cast<unsigned long long>(t.oneUnitOff), static_cast<unsigned long long>(t.worse),
                 static_cast<unsigned long long>(t.notReadBack));
    if (t.worstSteps == 0) {
      std::fprintf(out, "null}");
    } else {
      std::fprintf(out, "{\"steps\": ");
      // Distances from FarOff up are kinds, not counts, and would mislead as numbers: they come
      // out as "steps": null, "kind": "far off", while three units are "steps": 3.
      if (t.worstSteps >= FarOff) std::fprintf(out, "null, \"kind\": ");
      if (t.worstSteps == Unreadable) std::fprintf(out, "\"not a number\"");
      else if (t.worstSteps == FarOff) std::fprintf(out, "\"far off\"");
      else std::fprintf(out, "%llu", static_cast<unsigned long long>(t.worstSteps));
      std::fprintf(out, ", \"input\": \"%s\", \"text\": ", t.worstInput);
      WriteQuoted(out, t.worstText, true);
      std::fprintf(out, ", \"reference\": \"%s\"}}", t.worstReference);
    }
    separator = ",\n";
  }
  std::fprintf(out, "\n  ]\n}\n");
}

}  // namespace

// The exit code is 0 when all went well, 1 when a worker, the writing of the JSON or the printf
// control failed, and 2 for a usage error or a file that cannot be opened.
int RunVerify(int argc, char** argv) {
  Options options;
  const int parsed = ParseOptions(argc, argv, &options);
  if (parsed >= 0) return parsed;
  FILE* json = nullptr;
  // The file is opened before the run, so that a bad path is reported at once and not after all
  // the work.
  if (options.json && !(json = std::fopen(options.json, "wb"))) {
    std::fprintf(stderr, "floatbench verify: cannot write '%s': %s\n", options.json, std::strerror(errno));
    return 2;
  }
  int workerCount = options.workers ? options.workers : UsableProcessors();
  // With no more workers than inputs, each gets at least one index: 3 inputs on 8 processors run
  // in 3 workers.
  if (uint64_t(workerCount) > options.count) workerCount = int(options.count);
  // Static storage starts out as zeros, the empty tallies Merge adds to.
  static Tally tallies[RowCount];
  if (!RunWorkers(options, workerCount, tallies)) {
    if (json) std::fclose(json);
    return 1;
  }
  PrintTable(options, tallies);
  int status = 0;
  if (json) {
    WriteJson(json, options, tallies);
    // Buffered output may reach the file only on closing, so a full disk can show up here first.
    if (std::fclose(json) != 0) {
      std::fprintf(stderr, "floatbench verify: cannot write '%s'\n", options.json);
      status = 1;
    }
  }
  const Tally& control = tallies[RowCount - 1];
  // printf's 17 digits are expected to be correctly rounded, so a miss casts doubt on the
  // references and with them on every other row. The table has been printed by then; the exit code
  // carries the verdict.
  if (options.selected[RowCount - 1] && control.exact != control.inputs) {
    std::fprintf(stderr, "floatbench verify: the printf control is not exact: the reference is broken\n");
    status = 1;
  }
  return status;
}

}  // namespace floatbench
