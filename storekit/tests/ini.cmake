stratomill_add_test(storekit ini SOURCES ${CMAKE_CURRENT_LIST_DIR}/ini_test.cpp)
