# The colour list control: its cell records after inserts and deletes, and the colours it hands to the
# list's custom drawing, under the toolkit (xvfb-run).
stratomill_app_test(color_list_ctrl
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/color_list_ctrl_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
