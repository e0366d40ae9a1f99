# The main frame's editor bars under the toolkit (xvfb-run): docking, toggles, the borehole panel's choice,
# closing, the apply commands' enabling, and, with the example survey project (loaded into the build tree by
# example_survey_db), a pinch-out and a borehole edited and applied through the frame. The strata-linking
# library is not re-entrant: the cases run one after the other in this process.
stratomill_app_test(editor_bars
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_bars_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(stratomill_app.editor_bars PROPERTIES RUN_SERIAL TRUE)
if(TARGET example_survey_db)
  target_compile_definitions(stratomill_app_editor_bars_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_editor_bars_test example_survey_db)
endif()
