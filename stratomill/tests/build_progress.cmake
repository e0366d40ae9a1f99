# The model build's progress window as the display shows it, on the linked example project (loaded into the
# build tree by example_survey_db) in the program's frame under the toolkit: painted over the 3D view from
# its first text to its last, the frame painted again over what a closed menu left.
if(TARGET example_survey_db)
  stratomill_app_test(build_progress
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/build_progress_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
    LINKS platform_ui_wx X11
    NOMAIN)
  target_compile_definitions(stratomill_app_build_progress_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_build_progress_test example_survey_db)
  set_tests_properties(stratomill_app.build_progress PROPERTIES RUN_SERIAL TRUE)
endif()
