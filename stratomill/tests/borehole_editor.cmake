# The borehole editor bar in a bare frame under the toolkit (xvfb-run): the column, its grips and their
# clamps, dragging with synthetic mouse events, "应用" on a table of edits, refreshes and boreholes outside
# the list; with the example survey project (loaded into the build tree by example_survey_db) an edit that
# rebuilds the survey-borehole model.
stratomill_app_test(borehole_editor
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/borehole_editor_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(stratomill_app.borehole_editor PROPERTIES RUN_SERIAL TRUE)
if(TARGET example_survey_db)
  target_compile_definitions(stratomill_app_borehole_editor_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_borehole_editor_test example_survey_db)
endif()
