# The drawing view's pictures (previews, cursor, markers, base map, a whole command undone by Esc) and the
# text progress control, read back from the view's surface under the toolkit (xvfb-run); runs alone.
stratomill_add_test(draftkit view_drawing
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_drawing_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(draftkit.view_drawing PROPERTIES RUN_SERIAL TRUE)
