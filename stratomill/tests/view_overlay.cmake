# The main view's overlay arithmetic: ruler marks, the strata legend's layout, the printed rectangle.
stratomill_app_test(view_overlay
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_overlay_test.cpp)
# The main view's overlays drawn under the toolkit (xvfb-run): ruler, strata legend, water-content legend,
# the overlay pass without a model, the project edition's fault visibility.
find_package(OpenGL REQUIRED)
stratomill_app_test(view_overlay_gl
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_overlay_gl_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx OpenGL::GL
  NOMAIN)
set_tests_properties(stratomill_app.view_overlay_gl PROPERTIES RUN_SERIAL TRUE)
