# The section-line write-back into copies of the example survey database (loaded into the build tree by
# example_survey_db), read back with SQLite, over the built example model.
if(TARGET example_survey_db)
  find_package(SQLite3 REQUIRED)
  stratomill_app_test(section_line_export SOURCES ${CMAKE_CURRENT_LIST_DIR}/section_line_export_test.cpp
    LINKS SQLite::SQLite3)
  target_compile_definitions(stratomill_app_section_line_export_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_section_line_export_test example_survey_db)
endif()
