# A geological model shown in the program's OpenGL view in a real frame (needs a display; the suite starts
# the toolkit in its own main). It reads the screen back: run it alone.
find_package(OpenGL REQUIRED)
stratomill_add_test(boreframe geology_window
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/geology_window_test.cpp ${PROJECT_SOURCE_DIR}/scenecore/tests/gl_test_main.cpp
  LINKS platform_ui platform_ui_wx OpenGL::GL
  NOMAIN)
set_tests_properties(boreframe.geology_window PROPERTIES RUN_SERIAL TRUE)
