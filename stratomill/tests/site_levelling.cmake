# Site levelling and the foundation pit on the example survey project (loaded into the build tree by
# example_survey_db), imported, linked and built through the frame under the toolkit (xvfb-run): the plan
# dialog, the level and bottom forms and the volume table answered through the scripted provider.
if(TARGET example_survey_db)
  find_package(OpenGL REQUIRED)
  stratomill_app_test(site_levelling
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/site_levelling_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
    LINKS platform_ui_wx OpenGL::GL
    NOMAIN)
  set_tests_properties(stratomill_app.site_levelling PROPERTIES RUN_SERIAL TRUE)
  target_compile_definitions(stratomill_app_site_levelling_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_site_levelling_test example_survey_db)
endif()
