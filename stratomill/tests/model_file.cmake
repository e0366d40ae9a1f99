# The model file ".g3d": writer, reader, refused files and failed saves; the round trip of the example
# survey project, loaded into the build tree by the target example_survey_db.
stratomill_app_test(model_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_file_test.cpp)
if(TARGET example_survey_db)
  target_compile_definitions(stratomill_app_model_file_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_model_file_test example_survey_db)
endif()
