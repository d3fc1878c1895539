// `floatbench plugins` in the Windows build: the plugin loader is not written for Windows.
#include <cstdio>

#include "cli/message.h"
#include "plugins/plugins.h"

namespace floatbench {

int RunPlugins(int, char**) {
  BeginMessage("plugins");
  std::fputs("plugins are loaded on Linux only: this Windows build has no plugin loader\n", stderr);
  return 1;
}

}  // namespace floatbench
