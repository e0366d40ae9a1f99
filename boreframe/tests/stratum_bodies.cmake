stratomill_add_test(boreframe interpolation SOURCES ${CMAKE_CURRENT_LIST_DIR}/interpolation_test.cpp)
stratomill_add_test(boreframe prism_union SOURCES ${CMAKE_CURRENT_LIST_DIR}/prism_union_test.cpp)
