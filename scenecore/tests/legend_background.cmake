# The colour legend and the background on a real GL context (a display is needed; the suite starts the
# toolkit in its own main). It reads its own back buffer, so it needs no screen of its own.
stratomill_add_test(scenecore legend_background
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/legend_background_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gl_test_main.cpp
  LINKS platform_ui OpenGL::GLU
  NOMAIN)
