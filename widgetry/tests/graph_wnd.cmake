# The component window: ids, components, grip drags by synthetic mouse events, remove all.
stratomill_add_test(widgetry graph_wnd
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/graph_wnd_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(widgetry.graph_wnd PROPERTIES RUN_SERIAL TRUE)
