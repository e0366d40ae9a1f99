stratomill_add_test(storekit recordset SOURCES ${CMAKE_CURRENT_LIST_DIR}/recordset_test.cpp LINKS SQLite::SQLite3)
