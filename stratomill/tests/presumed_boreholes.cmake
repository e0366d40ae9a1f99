# Presumed boreholes under the toolkit (xvfb-run): the placing dialog through the frame, deletions dropping
# the linking, the automatic layout and its width dialog. The example survey project (example_survey_db)
# serves the linking case; the strata-linking library is not re-entrant, so the suite runs alone.
if(TARGET example_survey_db)
  stratomill_app_test(presumed_boreholes
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/presumed_boreholes_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
    LINKS platform_ui_wx
    NOMAIN)
  target_compile_definitions(stratomill_app_presumed_boreholes_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_presumed_boreholes_test example_survey_db)
  set_tests_properties(stratomill_app.presumed_boreholes PROPERTIES RUN_SERIAL TRUE)
endif()
