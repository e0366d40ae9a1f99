# The component base, snap switches, background grid and retained primitives: hit tests, extents, snap
# points, widths and the pixels they draw on the window layer's own pictures (the suite starts the toolkit
# with the layer's shared test main and runs under xvfb-run).
stratomill_add_test(draftkit store_components
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_components_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
