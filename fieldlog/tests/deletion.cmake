# Net-line deletion on the plan store: lines and the nodes they free, free nodes by "DelNode", and an empty
# selection that asks again (xvfb-run).
fieldlog_app_test(deletion SOURCES ${CMAKE_CURRENT_LIST_DIR}/deletion_test.cpp
  ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp LINKS platform_ui_wx NOMAIN)
set_tests_properties(fieldlog_app.deletion PROPERTIES RUN_SERIAL TRUE)
