# A stratum solid drawn again and again while it changes, through the model's drawing pass, against an
# immediate-mode drawing of the same triangles (needs a display; reads the window back: runs alone). The
# suite counts the draw calls by defining them itself (forwarding to the GL library), so its program
# exports its symbols for the libraries to bind to.
find_package(OpenGL REQUIRED)
stratomill_add_test(boreframe solid_redraw
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/solid_redraw_test.cpp ${PROJECT_SOURCE_DIR}/scenecore/tests/gl_test_main.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/gl_call_counts.cpp
  LINKS platform_ui OpenGL::GL ${CMAKE_DL_LIBS}
  NOMAIN)
set_target_properties(boreframe_solid_redraw_test PROPERTIES ENABLE_EXPORTS ON)
set_tests_properties(boreframe.solid_redraw PROPERTIES RUN_SERIAL TRUE)
