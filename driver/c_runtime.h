// The C runtime's printf and sprintf, as a program that this platform's own compiler builds
// calls them: glibc's on Linux; on Windows the system's C runtime (msvcrt.dll) itself, not the
// formatter of its own that mingw-w64 puts in C++ programs in their place. The report's "crt"
// rows show their digits, which are each runtime's own.
#pragma once
#include <cstdio>

#ifdef _WIN32
#define FLOATBENCH_C_SYMBOL_TEXT(prefix, name) #prefix #name
#define FLOATBENCH_C_SYMBOL(prefix, name) FLOATBENCH_C_SYMBOL_TEXT(prefix, name)
extern "C" int CrtPrintf(const char* format, ...)
    __asm__(FLOATBENCH_C_SYMBOL(__USER_LABEL_PREFIX__, printf));
extern "C" int CrtSprintf(char* buffer, const char* format, ...)
    __asm__(FLOATBENCH_C_SYMBOL(__USER_LABEL_PREFIX__, sprintf));
#else
inline int (&CrtPrintf)(const char*, ...) = std::printf;
inline int (&CrtSprintf)(char*, const char*, ...) = std::sprintf;
#endif
