# The orthogonal and arc axis grid commands on a view manager and grid store, their data dialogs played by
# the scripted UI provider, the dialogs' pen drawings and the previews (xvfb-run).
stratomill_add_test(draftkit grid_commands
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_commands_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(draftkit.grid_commands PROPERTIES RUN_SERIAL TRUE)
