# The commands that replace a whole part of the project, each stopped by a failing allocation at points
# spread over its run, on the example survey project (loaded into the build tree by the target
# example_survey_db) under the toolkit (xvfb-run). The suite replaces the process's operator new. The
# strata-linking library is not re-entrant: the cases run one after the other in this process.
if(TARGET example_survey_db)
  stratomill_app_test(command_sweep
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_sweep_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
    LINKS platform_ui_wx
    NOMAIN)
  target_compile_definitions(stratomill_app_command_sweep_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_command_sweep_test example_survey_db)
  set_tests_properties(stratomill_app.command_sweep PROPERTIES RUN_SERIAL TRUE)
  set_property(TEST stratomill_app.command_sweep APPEND PROPERTY ENVIRONMENT
               "GTEST_FILTER=-*ModelFileRead*:*TerrainImport*")
  # The model file read and the terrain import, the longest sweeps, run as suites of their own, so that each
  # stays well within the suites' time limit.
  foreach(part "model_file_read;*ModelFileRead*" "terrain_import;*TerrainImport*")
    list(GET part 0 suffix)
    list(GET part 1 filter)
    add_test(NAME stratomill_app.command_sweep_${suffix}
             COMMAND ${STRATOMILL_WITH_DISPLAY} $<TARGET_FILE:stratomill_app_command_sweep_test>)
    set_tests_properties(stratomill_app.command_sweep_${suffix} PROPERTIES
      LABELS stratomill RUN_SERIAL TRUE
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      ENVIRONMENT "LC_ALL=C.UTF-8;STRATOMILL_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data;GTEST_FILTER=${filter}")
  endforeach()
endif()
