# The pole meshes of borehole columns, shafts and pits (no GL needed).
stratomill_add_test(boreframe pole_meshes SOURCES ${CMAKE_CURRENT_LIST_DIR}/pole_meshes_test.cpp)
