# Helpers shared by every library, program and test suite of the tree.

# stratomill_add_library(<name> SOURCES <files...> [PUBLIC_LINKS <targets...>] [PRIVATE_LINKS <targets...>])
# Builds a shared library whose headers are included by path from the repository root
# ("scenecore/components/octree.h"). The library's export macro header <name>/<name>_export.h
# exports whole classes; everything else stays hidden.
function(stratomill_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  string(TOUPPER ${name} upper)
  target_compile_definitions(${name} PRIVATE ${upper}_BUILD)
  if(ARG_PUBLIC_LINKS)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINKS})
  endif()
  if(ARG_PRIVATE_LINKS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_LINKS})
  endif()
  # Every symbol a library uses must be defined by the libraries it names.
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
endfunction()

# stratomill_add_test(<library> <name> SOURCES <files...> [LINKS <targets...>] [NOMAIN])
# One GoogleTest executable per concept; CTest label is the library's name. NOMAIN: the suite brings
# its own main() (GUI suites that must start the toolkit first). scripts/test runs every suite under
# xvfb-run, so suites that open windows or GL contexts have a display.
function(stratomill_add_test library name)
  cmake_parse_arguments(ARG "NOMAIN" "" "SOURCES;LINKS" ${ARGN})
  set(target ${library}_${name}_test)
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${library} ${ARG_LINKS} GTest::gtest GTest::gmock)
  if(NOT ARG_NOMAIN)
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  add_test(NAME ${library}.${name} COMMAND ${target})
  set_tests_properties(${library}.${name} PROPERTIES
    LABELS "${library}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ENVIRONMENT "LC_ALL=C.UTF-8;STRATOMILL_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data")
endfunction()
