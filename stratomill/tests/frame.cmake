# The main frame with its view under the toolkit (xvfb-run): menus, toolbars, toggles, enabling rules, the
# shown model and help.
stratomill_app_test(frame
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(stratomill_app.frame PROPERTIES RUN_SERIAL TRUE)
