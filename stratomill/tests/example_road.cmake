# The whole road on the linked example project (loaded into the build tree by example_survey_db): a terrain
# of the borehole collars overlaid on the built model, a fault file, stratum textures of a folder the test
# writes, and the model cut by a vertical plane and a circular shaft.
if(TARGET example_survey_db)
  stratomill_app_test(example_road SOURCES ${CMAKE_CURRENT_LIST_DIR}/example_road_test.cpp)
  target_compile_definitions(stratomill_app_example_road_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_example_road_test example_survey_db)
endif()
