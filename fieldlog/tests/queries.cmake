# The column chart and section commands on the example project with its built model, their drawings caught
# by a test viewer behind Show_DXF, and opened in a DXF window and in the program's viewer, whose pictures are
# read back from the X server (xvfb-run).
if(TARGET example_survey_db)
  fieldlog_app_test(queries SOURCES ${CMAKE_CURRENT_LIST_DIR}/queries_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/example_project.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp LINKS platform_ui_wx X11 NOMAIN)
  target_compile_definitions(fieldlog_app_queries_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(fieldlog_app_queries_test example_survey_db)
  set_tests_properties(fieldlog_app.queries PROPERTIES RUN_SERIAL TRUE)
endif()
