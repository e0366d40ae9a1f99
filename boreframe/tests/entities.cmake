stratomill_add_test(boreframe geo_values SOURCES ${CMAKE_CURRENT_LIST_DIR}/geo_values_test.cpp)
stratomill_add_test(boreframe borehole SOURCES ${CMAKE_CURRENT_LIST_DIR}/borehole_test.cpp)
