/*
 * Turns the arguments of a number-to-text command into a Job and runs values through it.
 * RunConvert settles one value type and the rows, each a routine with its format, then feeds texts
 * from argv or standard input to ConvertValue. That parses a text once, calls RunRoutine for each
 * row and puts the results in a shared output buffer. Messages go straight to standard error, so
 * the buffer is flushed before a rejection, as well as before a read that may wait and at the end.
 * Rejected values and failed writes set flags that decide the exit status.
 */
#include "convert/convert.h"

#ifndef _WIN32
#include <poll.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "converters/converters.h"
#include "convert/str_value.h"
#include "convert/value_reader.h"
#include "r8tostr/r8tostr.h"
#include "strfmt/strfmt.h"

namespace floatbench {

namespace {

enum class Routine : uint8_t { Str, R8ToStr, FloatToStr, Dwtoa, U64ToStr, Printf, All };

struct RoutineName {
  const char* name;
  Routine routine;
};

// RunConvert keeps a pointer to the entry it finds here, and the entry's name goes on into rows
// and messages, so the table has to outlive the command's run.
constexpr RoutineName Routines[] = {
    {"str", Routine::Str},         {"r8tostr", Routine::R8ToStr}, {"floattostr", Routine::FloatToStr},
    {"dwtoa", Routine::Dwtoa},     {"u64tostr", Routine::U64ToStr}, {"printf", Routine::Printf},
    {"all", Routine::All},
};

struct TypeName {
  const char* name;
  ValueType type;
};

constexpr TypeName Types[] = {
    {"real10", ValueType::Real10}, {"real8", ValueType::Real8}, {"real4", ValueType::Real4},
    {"int32", ValueType::Int32},   {"int64", ValueType::Int64}, {"uint64", ValueType::UInt64},
};

constexpr const char* StrDefaultFormat = "%f";
// The two printf defaults differ only in the L, which has to agree with the argument RunRoutine
// passes: long double for Real10, double otherwise. A mismatch is undefined behaviour in printf.
constexpr const char* PrintfDefaultFormat = "%.17f";
constexpr const char* PrintfDefaultLongFormat = "%.17Lf";

// One line of output per value and row: `all` has several rows, every other routine one.
struct Row {
  const char* name;
  Routine routine;
  const char* format;  // Str's format argument, or the checked printf format
};

// Real8 needs the most rows under `all`: str, r8tostr, floattostr and printf make 4. AddAllRows
// does not check this bound, so another row for that type needs a larger value here.
constexpr int RowsMax = 4;

// Set up once by RunConvert. One type serves all rows, because a value is parsed once and then
// handed to each of them; afterwards only rejected changes.
struct Job {
  ValueType type;
  Row rows[RowsMax];
  int rowCount;
  bool all;  // lines are "NAME<TAB>TEXT"
  bool raw;
  bool rejected;
};

// --- output: one large buffer, written with write(2) when full and at the end --------------

char OutputBuffer[1 << 16];
std::size_t OutputUsed;
// Set on the first failed write and not cleared again, so a failure in the middle of the run still
// reaches the exit status.
bool OutputFailed;

// write may accept only part of the buffer, so the loop goes on from the bytes already done: with
// 100 used and 60 written, the next call offers the last 40. An interrupted call is repeated.
// After a failure the unwritten rest is dropped, and OutputUsed returns to 0 either way, which is
// what guarantees PutByte a free slot.
void FlushOutput() {
  for (std::size_t done = 0; done < OutputUsed;) {
    const ssize_t written = write(STDOUT_FILENO, OutputBuffer + done, OutputUsed - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      OutputFailed = true;
      break;
    }
    done += static_cast<std::size_t>(written);
  }
  OutputUsed = 0;
}

void PutByte(char c) {
  // The flush comes before the store, so a full buffer is emptied first and the index stays below
  // the buffer's size.
  if (OutputUsed == sizeof OutputBuffer) FlushOutput();
  OutputBuffer[OutputUsed++] = c;
}

void PutBytes(const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) PutByte(text[i]);
}

// The escapes keep every text on its line: CR, LF, tab and backslash as \r, \n, \t and \\.
char EscapeLetter(char c) {
  switch (c) {
    case '\r': return 'r';
    case '\n': return 'n';
    case '\t': return 't';
    case '\\': return '\\';
    default: return '\0';
  }
}

void PutEscaped(const char* text, bool raw) {
  for (; *text != '\0'; ++text) {
    // With raw the letter is forced to '\0', which is also EscapeLetter's answer for an ordinary
    // character, so both take the unchanged path.
    const char letter = raw ? '\0' : EscapeLetter(*text);
    if (letter == '\0') {
      PutByte(*text);
    } else {
      PutByte('\\');
      PutByte(letter);
    }
  }
}

// --- messages -------------------------------------------------------------------------------

constexpr const char* UsageText =
    "usage: floatbench convert ROUTINE [--format TEXT] [--type TYPE] [--raw] [VALUE...]\n"
    "ROUTINE: str r8tostr floattostr dwtoa u64tostr printf all (floatbench convert --help)\n";

// The defaults named in this text repeat the format constants above and the types chosen in
// RunConvert, so they have to be changed together.
constexpr const char* HelpText =
    "usage: floatbench convert ROUTINE [--format TEXT] [--type TYPE] [--raw] [VALUE...]\n"
    "\n"
    "Converts each VALUE with the routine and writes its text, one line per value. Without\n"
    "VALUEs it reads the values from standard input, one per line.\n"
    "\n"
    "routines:\n"
    "  str         Str$ on an operand of the --type, with the --format\n"
    "  r8tostr     R8ToStr on a REAL8\n"
    "  floattostr  FloatToStr on a REAL8\n"
    "  dwtoa       dwtoa on an int32\n"
    "  u64tostr    U64ToStr on a uint64\n"
    "  printf      the C runtime's printf with the --format (default \"%.17f\"): on a REAL8, or\n"
    "              on a REAL10 when the conversion has 'L'\n"
    "  all         every routine that takes the --type (default real8), lines \"NAME<TAB>TEXT\",\n"
    "              each routine with its default format\n"
    "\n"
    "options:\n"
    "  --format TEXT  str: the Str$ format, a backslash and 'n' being two characters as in the\n"
    "                 report's formats (default \"%f\"); 0 and 1 are the formats 0 and 1.\n"
    "                 printf: literal text and %% around exactly one conversion\n"
    "                 %[-+ #0][width][.precision][L] and one of f F e E g G a A, width and\n"
    "                 precision of at most 4 digits; nothing else is passed to the C runtime.\n"
    "  --type TYPE    str and all: real10 (str's default), real8, real4, int32 or int64;\n"
    "                 all also takes uint64.\n"
    "  --raw          write the texts unchanged; otherwise CR, LF, tab and backslash are\n"
    "                 written as \\r, \\n, \\t and \\\\ so that each text stays on one line.\n"
    "\n"
    "values:\n"
    "  reals: a decimal number, rounded to the nearest value of the type (refused beyond its\n"
    "  range); inf, -inf, nan; exact bits as 0x and 20 (REAL10), 16 (REAL8) or 8 (REAL4) hex\n"
    "  digits. Integers: decimal within the type's range, or 0x and up to 8 (int32) or 16\n"
    "  (int64, uint64) hex digits of the two's-complement bits.\n"
    "\n"
    "exit status: 0 every value converted; 1 a value rejected (a message on standard error\n"
    "names it and its line); 2 a usage error.\n";

// The value as it was given, escaped and shortened so that the message stays one short line.
void PutQuoted(FILE* stream, const char* text, std::size_t length) {
  // Counts input bytes, not printed ones: a control byte shown as \x01 takes four characters but
  // counts as one. A text of 61 bytes shows 60 and then the dots.
  constexpr std::size_t Shown = 60;
  std::fputc('\'', stream);
  for (std::size_t i = 0; i < length && i < Shown; ++i) {
    // Unsigned, so that bytes from 0x80 up do not become negative and fall under the control
    // character test; they are written as they are.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const char letter = EscapeLetter(text[i]);
    if (letter != '\0')
      std::fprintf(stream, "\\%c", letter);
    else if (c < 0x20 || c == 0x7F)
      std::fprintf(stream, "\\x%02X", c);
    else
      std::fputc(c, stream);
  }
  std::fputs(length > Shown ? "...'" : "'", stream);
}

int PrintConvertHelp() {
  // Uses stdio rather than OutputBuffer. The two do not mix, because RunConvert returns right
  // after the help, before any value is converted.
  std::fputs(HelpText, stdout);
  return 0;
}

// "floatbench convert: PROBLEM 'SUBJECT'DETAIL" and the usage text; returns the exit status 2.
int UsageError(const char* problem, const char* subject = nullptr, const char* detail = "") {
  std::fprintf(stderr, "floatbench convert: %s", problem);
  if (subject != nullptr) {
    std::fputc(' ', stderr);
    PutQuoted(stderr, subject, std::strlen(subject));
  }
  std::fprintf(stderr, "%s\n%s", detail, UsageText);
  return 2;
}

void Reject(Job& job, const char* text, std::size_t length, long line, const char* problem) {
  FlushOutput();  // the lines before it appear before its message
  std::fputs("floatbench convert: ", stderr);
  if (line > 0) std::fprintf(stderr, "line %ld: ", line);
  PutQuoted(stderr, text, length);
  std::fprintf(stderr, ": %s\n", problem);
  job.rejected = true;
}

// --- the routines ---------------------------------------------------------------------------

char RoutineText[23];  // R8ToStr's 23 bytes, the most the routines with a caller's buffer write
char PrintfText[1 << 14];  // the checked formats need less: 256 literal bytes, fields < 10^4

long double LongDoubleOf(const Real10& real10) {
  // Zeroed first because the copy fills only sizeof real10 bytes, and a long double can be larger.
  // This relies on the leading bytes of long double having the REAL10 layout, as on x86 with the
  // x87 format.
  long double value = 0;
  std::memcpy(&value, &real10, sizeof real10);
  return value;
}

double PrintfDouble(ValueType type, const Value& value) {
  // Widening a float to double is exact, so printf shows the value the REAL4 really holds: 0.1 as
  // real4 gives 0.10000000149011612 with the default format.
  return type == ValueType::Real4 ? static_cast<double>(value.real4) : value.real8;
}

// The routine's text for the value, or nullptr when it does not fit (printf only).
const char* RunRoutine(const Row& row, ValueType type, const Value& value) {
  // Apart from Str and printf, the cases read their member of the value without looking at type,
  // so RunConvert and AddAllRows must pair each routine with the type it reads. Results in
  // RoutineText or PrintfText last only until the next call that uses the same buffer.
  switch (row.routine) {
    case Routine::Str:
      return StrOfValue(type, value, row.format);
    case Routine::R8ToStr:
      R8ToStr(value.real8, RoutineText);
      return RoutineText;
    case Routine::FloatToStr:
      FloatToStr(value.real8, RoutineText);
      return RoutineText;
    case Routine::Dwtoa:
      dwtoa(value.int32, RoutineText);
      return RoutineText;
    case Routine::U64ToStr:
      U64ToStr(value.uint64, RoutineText);
      return RoutineText;
    // Reached for Printf only, as no row is ever built with Routine::All; AddAllRows expands that
    // into the single routines.
    default: {
      const int length =
          type == ValueType::Real10
              ? std::snprintf(PrintfText, sizeof PrintfText, row.format, LongDoubleOf(value.real10))
              : std::snprintf(PrintfText, sizeof PrintfText, row.format, PrintfDouble(type, value));
      // snprintf returns the length the full text needs, without its terminator, or a negative
      // number on error. 16383 characters just fit in the 16384 bytes; 16384 would have been cut
      // and give nullptr.
      return length >= 0 && static_cast<std::size_t>(length) < sizeof PrintfText ? PrintfText
                                                                                 : nullptr;
    }
  }
}

// ParseValue returns nullptr on success and otherwise the problem to report, in which case no row
// runs. Each result is copied to the output before the next row runs, since rows may share a text
// buffer. A failure in a later row leaves the lines of the earlier rows in the output.
void ConvertValue(Job& job, const char* text, std::size_t length, long line) {
  Value value;
  if (const char* problem = ParseValue(text, length, job.type, value)) {
    Reject(job, text, length, line, problem);
    return;
  }
  for (int i = 0; i < job.rowCount; ++i) {
    const char* result = RunRoutine(job.rows[i], job.type, value);
    if (result == nullptr) {
      Reject(job, text, length, line, "printf's text is longer than its buffer");
      return;
    }
    if (job.all) {
      PutBytes(job.rows[i].name, std::strlen(job.rows[i].name));
      PutByte('\t');
    }
    PutEscaped(result, job.raw);
    PutByte('\n');
  }
}

// --- standard input: lines through one fixed buffer, so memory stays constant ---------------

char InputBuffer[1 << 16];

void ConvertLine(Job& job, const char* text, std::size_t length, long line) {
  // Removes one CR at most, so "1.5\r" is converted as the three characters "1.5". The last line
  // gets the same treatment when it has no LF.
  if (length > 0 && text[length - 1] == '\r') --length;  // CR LF line ends
  ConvertValue(job, text, length, line);
}

// The bytes between start and end are read but not yet consumed. Each pass takes one complete line
// from them; only when no LF is left does it move the rest to the front and read more. With "1\n2"
// buffered, "1" is converted, "2" moves to offset 0, and the next read continues at offset 1.
void ConvertStandardInput(Job& job) {
  std::size_t start = 0, end = 0;
  long line = 0;
  bool skipping = false;  // inside a line too long for the buffer, already rejected
  bool atEnd = false;
  for (;;) {
    if (const void* found = std::memchr(InputBuffer + start, '\n', end - start)) {
      const std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(found) - InputBuffer);
      // The LF that ends a skipped line only ends the skipping. That line got its number when it
      // was rejected, so counting it again would shift the numbers of all later lines.
      if (!skipping) ConvertLine(job, InputBuffer + start, stop - start, ++line);
      skipping = false;
      start = stop + 1;
      continue;
    }
    if (atEnd) {
      // A last line without LF still counts. Input that ends in LF leaves start equal to end, so
      // no empty value is added, whereas an empty line within the input is passed on with length
      // 0.
      if (start < end && !skipping) ConvertLine(job, InputBuffer + start, end - start, ++line);
      return;
    }
    // memmove rather than memcpy, because the unfinished line can overlap its new place.
    std::memmove(InputBuffer, InputBuffer + start, end - start);
    end -= start;
    start = 0;
    if (end == sizeof InputBuffer) {
      if (!skipping) Reject(job, InputBuffer, end, ++line, "longer than 4096 characters");
      skipping = true;
      // Drops what was collected of the long line, and also keeps the read below from being asked
      // for 0 bytes, whose result of 0 would look like the end of input.
      end = 0;
    }
    FlushOutput();  // before read can wait: someone typing sees each text after its line
    const ssize_t got = read(STDIN_FILENO, InputBuffer + end, sizeof InputBuffer - end);
    if (got < 0 && errno == EINTR) continue;
#ifndef _WIN32  // (Windows pipes and files have no non-blocking mode)
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Left non-blocking by whoever started us: wait for the next bytes instead of giving up.
      pollfd input{STDIN_FILENO, POLLIN, 0};
      // Waits without a time limit. If poll itself fails for a reason other than a signal, control
      // falls through to the read error below, with errno now set by poll.
      if (poll(&input, 1, -1) >= 0 || errno == EINTR) continue;
    }
#endif
    if (got < 0) std::fprintf(stderr, "floatbench convert: cannot read standard input: %s\n",
                              std::strerror(errno));
    // End of input and a read error both go round the loop once more, so an unfinished line still
    // in the buffer is converted before the return. Only the error marks the job as rejected.
    if (got <= 0) {
      if (got < 0) job.rejected = true;
      atEnd = true;
      continue;
    }
    end += static_cast<std::size_t>(got);
  }
}

