# Model building: borehole completion and the model building driver without a window. The strata-linking
# library is not re-entrant: the cases run one after the other in this process.
stratomill_add_test(boreframe borehole_completion SOURCES ${CMAKE_CURRENT_LIST_DIR}/borehole_completion_test.cpp)
stratomill_add_test(boreframe model_driver SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_driver_test.cpp)
stratomill_add_test(boreframe model_road SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_road_test.cpp)
# The road on the example survey project, loaded into the build tree by the target example_survey_db.
if(TARGET example_survey_db)
  stratomill_add_test(boreframe model_road_example SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_road_example_test.cpp)
  target_compile_definitions(boreframe_model_road_example_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(boreframe_model_road_example_test example_survey_db)
endif()
# Two lenses of one main stratum crossing each other near their pinch-outs, judged by the model checker.
stratomill_add_test(boreframe model_lens_pair SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_lens_pair_test.cpp
                    LINKS site_model_checker)
# A stratum repeated below the next one beside a needle prism of that one, judged by the model checker.
stratomill_add_test(boreframe model_needle_lens SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_needle_lens_test.cpp
                    LINKS site_model_checker)
