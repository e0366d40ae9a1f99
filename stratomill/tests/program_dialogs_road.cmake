# The program's dialogs on the example survey project (loaded into the build tree by example_survey_db) in the
# client edition with the foundation subtraction on, under the toolkit (xvfb-run): a presumed borehole, the
# linking rule and model options, linking and building, foundations, and a vertical cut.
if(TARGET example_survey_db)
  stratomill_app_test(program_dialogs_road
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_dialogs_road_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
    LINKS platform_ui_wx
    NOMAIN)
  set_tests_properties(stratomill_app.program_dialogs_road PROPERTIES RUN_SERIAL TRUE)
  target_compile_definitions(stratomill_app_program_dialogs_road_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_program_dialogs_road_test example_survey_db)
endif()
