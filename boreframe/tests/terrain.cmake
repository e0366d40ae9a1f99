# The terrain surface in the model (adder, contour levels, the terrain clipping test), without a display.
stratomill_add_test(boreframe terrain_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/terrain_model_test.cpp)
# The terrain drawn on a real GL context (needs a display; the toolkit starts in the suite's own main).
find_package(OpenGL REQUIRED)
stratomill_add_test(boreframe terrain_drawing
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/terrain_drawing_test.cpp ${PROJECT_SOURCE_DIR}/scenecore/tests/gl_test_main.cpp
  LINKS platform_ui OpenGL::GL
  NOMAIN)
set_tests_properties(boreframe.terrain_drawing PROPERTIES RUN_SERIAL TRUE)
