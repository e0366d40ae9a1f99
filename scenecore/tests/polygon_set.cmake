# Polygon sets: their booleans through the polygon clipper and the cut of a polygon by a line.
stratomill_add_test(scenecore polygon_set SOURCES ${CMAKE_CURRENT_LIST_DIR}/polygon_set_test.cpp)
