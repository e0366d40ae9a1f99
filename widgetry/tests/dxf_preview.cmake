# The DXF preview window in a real window: the suite starts the toolkit with the window layer's shared test
# main and runs under xvfb-run.
stratomill_add_test(widgetry dxf_preview
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dxf_preview_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
