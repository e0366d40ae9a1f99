# One redraw of the main view paints its scene once, asked for directly or painted by the event loop. The
# suite counts the GL calls of the paints by defining them itself (forwarding to the GL library), so its
# program exports its symbols for the libraries to bind to.
find_package(OpenGL REQUIRED)
stratomill_app_test(view_paint
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_paint_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/gl_call_counts.cpp
  LINKS platform_ui_wx OpenGL::GL ${CMAKE_DL_LIBS}
  NOMAIN)
set_target_properties(stratomill_app_view_paint_test PROPERTIES ENABLE_EXPORTS ON)
set_tests_properties(stratomill_app.view_paint PROPERTIES RUN_SERIAL TRUE)
