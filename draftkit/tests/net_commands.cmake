# The net drawing, editing, arc and measuring commands on a view manager and grid store: prompts of every
# state, the step bar and dialog played by the scripted UI provider, previews, plate brackets, undo, and a
# whole drawing session checked against the net's invariants (xvfb-run; it moves the pointer, so it runs
# alone).
stratomill_add_test(draftkit net_commands
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/net_commands_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(draftkit.net_commands PROPERTIES RUN_SERIAL TRUE)
# The net-line helpers of regions and the drawing helpers: ortho points, perimeters, region edges as net
# lines and back, text angles along arcs, the rectangle test of plates, net lines drawn on a picture, regions
# drawn with the pen, numbering and the store switch (xvfb-run).
stratomill_add_test(draftkit net_helpers
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/net_helpers_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(draftkit.net_helpers PROPERTIES RUN_SERIAL TRUE)
