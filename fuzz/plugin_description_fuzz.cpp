// libFuzzer target over the check of a plugin's description, with every pointer valid: the
// bytes give the ABI version, the plugin's name, the converters' count and each converter's
// name, raw operand and kind of text (any integer, not only the enumerators), digits, flag and
// whether it has a function. Each name and the converters' array are allocated at their exact
// sizes, so AddressSanitizer reports the first byte read beyond them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "plugin/checks.h"
#include "plugin/loader.h"

using namespace floatbench;

namespace {

// The fuzz bytes read in turn; zeros once they run out.
struct Bytes {
  const uint8_t* data;
  std::size_t size;
  uint8_t Next() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  // A zero-terminated text of up to 15 bytes (short, so that two of a name are common), or
  // nullptr.
  std::unique_ptr<char[]> Text() {
    const uint8_t head = Next();
    if (head == 0xFF) return nullptr;
    const std::size_t length = head & 15;
    std::unique_ptr<char[]> text(new char[length + 1]);
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(Next());
    text[length] = '\0';
    return text;
  }
};

std::size_t NoText(const void*, int, char*, std::size_t) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Bytes bytes{data, size};
  const uint8_t abi = bytes.Next();
  std::unique_ptr<char[]> pluginName = bytes.Text();
  // Now and then a count beyond the limit, the array still as long as it says.
  const uint8_t count = bytes.Next();
  const uint32_t converterCount = (count & 0x80) != 0 ? PluginConvertersMax + (count & 3) : count & 0x3F;
  std::vector<std::unique_ptr<char[]>> names(converterCount);
  std::unique_ptr<floatbench_converter[]> converters(new floatbench_converter[converterCount]);
  for (uint32_t i = 0; i < converterCount; ++i) {
    names[i] = bytes.Text();
    floatbench_converter& converter = converters[i];
    converter.name = names[i].get();
    const int operand = static_cast<int8_t>(bytes.Next()), writes = static_cast<int8_t>(bytes.Next());
    std::memcpy(&converter.operand, &operand, sizeof operand);
    std::memcpy(&converter.writes, &writes, sizeof writes);
    converter.digits = static_cast<int8_t>(bytes.Next());
    const uint8_t flags = bytes.Next();
    converter.takes_digits = flags & 1;
    converter.convert = (flags & 2) != 0 ? NoText : nullptr;
  }
  const floatbench_plugin_info info{(abi & 0x80) != 0 ? abi : static_cast<uint32_t>(FLOATBENCH_PLUGIN_ABI),
                                    pluginName.get(), converterCount, (abi & 0x40) != 0 ? nullptr : converters.get()};
  PluginMessage message;
  std::memset(message.text, 'x', sizeof message.text);
  const bool usable = CheckDescription("fuzz.so", (abi & 0x20) != 0 ? nullptr : &info, message);
  if (!usable && std::memchr(message.text, '\0', sizeof message.text) == nullptr) {
    std::fputs("plugin_description_fuzz: a refusal without a zero-terminated message\n", stderr);
    std::abort();
  }
  return 0;
}
