// The run context of the commands' result files: the clock, the build, the processor and the
// kernel.
#include "output/run_context.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/utsname.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace floatbench {

namespace {

// The processor's brand text from cpuid leaves 0x80000002 to 0x80000004, without the blanks
// some processors pad it with.
void ReadCpuBrand(char (&text)[64]) {
  // The fallback stays in place when the processor lacks the leaves or its brand is all blanks.
  std::strcpy(text, "unknown");
  uint32_t a, b, c, d;
  // Leaf 0x80000000 answers in eax with the highest extended leaf, so a smaller answer means that
  // the brand leaves cannot be asked for.
  asm volatile("cpuid" : "=a"(a), "=b"(b), "=c"(c), "=d"(d) : "a"(0x80000000u), "c"(0));
  if (a < 0x80000004u) return;
  // Three leaves of 16 bytes make 48; the 49th byte stays zero and ends the text even when the
  // brand fills all the others.
  char brand[49] = {};
  for (uint32_t leaf = 0; leaf < 3; ++leaf) {
    asm volatile("cpuid" : "=a"(a), "=b"(b), "=c"(c), "=d"(d) : "a"(0x80000002u + leaf), "c"(0));
    // The text runs through eax, ebx, ecx and edx in this order, four characters each.
    const uint32_t words[4] = {a, b, c, d};
    std::memcpy(brand + 16 * leaf, words, sizeof words);
  }
  const char* start = brand;
  while (*start == ' ') ++start;
  std::size_t length = std::strlen(start);
  while (length > 0 && start[length - 1] == ' ') --length;
  if (length > 0) std::snprintf(text, sizeof text, "%.*s", static_cast<int>(length), start);
}

}  // namespace

// The date is the moment of this call, so it belongs at the start of the run. The build's version
// and commit are kept as pointers: their strings must outlive the context.
void GatherRunContext(const BuildInfo& build, RunContext& context) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
#ifdef _WIN32
  // Microsoft's gmtime_s takes the result first, the reverse of gmtime_r.
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  std::strftime(context.date, sizeof context.date, "%Y-%m-%dT%H:%M:%SZ", &utc);
  context.version = build.version;
  context.commit = build.commit;
  context.compiler = FLOATBENCH_COMPILER;
  context.buildType = FLOATBENCH_BUILD_TYPE;
  context.flags = FLOATBENCH_FLAGS;
  ReadCpuBrand(context.cpu);
#ifdef _WIN32
  // Windows, and wine's version where it runs under wine.
  using WineVersion = const char* (*)();
  // Every Windows process has ntdll loaded, so its handle is looked up without loading anything.
  // Wine's ntdll exports wine_get_version; on Windows itself the lookup yields null.
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  const auto wine = ntdll == nullptr ? nullptr
                                     : reinterpret_cast<WineVersion>(
                                           reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")));
  if (wine != nullptr) std::snprintf(context.kernel, sizeof context.kernel, "Windows (wine %s)", wine());
  else std::strcpy(context.kernel, "Windows");
#else
  // Linux gives each field 65 bytes with its zero, so four fields and three blanks fit the kernel
  // text.
  utsname system{};
  if (uname(&system) == 0)
    std::snprintf(context.kernel, sizeof context.kernel, "%s %s %s %s", system.sysname, system.release,
                  system.version, system.machine);
  else
    std::strcpy(context.kernel, "unknown");
#endif
}

void WriteRunContext(JsonWriter& json, const RunContext& context, double tscGigahertz) {
  json.Key("date").String(context.date);
  json.Key("version").String(context.version);
  json.Key("commit").String(context.commit);
  json.Key("compiler").String(context.compiler);
  json.Key("buildType").String(context.buildType);
  json.Key("flags").String(context.flags);
  json.Key("cpu").String(context.cpu);
  json.Key("kernel").String(context.kernel);
  json.Key("tscGigahertz").Fixed(tscGigahertz, 4);
}

}  // namespace floatbench
