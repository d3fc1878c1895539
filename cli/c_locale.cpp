#include "cli/c_locale.h"

#include <clocale>
#ifndef _WIN32
#include <locale.h>
#endif

namespace floatbench {

void UseTheCLocale() {
#ifdef _WIN32
  _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
  std::setlocale(LC_ALL, "C");
#else
  // "C" is built in: newlocale cannot fail for it but by want of memory, where the global
  // locale (C until someone sets it) stays in use.
  if (const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) uselocale(c);
#endif
}

}  // namespace floatbench
