# The easy table as a child window of a template dialog: grid set-up, double cells shown in their format,
# in-place editing writing the bound doubles and notifying the parent. Runs under xvfb-run.
stratomill_add_test(widgetry easy_table_wnd
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/easy_table_wnd_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
