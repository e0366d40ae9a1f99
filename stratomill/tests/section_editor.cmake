# The section editor bar under the toolkit (xvfb-run): bands, drags, apply, the map's selection, the layout,
# and, when the example survey project is in the build tree, a pinch-out dragged with the mouse and applied.
stratomill_app_test(section_editor
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/section_editor_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(stratomill_app.section_editor PROPERTIES RUN_SERIAL TRUE)
if(TARGET example_survey_db)
  target_compile_definitions(stratomill_app_section_editor_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_section_editor_test example_survey_db)
endif()
