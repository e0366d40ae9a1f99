# The dialog with its own toolbar: the drop target of each zone, then a small dialog under the toolkit
# (xvfb-run) whose toolbar is dragged, docked, floated and clicked with synthetic mouse events.
stratomill_app_test(toolbar_dialog
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolbar_dialog_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
