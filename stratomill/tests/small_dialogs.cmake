# The small settings and result dialogs under the toolkit (xvfb-run): their checks as one table, the volume
# table's rows and totals, and, on the example survey project (loaded into the build tree by
# example_survey_db) imported, linked and built, the view's ruler, texture and display-scale commands and the
# frame's volume query.
if(TARGET example_survey_db)
  stratomill_app_test(small_dialogs
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/small_dialogs_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
    LINKS platform_ui_wx
    NOMAIN)
  set_tests_properties(stratomill_app.small_dialogs PROPERTIES RUN_SERIAL TRUE)
  target_compile_definitions(stratomill_app_small_dialogs_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_small_dialogs_test example_survey_db)
endif()
