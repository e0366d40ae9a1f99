# Kit bars in a bare frame under the toolkit (xvfb-run): docking, floating, remembered sizes, caption hit
# codes, the close button and the hooks.
stratomill_add_test(dockkit sizing_bar
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sizing_bar_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(dockkit.sizing_bar PROPERTIES RUN_SERIAL TRUE)
