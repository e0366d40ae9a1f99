# The picture selector and the input table embedded over placeholders of a template dialog, under the
# toolkit (xvfb-run): clicks choosing pictures, each kind of row writing its bound variable, limits, the
# change notification.
stratomill_add_test(widgetry picture_input
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/easy_bmp_sel_test.cpp ${CMAKE_CURRENT_LIST_DIR}/easy_input_embedded_test.cpp
          ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(widgetry.picture_input PROPERTIES RUN_SERIAL TRUE)
