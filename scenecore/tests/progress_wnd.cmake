# The progress window paints itself: its suite runs on a started toolkit (a display is needed).
stratomill_add_test(scenecore progress_wnd
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/progress_wnd_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gl_test_main.cpp
  LINKS platform_ui
  NOMAIN)
