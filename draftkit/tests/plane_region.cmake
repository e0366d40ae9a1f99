# Plane geometry on regions of straight and arc edges: angles, orientation, areas, centroids, point tests,
# arc angles, the quadratic through three points and rounding down to a step.
stratomill_add_test(draftkit plane_region SOURCES ${CMAKE_CURRENT_LIST_DIR}/plane_region_test.cpp)
