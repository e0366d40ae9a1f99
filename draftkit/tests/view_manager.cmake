# The view manager (zoom, fit, pan, previous and stored views, show commands, undo glue) and the stock
# selection, zoom and small commands on a view under the toolkit (xvfb-run).
stratomill_add_test(draftkit view_manager
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_manager_test.cpp ${CMAKE_CURRENT_LIST_DIR}/stock_commands_test.cpp
          ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(draftkit.view_manager PROPERTIES RUN_SERIAL TRUE)

# The snap option sheet, the keyboard-step dialog and the step bar played by the scripted UI provider, and
# the whole view manager driven as a user would; the step bar takes the focus, so it runs alone.
stratomill_add_test(draftkit snap_dialogs
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/snap_dialogs_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(draftkit.snap_dialogs PROPERTIES RUN_SERIAL TRUE)
