stratomill_add_test(partbench foundation SOURCES ${CMAKE_CURRENT_LIST_DIR}/foundation_test.cpp)
