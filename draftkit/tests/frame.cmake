# The 2D frame: command line, prompt history, pane layout, command ranges, session log and a whole session,
# and its parts (status bar, splitters, screen menu) under the toolkit (xvfb-run).
stratomill_add_test(draftkit frame
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_test.cpp ${CMAKE_CURRENT_LIST_DIR}/frame_parts_test.cpp
          ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(draftkit.frame PROPERTIES RUN_SERIAL TRUE)
