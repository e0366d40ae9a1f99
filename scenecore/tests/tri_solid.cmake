# Closed triangle solids: the vertex, edge and triangle tables with their merging, and the plane cut with
# rings, caps and pieces.
stratomill_add_test(scenecore tri_solid SOURCES ${CMAKE_CURRENT_LIST_DIR}/tri_solid_test.cpp)
stratomill_add_test(scenecore tri_solid_cut SOURCES ${CMAKE_CURRENT_LIST_DIR}/tri_solid_cut_test.cpp)
