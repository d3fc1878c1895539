# floatbench_library(name [INTERFACE] [SUPPORT] [LOCAL] SOURCES ... HEADERS ... PUBLIC ... PRIVATE ...): one
# formatter library, aliased floatbench::name and installed as libfloatbench_name.a with its public
# headers. A user includes a library's interface as <floatbench/HEADER>; SUPPORT headers (common/'s,
# which those interfaces include as "common/...") install beside them in floatbench/FOLDER/.
# The build tree offers the same <floatbench/HEADER> spelling through a forwarding header, so a
# public header that includes another library's interface spells it as an installed user does.
# A LOCAL library is the program's own: neither installed nor exported.
set(FLOATBENCH_INSTALLED_TARGETS "" CACHE INTERNAL "")
set(FLOATBENCH_BUILD_INCLUDE ${PROJECT_BINARY_DIR}/include)

function(floatbench_library name)
  cmake_parse_arguments(arg "INTERFACE;SUPPORT;LOCAL" "" "SOURCES;HEADERS;PUBLIC;PRIVATE" ${ARGN})
  if(arg_INTERFACE)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${arg_PUBLIC})
  else()
    add_library(${name} STATIC ${arg_SOURCES})
    target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
    set_target_properties(${name} PROPERTIES OUTPUT_NAME floatbench_${name})
  endif()
  add_library(floatbench::${name} ALIAS ${name})
  set_target_properties(${name} PROPERTIES EXPORT_NAME ${name})
  if(arg_LOCAL)
    return()
  endif()
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(arg_SUPPORT)
    install(FILES ${arg_HEADERS} DESTINATION include/floatbench/${folder} COMPONENT development)
  elseif(arg_HEADERS)
    install(FILES ${arg_HEADERS} DESTINATION include/floatbench COMPONENT development)
    foreach(header IN LISTS arg_HEADERS)
      file(CONFIGURE OUTPUT ${FLOATBENCH_BUILD_INCLUDE}/floatbench/${header}
           CONTENT "// The installed spelling of ${folder}/${header} in the build tree.\n#include \"${folder}/${header}\"\n")
    endforeach()
    if(arg_INTERFACE)
      target_include_directories(${name} INTERFACE $<BUILD_INTERFACE:${FLOATBENCH_BUILD_INCLUDE}>)
    else()
      target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${FLOATBENCH_BUILD_INCLUDE}>)
    endif()
  endif()
  set(FLOATBENCH_INSTALLED_TARGETS ${FLOATBENCH_INSTALLED_TARGETS} ${name} CACHE INTERNAL "")
endfunction()
