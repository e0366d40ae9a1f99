stratomill_add_test(meshwork delaunay SOURCES delaunay_test.cpp)
