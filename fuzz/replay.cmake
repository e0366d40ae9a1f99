# In the ordinary build, every fuzz target is compiled against the ordinary libraries with a small main
# (replay_main.cpp) instead of libFuzzer, so that a change to a reader that breaks a target breaks the build.
# The test fuzz.<target> feeds the target its seeds (fuzz/seeds/<target>/, which must hold at least one file)
# and every input kept from fuzzing (testdata/fuzz-regressions/<target>/, when there is one); in the
# sanitized build the sanitizers watch each run.
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
add_library(fuzz_replay_main OBJECT ${CMAKE_CURRENT_LIST_DIR}/replay_main.cpp ${CMAKE_CURRENT_LIST_DIR}/fuzz_input.cpp)
target_link_libraries(fuzz_replay_main PRIVATE platform)
foreach(entry IN LISTS FUZZ_TARGETS)
  string(REPLACE ":" ";" pair ${entry})
  list(GET pair 0 name)
  list(GET pair 1 library)
  if(NOT TARGET ${library})
    continue()
  endif()
  add_executable(fuzz_${name}_replay ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp)
  target_link_libraries(fuzz_${name}_replay PRIVATE fuzz_replay_main ${library})
  add_test(NAME fuzz.${name}
    COMMAND ${STRATOMILL_WITH_DISPLAY} $<TARGET_FILE:fuzz_${name}_replay>
            ${PROJECT_SOURCE_DIR}/fuzz/seeds/${name} ${PROJECT_SOURCE_DIR}/testdata/fuzz-regressions/${name})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz ENVIRONMENT "LC_ALL=C.UTF-8")
endforeach()
