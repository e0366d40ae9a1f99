stratomill_add_test(storekit query_cache SOURCES ${CMAKE_CURRENT_LIST_DIR}/query_cache_test.cpp LINKS SQLite::SQLite3)
