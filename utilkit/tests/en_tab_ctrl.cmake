# The workspace bar's tab control under the toolkit (xvfb-run): image tabs at the bottom, used as an
# ordinary tab control.
stratomill_add_test(utilkit en_tab_ctrl
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/en_tab_ctrl_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
