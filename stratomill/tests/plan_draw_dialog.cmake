# The plan drawing dialog under the toolkit (xvfb-run), driven through the scripted provider with mouse
# messages on its plan window: captions per mode, snapping, drawing, column sketches and the feedback box.
stratomill_app_test(plan_draw_dialog
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/plan_draw_dialog_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
