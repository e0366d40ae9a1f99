# The OpenGL view: tables that need no display, the view on a real GL context, and the view in a frame
# with its document, toolbars and menu driven through commands and the mouse (the last two need a display;
# their suites start the toolkit in their own main).
stratomill_add_test(scenecore opengl_view_tables SOURCES ${CMAKE_CURRENT_LIST_DIR}/opengl_view_tables_test.cpp)
stratomill_add_test(scenecore opengl_view
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/opengl_view_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gl_test_main.cpp
  LINKS platform_ui platform_ui_wx OpenGL::GLU
  NOMAIN)
stratomill_add_test(scenecore opengl_view_gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/opengl_view_gui_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gl_test_main.cpp
  LINKS platform_ui platform_ui_wx OpenGL::GLU
  NOMAIN)
# The frame suite reads the screen back: run it alone, so that no other suite's window covers it on the
# shared virtual display.
set_tests_properties(scenecore.opengl_view_gui PROPERTIES RUN_SERIAL TRUE)
