# The main view's hand-mode cursors registered with the program's resources, as the 3D view's hand modes
# pick them (xvfb-run: cursors are toolkit objects).
stratomill_app_test(view_cursors
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_cursors_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
