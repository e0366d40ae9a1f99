# The triangulator over planar straight-line graphs: segments, holes, regions and quality refinement.
stratomill_add_test(scenecore triangulator_refine SOURCES ${CMAKE_CURRENT_LIST_DIR}/triangulator_refine_test.cpp)
