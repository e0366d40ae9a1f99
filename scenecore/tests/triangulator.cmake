# The adapted quality triangulator: pools, predicates, Delaunay construction, output and checks.
stratomill_add_test(scenecore triangulator SOURCES ${CMAKE_CURRENT_LIST_DIR}/triangulator_test.cpp)
