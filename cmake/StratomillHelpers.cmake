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

# Every suite runs on a virtual X server of its own (scripts/with-display), so GUI suites running side by
# side never take the keyboard focus or the display from each other.
set(STRATOMILL_WITH_DISPLAY bash ${PROJECT_SOURCE_DIR}/scripts/with-display)

# The mains that start the window toolkit before the tests run, shared by the GUI suites. The GUI suites'
# waits (platform/tests/ui_waits.h) are compiled into each of them.
set(STRATOMILL_UI_WAITS_SOURCE ${PROJECT_SOURCE_DIR}/platform/tests/ui_waits.cpp)
set(STRATOMILL_SHARED_TEST_MAINS
  ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  ${PROJECT_SOURCE_DIR}/scenecore/tests/gl_test_main.cpp
  ${PROJECT_SOURCE_DIR}/stratomill/tests/app_toolkit_main.cpp)

# stratomill_add_test(<library> <name> SOURCES <files...> [LINKS <targets...>] [NOMAIN])
# One GoogleTest executable per concept; CTest label is the library's name. NOMAIN: the suite brings
# its own main() (GUI suites that must start the toolkit first). Every suite runs on a display of its own.
# Extra compile options for the suites' own sources (not the libraries they test, not the test helper
# libraries). The sanitized build passes -O0: there the suites' code only drives the libraries, which keep
# their optimization and instrumentation, and the suites' sources - two thirds of all compile time, heavy
# with test-framework macros - compile in half the time unoptimized.
set(STRATOMILL_SUITE_CODE_FLAGS "" CACHE STRING "Extra compile options for the test suites' own sources")
separate_arguments(STRATOMILL_SUITE_CODE_OPTIONS UNIX_COMMAND "${STRATOMILL_SUITE_CODE_FLAGS}")

function(stratomill_add_test library name)
  cmake_parse_arguments(ARG "NOMAIN" "" "SOURCES;LINKS" ${ARGN})
  set(target ${library}_${name}_test)
  # The toolkit-starting mains that many GUI suites share are compiled once, not once per suite.
  set(sources "")
  set(shared_mains "")
  foreach(source IN LISTS ARG_SOURCES)
    cmake_path(ABSOLUTE_PATH source NORMALIZE OUTPUT_VARIABLE absolute)
    if(absolute IN_LIST STRATOMILL_SHARED_TEST_MAINS)
      cmake_path(GET absolute STEM main_name)
      set(main_target stratomill_${main_name})
      if(NOT TARGET ${main_target})
        add_library(${main_target} OBJECT ${absolute} ${STRATOMILL_UI_WAITS_SOURCE})
        target_link_libraries(${main_target} PRIVATE platform_ui platform_ui_wx GTest::gtest)
      endif()
      list(APPEND shared_mains ${main_target})
    else()
      list(APPEND sources ${source})
    endif()
  endforeach()
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${STRATOMILL_SUITE_CODE_OPTIONS})
  target_link_libraries(${target} PRIVATE ${shared_mains} ${library} ${ARG_LINKS} GTest::gtest GTest::gmock)
  if(NOT ARG_NOMAIN)
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  set_property(GLOBAL APPEND PROPERTY STRATOMILL_TEST_TARGETS ${target})
  add_test(NAME ${library}.${name} COMMAND ${STRATOMILL_WITH_DISPLAY} $<TARGET_FILE:${target}>)
  set_tests_properties(${library}.${name} PROPERTIES
    LABELS "${library}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ENVIRONMENT "LC_ALL=C.UTF-8;STRATOMILL_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data")
endfunction()

# Whether <target> compiles with the window toolkit's flags: it links platform_ui_wx itself or through the
# usage requirements of what it links.
function(stratomill_uses_toolkit_flags target out)
  set(pending ${target})
  set(seen "")
  set(found FALSE)
  set(first TRUE)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL "platform_ui_wx")
      set(found TRUE)
      break()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND pending ${interface})
    endif()
    if(first)
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND pending ${direct})
      endif()
      set(first FALSE)
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Precompiles the headers that nearly every suite includes (the test framework, the standard library and,
# for the suites compiled with its flags, the window toolkit) once per build, and lets every suite reuse
# them: parsing those headers took most of the suites' compile time. Called once, after every suite is
# defined. A suite whose flags do not match its donor's would only parse the headers itself again.
function(stratomill_share_test_headers)
  get_property(targets GLOBAL PROPERTY STRATOMILL_TEST_TARGETS)
  if(NOT targets)
    return()
  endif()
  add_executable(stratomill_test_pch ${PROJECT_SOURCE_DIR}/cmake/test_pch_donor.cpp)
  target_link_libraries(stratomill_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_precompile_headers(stratomill_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/test_pch.h)
  add_executable(stratomill_test_pch_wx ${PROJECT_SOURCE_DIR}/cmake/test_pch_donor.cpp)
  target_link_libraries(stratomill_test_pch_wx PRIVATE GTest::gtest GTest::gmock platform_ui_wx)
  target_precompile_headers(stratomill_test_pch_wx PRIVATE ${PROJECT_SOURCE_DIR}/cmake/test_pch_wx.h)
  target_compile_options(stratomill_test_pch PRIVATE ${STRATOMILL_SUITE_CODE_OPTIONS})
  target_compile_options(stratomill_test_pch_wx PRIVATE ${STRATOMILL_SUITE_CODE_OPTIONS})
  foreach(target IN LISTS targets)
    stratomill_uses_toolkit_flags(${target} toolkit)
    if(toolkit)
      target_precompile_headers(${target} REUSE_FROM stratomill_test_pch_wx)
    else()
      target_precompile_headers(${target} REUSE_FROM stratomill_test_pch)
    endif()
  endforeach()
endfunction()
