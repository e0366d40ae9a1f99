# The workspace bar in the main frame on the example survey project (loaded into the build tree by the
# target example_survey_db) under the toolkit (xvfb-run): tabs, panels, each tab's model, pinning to the
# auto-hide strips, slide-out, restore, the floating bar and the bar's toggle. The strata-linking library is
# not re-entrant: the cases run one after the other in this process.
if(TARGET example_survey_db)
  stratomill_app_test(workspace_bar
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/workspace_bar_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
    LINKS platform_ui_wx
    NOMAIN)
  target_compile_definitions(stratomill_app_workspace_bar_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_workspace_bar_test example_survey_db)
  set_tests_properties(stratomill_app.workspace_bar PROPERTIES RUN_SERIAL TRUE)
endif()
