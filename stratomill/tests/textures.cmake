# Stratum textures and the terrain image of the project object under the toolkit (xvfb-run): image files
# made by the tests, the survey import's texture step on the example survey database (loaded into the build
# tree by the target example_survey_db), the terrain texture in the main view's GL context.
if(TARGET example_survey_db)
  find_package(OpenGL REQUIRED)
  stratomill_app_test(textures
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/textures_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
    LINKS platform_ui_wx OpenGL::GL
    NOMAIN)
  target_compile_definitions(stratomill_app_textures_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_textures_test example_survey_db)
  set_tests_properties(stratomill_app.textures PROPERTIES RUN_SERIAL TRUE)
endif()
