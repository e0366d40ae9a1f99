# The foundation dialogs under the toolkit (xvfb-run) through the scripted provider: the foundation model
# dialog (step table, drawings, 3D view) and the foundation application dialog on a project.
stratomill_app_test(foundation_dialogs
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/foundation_dialogs_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(stratomill_app.foundation_dialogs PROPERTIES RUN_SERIAL TRUE)
