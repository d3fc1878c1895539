# Windows programs from Linux with mingw-w64 (the posix thread model, which has what the tests'
# threads and the timers need), run here under wine. Included by win64.cmake and win32.cmake
# with FLOATBENCH_MINGW_TRIPLE set. Linked statically, so that each .exe runs by itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${FLOATBENCH_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FLOATBENCH_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${FLOATBENCH_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${FLOATBENCH_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# The tests run under wine, without its diagnostics on their standard error.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all wine)
