# The frame's borehole completion on the example survey project (loaded into the build tree by the target
# example_survey_db) under the toolkit (xvfb-run): the question on a linked project, its OK and Cancel, a
# completion that cannot run, and an unlinked project. The strata-linking library is not re-entrant: the
# cases run one after the other in this process.
if(TARGET example_survey_db)
  stratomill_app_test(completion_command
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/completion_command_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
    LINKS platform_ui_wx
    NOMAIN)
  target_compile_definitions(stratomill_app_completion_command_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_completion_command_test example_survey_db)
  set_tests_properties(stratomill_app.completion_command PROPERTIES RUN_SERIAL TRUE)
endif()
