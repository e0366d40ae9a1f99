# Region routines over edge records (areas, centroids, point inside and on the boundary of regions with arc
# edges, checked against finely densified polygons) and the small records of the point-in-domain tests.
stratomill_add_test(widgetry region_routines SOURCES ${CMAKE_CURRENT_LIST_DIR}/region_routines_test.cpp)
