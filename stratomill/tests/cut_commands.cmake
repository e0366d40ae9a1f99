# The frame's cut commands on a shown built model under the toolkit (xvfb-run): the forms of the cutting
# planes and excavations answered through the scripted provider, the armed operations, the solid of a 3DS
# file the test writes, and the enabling rule.
stratomill_app_test(cut_commands
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cut_commands_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(stratomill_app.cut_commands PROPERTIES RUN_SERIAL TRUE)
