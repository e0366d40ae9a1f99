# Fieldlog's 3D windows on a real GL context (Xvfb with Mesa): the embedded frame and view, the hand-over of
# 3D boreholes read back from the view's pixels, resizing, and a window whose frame cannot be made. The
# suite shows windows: it runs alone on the shared display.
fieldlog_app_test(three_d_windows
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/three_d_windows_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(fieldlog_app.three_d_windows PROPERTIES RUN_SERIAL TRUE)
