stratomill_add_test(meshwork polyline SOURCES polyline_test.cpp link_seg_test.cpp)
