# The geology objects drawn on a real GL context (needs a display; the suite starts the toolkit in its
# own main). It reads the screen back: run it alone, so that no other suite's window covers it.
find_package(OpenGL REQUIRED)
stratomill_add_test(boreframe geology_drawing
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/geology_drawing_test.cpp ${PROJECT_SOURCE_DIR}/scenecore/tests/gl_test_main.cpp
  LINKS platform_ui OpenGL::GL
  NOMAIN)
set_tests_properties(boreframe.geology_drawing PROPERTIES RUN_SERIAL TRUE)
