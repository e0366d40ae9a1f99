find_package(SQLite3 REQUIRED)
stratomill_add_test(boreframe survey_import
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/survey_import_test.cpp ${CMAKE_CURRENT_LIST_DIR}/survey_fixture.cpp
  LINKS SQLite::SQLite3)
