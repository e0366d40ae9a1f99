# The triangulation front end: input checks and their report, outline and region checks, orientation,
# outline division, segments and seeds, and the results read back.
stratomill_add_test(scenecore tri_generator SOURCES ${CMAKE_CURRENT_LIST_DIR}/tri_generator_test.cpp)
