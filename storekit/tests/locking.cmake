stratomill_add_test(storekit locking SOURCES ${CMAKE_CURRENT_LIST_DIR}/locking_test.cpp LINKS SQLite::SQLite3)
