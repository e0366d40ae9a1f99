# Fieldlog's frame under the toolkit (xvfb-run): start-up layout, keywords and dispatch, the survey import
# on the example survey database (frame_test), the enabling rules, the model build and the 3D windows
# (frame_3d_test).
fieldlog_app_test(frame
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
target_compile_definitions(fieldlog_app_frame_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}"
                                                           SQLITE3_PROGRAM="${SQLITE3_PROGRAM}")
set_tests_properties(fieldlog_app.frame PROPERTIES RUN_SERIAL TRUE)

# The 3D side counts GL calls by defining them itself (forwarding to the GL library), so its program
# exports its symbols for the libraries to bind to.
find_package(OpenGL REQUIRED)
fieldlog_app_test(frame_3d
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_3d_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/gl_call_counts.cpp
  LINKS platform_ui_wx OpenGL::GL ${CMAKE_DL_LIBS}
  NOMAIN)
set_target_properties(fieldlog_app_frame_3d_test PROPERTIES ENABLE_EXPORTS ON)
target_compile_definitions(fieldlog_app_frame_3d_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
set_tests_properties(fieldlog_app.frame_3d PROPERTIES RUN_SERIAL TRUE)
