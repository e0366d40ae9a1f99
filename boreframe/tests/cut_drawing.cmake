# The cutting plane and the excavation drawn on a real GL context (needs a display; the suite starts the
# toolkit in its own main). It shares the one virtual display with the other drawing suites: run it alone.
find_package(OpenGL REQUIRED)
stratomill_add_test(boreframe cut_drawing
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cut_drawing_test.cpp ${PROJECT_SOURCE_DIR}/scenecore/tests/gl_test_main.cpp
  LINKS platform_ui OpenGL::GL
  NOMAIN)
set_tests_properties(boreframe.cut_drawing PROPERTIES RUN_SERIAL TRUE)
