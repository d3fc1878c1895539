# Windows x86, 32-bit (see mingw-w64.cmake).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(FLOATBENCH_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
