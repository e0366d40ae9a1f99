# The drawing view's command machine, point input, snapping, selection and wheel zoom on a view under the
# toolkit (xvfb-run); it moves the pointer, so it runs alone.
stratomill_add_test(draftkit view_kernel
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_kernel_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(draftkit.view_kernel PROPERTIES RUN_SERIAL TRUE)
