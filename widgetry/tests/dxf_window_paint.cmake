# The DXF window's painting of an ezdxf-written drawing (through /usr/bin/python3), read from its picture.
stratomill_add_test(widgetry dxf_window_paint
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dxf_window_paint_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
target_compile_definitions(widgetry_dxf_window_paint_test PRIVATE
  PAINT_DRAWING_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/dxf/paint_drawing.py")
set_tests_properties(widgetry.dxf_window_paint PROPERTIES RUN_SERIAL TRUE)
