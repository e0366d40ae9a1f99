# Model forming of the project object, on hand-made projects and on the linked example survey project
# (loaded into the build tree by the target example_survey_db). The strata-linking library is not
# re-entrant: the cases run one after the other in this process.
if(TARGET example_survey_db)
  stratomill_app_test(model_forming SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_forming_test.cpp)
  target_compile_definitions(stratomill_app_model_forming_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_model_forming_test example_survey_db)
endif()
