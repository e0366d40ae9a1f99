# The main view on the example survey project (loaded into the build tree by the target example_survey_db)
# under the toolkit (xvfb-run): start-up import, project dialog, refused reads, linking and build through
# their commands, the model file through the frame's commands. The strata-linking library is not
# re-entrant: the cases run one after the other in this process.
if(TARGET example_survey_db)
  find_package(SQLite3 REQUIRED)
  stratomill_app_test(view_import
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_import_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
    LINKS platform_ui_wx SQLite::SQLite3
    NOMAIN)
  target_compile_definitions(stratomill_app_view_import_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_view_import_test example_survey_db)
  set_tests_properties(stratomill_app.view_import PROPERTIES RUN_SERIAL TRUE)
endif()
