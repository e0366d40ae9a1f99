# Outside files that readers must refuse cleanly (testdata/bad-inputs) and every input a fuzz target ever
# crashed or hung on (testdata/fuzz-regressions/<target>/), fed to the reader that target drives.
stratomill_app_test(outside_inputs SOURCES ${CMAKE_CURRENT_LIST_DIR}/outside_inputs_test.cpp)
target_compile_definitions(stratomill_app_outside_inputs_test PRIVATE STRATOMILL_TESTDATA="${PROJECT_SOURCE_DIR}/testdata")
