# Scattered-point Delaunay triangulation with constraint segments.
stratomill_add_test(scenecore scattered_delaunay SOURCES ${CMAKE_CURRENT_LIST_DIR}/scattered_delaunay_test.cpp)
