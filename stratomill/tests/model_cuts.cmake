# Cuts and excavations on the model: plane, excavation and building-scene cuts of synthetic slab models.
stratomill_app_test(model_cuts SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_cuts_test.cpp)
# The geological model of the linked example project (loaded into the build tree by example_survey_db) cut
# by a vertical plane and a circular shaft.
if(TARGET example_survey_db)
  stratomill_app_test(model_cuts_example SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_cuts_example_test.cpp)
  target_compile_definitions(stratomill_app_model_cuts_example_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_model_cuts_example_test example_survey_db)
endif()