// --- the command line -----------------------------------------------------------------------

const RoutineName* FindRoutine(const char* name) {
  for (const RoutineName& routine : Routines)
    if (std::strcmp(routine.name, name) == 0) return &routine;
  return nullptr;
}

const TypeName* FindType(const char* name) {
  for (const TypeName& type : Types)
    if (std::strcmp(type.name, name) == 0) return &type;
  return nullptr;
}

const char* StrFormatArgument(const char* text) {
  // Only the exact texts "0" and "1" are replaced; "00" or "1 " remains ordinary format text.
  if (std::strcmp(text, "0") == 0) return FormatPlain;
  if (std::strcmp(text, "1") == 0) return FormatInteger;
  return text;
}

// The rows of `all` for the type: Str where it has an operand kind, the routines of that type,
// printf for the reals.
void AddAllRows(Job& job) {
  const auto add = [&job](const char* name, Routine routine, const char* format) {
    job.rows[job.rowCount++] = Row{name, routine, format};
  };
  if (StrTakes(job.type)) add("str", Routine::Str, StrDefaultFormat);
  switch (job.type) {
    case ValueType::Real8:
      add("r8tostr", Routine::R8ToStr, nullptr);
      add("floattostr", Routine::FloatToStr, nullptr);
      add("printf", Routine::Printf, PrintfDefaultFormat);
      break;
    case ValueType::Real4:
      add("printf", Routine::Printf, PrintfDefaultFormat);
      break;
    case ValueType::Real10:
      add("printf", Routine::Printf, PrintfDefaultLongFormat);
      break;
    case ValueType::Int32:
      add("dwtoa", Routine::Dwtoa, nullptr);
      break;
    case ValueType::Int64:
      break;
    case ValueType::UInt64:
      add("u64tostr", Routine::U64ToStr, nullptr);
      break;
  }
}

}  // namespace

