# A stratum solid drawn again and again while it changes, through the model's drawing pass, against an
# immediate-mode drawing of the same triangles (needs a display; reads the window back: runs alone).
find_package(OpenGL REQUIRED)
stratomill_add_test(boreframe solid_redraw
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/solid_redraw_test.cpp ${PROJECT_SOURCE_DIR}/scenecore/tests/gl_test_main.cpp
  LINKS platform_ui OpenGL::GL
  NOMAIN)
set_tests_properties(boreframe.solid_redraw PROPERTIES RUN_SERIAL TRUE)
