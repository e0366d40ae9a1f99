# 3DS exchange: writer, reader, and files checked against lib3ds and assimp.
stratomill_add_test(scenecore threeds SOURCES ${CMAKE_CURRENT_LIST_DIR}/threeds_test.cpp)
