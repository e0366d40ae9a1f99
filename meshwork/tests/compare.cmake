stratomill_add_test(meshwork compare SOURCES compare_test.cpp)
