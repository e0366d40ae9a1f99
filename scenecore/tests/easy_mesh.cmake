# The quality mesher of polygons with a spacing.
stratomill_add_test(scenecore easy_mesh SOURCES ${CMAKE_CURRENT_LIST_DIR}/easy_mesh_test.cpp)
