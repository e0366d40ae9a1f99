stratomill_add_test(seamjoin link_dc SOURCES link_dc_test.cpp)
