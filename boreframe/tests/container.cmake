stratomill_add_test(boreframe container SOURCES ${CMAKE_CURRENT_LIST_DIR}/container_test.cpp)
stratomill_add_test(boreframe outline SOURCES ${CMAKE_CURRENT_LIST_DIR}/outline_test.cpp)
