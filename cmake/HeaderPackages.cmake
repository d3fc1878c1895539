# Header-only packages from Debian (CLI11, Boost, nlohmann's JSON): an imported target each,
# whose include folder holds the package's header folder. A cross build for Windows takes the
# host's headers from a folder of the build tree that holds links to those folders alone (the
# host's other headers are not the target's); Debian has no mingw build of these packages.
# floatbench_header_package(TARGET HEADER FOLDER...): HEADER, relative to /usr/include, shows
# that the package is there; FOLDERs are its top folders under /usr/include.
function(floatbench_header_package target header)
  string(MAKE_C_IDENTIFIER "${target}" variable)
  find_path(FLOATBENCH_HEADERS_${variable} ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
  if(NOT FLOATBENCH_HEADERS_${variable})
    message(FATAL_ERROR "${header} not found: install the Debian packages of .ci/install-deps")
  endif()
  set(folder ${FLOATBENCH_HEADERS_${variable}})
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(folder ${PROJECT_BINARY_DIR}/host-include/${variable})
    file(MAKE_DIRECTORY ${folder})
    foreach(top IN LISTS ARGN)
      if(NOT EXISTS ${folder}/${top})
        file(CREATE_LINK ${FLOATBENCH_HEADERS_${variable}}/${top} ${folder}/${top} SYMBOLIC)
      endif()
    endforeach()
  endif()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${folder})
endfunction()
