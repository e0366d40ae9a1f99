stratomill_add_test(storekit connection_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/connection_text_test.cpp
  LINKS SQLite::SQLite3)
