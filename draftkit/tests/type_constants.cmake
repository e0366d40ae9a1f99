# The 2D store's and the 3D components' type constants seen from one file.
stratomill_add_test(draftkit type_constants SOURCES ${CMAKE_CURRENT_LIST_DIR}/type_constants_test.cpp LINKS scenecore)
