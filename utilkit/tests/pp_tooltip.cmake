# The rich-text tooltip: its mark-up read into lines of styled runs (a plain table), and the tooltip window
# under the toolkit (xvfb-run) shown after relayed mouse moves and its delay, with the owner's text.
stratomill_add_test(utilkit pp_tooltip_markup SOURCES ${CMAKE_CURRENT_LIST_DIR}/pp_tooltip_markup_test.cpp)
stratomill_add_test(utilkit pp_tooltip
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pp_tooltip_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
