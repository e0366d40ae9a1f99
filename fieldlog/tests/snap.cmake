# The plan view's object snap: the pick tolerance in every direction, a later component's hit, the net-line
# command's own points, z under the plan-mode switch (xvfb-run).
fieldlog_app_test(snap SOURCES ${CMAKE_CURRENT_LIST_DIR}/snap_test.cpp
  ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx NOMAIN)
set_tests_properties(fieldlog_app.snap PROPERTIES RUN_SERIAL TRUE)
