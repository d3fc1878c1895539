# Run at every build (cmake -P): writes the version and the commit the program is built from
# into OUTPUT, touching it only when they change, so a new commit rebuilds one small file.
execute_process(COMMAND git -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12
                OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                RESULT_VARIABLE failed)
if(failed OR commit STREQUAL "")
  set(commit "unknown")
endif()
set(text "// Written by cmake/BuildInfo.cmake at build time.
#pragma once
namespace floatbench {
inline constexpr const char* FloatbenchVersion = \"${VERSION}\";
inline constexpr const char* FloatbenchCommit = \"${commit}\";
}  // namespace floatbench
")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
