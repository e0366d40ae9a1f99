# The toolkit's window classes, the OpenGL window on a real context and the input table as a real dialog:
# the suite starts the toolkit with the window layer's shared test main and runs under xvfb-run.
stratomill_add_test(widgetry toolkit_windows
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolkit_windows_test.cpp ${CMAKE_CURRENT_LIST_DIR}/easy_input_test.cpp
          ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx OpenGL::GL
  NOMAIN)
