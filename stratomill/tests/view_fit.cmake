# The main view's fit on the example survey project under the toolkit (xvfb-run): after the build, the fit
# command, a vertical cut, a model file read back, in windows of other shapes and orthographic.
if(TARGET example_survey_db)
  find_package(OpenGL REQUIRED)
  stratomill_app_test(view_fit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_fit_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
    LINKS platform_ui_wx OpenGL::GL
    NOMAIN)
  set_tests_properties(stratomill_app.view_fit PROPERTIES RUN_SERIAL TRUE)
  target_compile_definitions(stratomill_app_view_fit_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_view_fit_test example_survey_db)
endif()
