# The DXF windows in a template dialog: placement, transform, zoom to all, notifications and flags, picking.
stratomill_add_test(widgetry dxf_windows
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dxf_windows_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
target_compile_definitions(widgetry_dxf_windows_test PRIVATE
  PAINT_DRAWING_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/dxf/paint_drawing.py")
set_tests_properties(widgetry.dxf_windows PROPERTIES RUN_SERIAL TRUE)