int RunConvert(int argc, char** argv) {
  if (argc < 2) return UsageError("no routine given");
  if (std::strcmp(argv[1], "--help") == 0) return PrintConvertHelp();
  const RoutineName* routine = FindRoutine(argv[1]);
  if (routine == nullptr) return UsageError("unknown routine", argv[1]);

  const char* format = nullptr;
  const TypeName* type = nullptr;
  bool raw = false;
  // Gathering overwrites argv[0] and argv[1], which is harmless because routine points into the
  // table and format at the text itself. Reading starts at 2 and writing at 0, so no unread
  // argument is lost. For `convert str 1.5 --raw 2`, argv[0] becomes "1.5", argv[1] becomes "2"
  // and the count is 2.
  int valueCount = 0;  // the values are gathered at the front of argv
  bool optionsEnded = false;
  for (int i = 2; i < argc; ++i) {
    const char* argument = argv[i];
    if (!optionsEnded && std::strcmp(argument, "--") == 0) {
      optionsEnded = true;
    } else if (!optionsEnded && std::strcmp(argument, "--help") == 0) {
      return PrintConvertHelp();
    } else if (!optionsEnded && std::strcmp(argument, "--raw") == 0) {
      raw = true;
    } else if (!optionsEnded &&
               (std::strcmp(argument, "--format") == 0 || std::strcmp(argument, "--type") == 0)) {
      if (i + 1 == argc) return UsageError("missing text after", argument);
      // Only --format and --type get here, so the third character tells them apart. The following
      // argument is taken whatever it looks like, even if it begins with dashes, and a repeated
      // option replaces the earlier one.
      if (argument[2] == 'f') {
        format = argv[++i];
      } else if ((type = FindType(argv[++i])) == nullptr) {
        return UsageError("unknown type", argv[i]);
      }
    } else if (!optionsEnded && argument[0] == '-' && argument[1] == '-') {
      return UsageError("unknown option", argument);
    } else {
      argv[valueCount++] = argv[i];
    }
  }

  // The empty braces zero the job, and the row code depends on rowCount starting at 0.
  Job job{};
  job.raw = raw;
  switch (routine->routine) {
    case Routine::Str: case Routine::All: break;
    default:
      if (type != nullptr) return UsageError("--type applies to str and all only, not to", routine->name);
  }
  switch (routine->routine) {
    case Routine::Str: case Routine::Printf: break;
    default:
      if (format != nullptr) return UsageError("--format applies to str and printf only, not to", routine->name);
  }
  switch (routine->routine) {
    case Routine::Str: {
      job.type = type != nullptr ? type->type : ValueType::Real10;
      // type is null when no --type was given, so the default above has to be a type that StrTakes
      // accepts; otherwise this message would read through a null pointer.
      if (!StrTakes(job.type)) return UsageError("str has no operand of type", type->name);
      const char* strFormat = StrFormatArgument(format != nullptr ? format : StrDefaultFormat);
      if (!StrFormatFits(strFormat))
        return UsageError("the format", format,
                          " does not fit: its literal texts, expanded, leave too little of "
                          "ResultBuf for the number");
      job.rows[job.rowCount++] = Row{routine->name, Routine::Str, strFormat};
      break;
    }
    case Routine::Printf: {
      const char* printfFormat = format != nullptr ? format : PrintfDefaultFormat;
      bool longDouble = false;
      // The check runs before the format can reach snprintf, and it also reports through
      // longDouble which argument type the conversion expects. The job's type follows from that,
      // keeping format and argument in step.
      if (const char* problem = CheckPrintfFormat(printfFormat, longDouble)) {
        char detail[160];
        std::snprintf(detail, sizeof detail, " is refused: it %s", problem);
        return UsageError("the printf format", printfFormat, detail);
      }
      job.type = longDouble ? ValueType::Real10 : ValueType::Real8;
      job.rows[job.rowCount++] = Row{routine->name, Routine::Printf, printfFormat};
      break;
    }
    case Routine::All:
      job.type = type != nullptr ? type->type : ValueType::Real8;
      job.all = true;
      AddAllRows(job);
      break;
    default:
      job.type = routine->routine == Routine::Dwtoa      ? ValueType::Int32
                 : routine->routine == Routine::U64ToStr ? ValueType::UInt64
                                                         : ValueType::Real8;
      job.rows[job.rowCount++] = Row{routine->name, routine->routine, nullptr};
      break;
  }

  // An empty argument counts as a value, so standard input is read only when no value argument was
  // given at all.
  if (valueCount == 0) {
    ConvertStandardInput(job);
  } else {
    for (int i = 0; i < valueCount; ++i) ConvertValue(job, argv[i], std::strlen(argv[i]), 0);
  }
  // Has to come before the status is worked out: short output may be written here for the first
  // time, so this can be where a write failure first shows.
  FlushOutput();
  if (OutputFailed) std::fputs("floatbench convert: cannot write the output\n", stderr);
  return job.rejected || OutputFailed ? 1 : 0;
}

}  // namespace floatbench
