# `cmake --install` writes the formatter libraries, their public headers and a CMake package, so
# that another project can say find_package(floatbench 2), link floatbench::strfmt and include
# <floatbench/strfmt.h>.
include(CMakePackageConfigHelpers)
set(FLOATBENCH_CMAKE_DIR lib/cmake/floatbench)

install(TARGETS ${FLOATBENCH_INSTALLED_TARGETS} EXPORT floatbench-targets
        ARCHIVE DESTINATION lib COMPONENT development
        INCLUDES DESTINATION include)  # every installed target's include folder
install(TARGETS floatbench RUNTIME DESTINATION bin COMPONENT runtime)
install(EXPORT floatbench-targets NAMESPACE floatbench:: DESTINATION ${FLOATBENCH_CMAKE_DIR}
        COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/floatbench-config.cmake.in
  ${PROJECT_BINARY_DIR}/floatbench-config.cmake INSTALL_DESTINATION ${FLOATBENCH_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/floatbench-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/floatbench-config.cmake
              ${PROJECT_BINARY_DIR}/floatbench-config-version.cmake
        DESTINATION ${FLOATBENCH_CMAKE_DIR} COMPONENT development)
