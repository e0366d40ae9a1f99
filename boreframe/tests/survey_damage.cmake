# Damaged copies of the example survey database, made from its SQL text, on both read paths.
find_package(SQLite3 REQUIRED)
stratomill_add_test(boreframe survey_damage
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/survey_damage_test.cpp
  LINKS SQLite::SQLite3)
target_compile_definitions(boreframe_survey_damage_test PRIVATE
  EXAMPLE_SURVEY_SQL="${PROJECT_SOURCE_DIR}/examples/survey_example.sql")
