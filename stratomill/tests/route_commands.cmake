# The project edition's route commands and the view's commands reached by their numbers, under the toolkit
# (xvfb-run): the chainage walk as a table, the cross section at a chainage and the display range on a
# shown built model with route files the suite writes, the stratum outlines, terrain clipping and pick
# mode 1.
stratomill_app_test(route_commands
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/route_commands_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(stratomill_app.route_commands PROPERTIES RUN_SERIAL TRUE)
