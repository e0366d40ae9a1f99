# The octree is internal to the library, so the suite compiles it in.
stratomill_add_test(meshwork tri_octree SOURCES tri_octree_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/../tri_octree.cpp)
