find_package(SQLite3 REQUIRED)
stratomill_add_test(boreframe borehole_writeback
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/borehole_writeback_test.cpp ${CMAKE_CURRENT_LIST_DIR}/survey_fixture.cpp
  LINKS SQLite::SQLite3)
