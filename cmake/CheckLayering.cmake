# The arrows of the house: which folders the sources of each folder may include ("folder/x.h",
# or a library's installed spelling <floatbench/folder.h>, as <floatbench/plugin.h> for plugin/).
# A folder that is not listed, or an include of a folder that its line does not name, fails the
# check with the file, the line and the arrow.
#   cmake -DROOT=SOURCE_FOLDER -P CheckLayering.cmake
# The commands (convert, verify, compare, diff, plugins, and driver for the report) include no other
# command; the formatters (strfmt, strexact, strshortest, r8tostr, converters, and powers128 below them)
# include neither a command nor cli/, output/ or console/.
cmake_minimum_required(VERSION 3.25)
set(Allowed
  "common:"
  "console:common"
  "powers128:common"
  "strfmt:common powers128"
  "strexact:common powers128 strfmt"
  "strshortest:common powers128 strfmt"
  "r8tostr:common"
  "converters:common"
  "peers:common"
  "plugin:common values"
  "values:common"
  "measure:common"
  "output:common"
  "judge:common output"
  "cli:common output plugin"
  "catalogue:common converters measure peers r8tostr strexact strfmt strshortest values"
  "driver:common console converters measure r8tostr strfmt values"
  "convert:catalogue common cli output plugin strfmt values"
  "verify:catalogue common cli judge measure output plugin strexact values"
  "compare:catalogue common cli judge measure output peers plugin strexact strfmt values"
  "diff:common cli output"
  "plugins:common cli output plugin"
  "app:common cli compare convert diff driver output plugins verify"
  "bench:catalogue common console values"
  "fuzz:catalogue common compare convert converters plugin r8tostr strfmt values"
)
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "CheckLayering.cmake: give -DROOT=the source folder")
endif()

set(listed "")
foreach(line IN LISTS Allowed)
  string(REPLACE ":" ";" parts "${line}")
  list(GET parts 0 folder)
  list(APPEND listed ${folder})
  set(allowed_${folder} "")
  list(LENGTH parts partCount)
  if(partCount GREATER 1)
    list(GET parts 1 targets)
    string(REPLACE " " ";" allowed_${folder} "${targets}")
  endif()
endforeach()

# The folders of the house: every top-level folder with sources, but the tests, examples, docs
# and build folders.
file(GLOB entries RELATIVE ${ROOT} ${ROOT}/*)
set(failures 0)
foreach(folder IN LISTS entries)
  if(NOT IS_DIRECTORY ${ROOT}/${folder} OR folder MATCHES "^(tests|examples|docs|cmake|build.*|\\..*)$")
    continue()
  endif()
  file(GLOB sources ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.c)
  if(NOT sources)
    continue()
  endif()
  if(NOT folder IN_LIST listed)
    message(SEND_ERROR "${folder}/: a folder the layering does not list; add its line to cmake/CheckLayering.cmake")
    math(EXPR failures "${failures} + 1")
    continue()
  endif()
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(include IN LISTS includes)
      if(include MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([a-z0-9_]+)/")
        set(target ${CMAKE_MATCH_1})
      elseif(include MATCHES "^[ \t]*#[ \t]*include[ \t]*<floatbench/([a-z0-9_]+)\\.h>")
        set(target ${CMAKE_MATCH_1})
      else()
        continue()
      endif()
      if(target STREQUAL folder OR target IN_LIST allowed_${folder})
        continue()
      endif()
      file(RELATIVE_PATH name ${ROOT} ${source})
      message(SEND_ERROR "${name}: ${folder}/ may not include ${target}/ (${include})")
      math(EXPR failures "${failures} + 1")
    endforeach()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) against the layering")
endif()
