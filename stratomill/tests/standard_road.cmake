# The standard road through the program (needs a display): the application started without a data source
# on a copy of the example survey database (loaded into the build tree by example_survey_db), driven by its
# menu commands, mouse and keys, every dialog answered by the scripted provider.
if(TARGET example_survey_db)
  stratomill_app_test(standard_road
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/standard_road_test.cpp ${CMAKE_CURRENT_LIST_DIR}/app_toolkit_main.cpp
    NOMAIN)
  set_tests_properties(stratomill_app.standard_road PROPERTIES RUN_SERIAL TRUE)
  target_compile_definitions(stratomill_app_standard_road_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_standard_road_test example_survey_db)
endif()
