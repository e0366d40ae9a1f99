# The survey import of the project object on the example survey database (loaded into the build tree by
# the target example_survey_db) and on altered copies of it.
if(TARGET example_survey_db)
  find_package(SQLite3 REQUIRED)
  stratomill_app_test(project_import SOURCES ${CMAKE_CURRENT_LIST_DIR}/project_import_test.cpp
    ${PROJECT_SOURCE_DIR}/boreframe/tests/survey_fixture.cpp LINKS SQLite::SQLite3)
  target_compile_definitions(stratomill_app_project_import_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_project_import_test example_survey_db)
endif()
