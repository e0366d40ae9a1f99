stratomill_add_test(meshwork points SOURCES points_test.cpp)
