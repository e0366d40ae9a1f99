# The example database is loaded into the build tree by the target example_survey_db (examples/).
if(TARGET example_survey_db)
  stratomill_add_test(boreframe survey_example SOURCES ${CMAKE_CURRENT_LIST_DIR}/survey_example_test.cpp)
  target_compile_definitions(boreframe_survey_example_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(boreframe_survey_example_test example_survey_db)
endif()
