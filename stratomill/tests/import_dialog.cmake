# The survey import dialog and the import command on copies of the example survey database (loaded into
# the build tree by example_survey_db), under the toolkit (xvfb-run).
if(TARGET example_survey_db)
  find_package(SQLite3 REQUIRED)
  stratomill_app_test(import_dialog
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/import_dialog_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
    LINKS platform_ui_wx SQLite::SQLite3
    NOMAIN)
  target_compile_definitions(stratomill_app_import_dialog_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_import_dialog_test example_survey_db)
endif()
