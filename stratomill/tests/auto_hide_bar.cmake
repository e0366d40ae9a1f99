# Auto-hide strips: layout, separators, frame layout, slide-out steps and hit codes as tables, and strips
# with panels in a bare frame under the toolkit (xvfb-run): hover, hide, resize and give-back.
stratomill_app_test(auto_hide_bar
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/auto_hide_bar_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(stratomill_app.auto_hide_bar PROPERTIES RUN_SERIAL TRUE)
