# The plan's paints under the toolkit (xvfb-run): an import paints the plan once or twice; progress texts,
# steps and grid laying leave the plan's paint to the event loop; the cross-hair goes with the pointer.
fieldlog_app_test(plan_paint
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/plan_paint_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
target_compile_definitions(fieldlog_app_plan_paint_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
set_tests_properties(fieldlog_app.plan_paint PROPERTIES RUN_SERIAL TRUE)
