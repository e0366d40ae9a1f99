# The survey exchange's road on a copy of the example survey database (loaded into the build tree by
# example_survey_db) under the toolkit (xvfb-run): import through the import dialog, linking and build, a
# section line written back and read with SQLite, levelling, a pit and the volume table.
if(TARGET example_survey_db)
  find_package(SQLite3 REQUIRED)
  stratomill_app_test(survey_exchange_road
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/survey_exchange_road_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
    LINKS platform_ui_wx SQLite::SQLite3
    NOMAIN)
  target_compile_definitions(stratomill_app_survey_exchange_road_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_survey_exchange_road_test example_survey_db)
  set_tests_properties(stratomill_app.survey_exchange_road PROPERTIES RUN_SERIAL TRUE)
endif()
