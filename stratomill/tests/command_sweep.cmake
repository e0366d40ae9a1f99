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
endif()
