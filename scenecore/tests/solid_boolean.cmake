# Polyhedral booleans of closed triangle solids: records, the solid, face splitting and the operations.
stratomill_add_test(scenecore solid_boolean SOURCES ${CMAKE_CURRENT_LIST_DIR}/solid_boolean_test.cpp)
stratomill_add_test(scenecore sb_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/sb_records_test.cpp)
stratomill_add_test(scenecore sb_object3d SOURCES ${CMAKE_CURRENT_LIST_DIR}/sb_object3d_test.cpp)
stratomill_add_test(scenecore sb_face_split SOURCES ${CMAKE_CURRENT_LIST_DIR}/sb_face_split_test.cpp)
# The independent judges of boolean results, shared with the site suites; a library of its own so it keeps
# the build's optimization where the suites' sources are compiled unoptimized.
add_library(sb_judge STATIC ${CMAKE_CURRENT_LIST_DIR}/sb_judge.cpp)
target_include_directories(sb_judge PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(sb_judge PUBLIC scenecore)
stratomill_add_test(scenecore sb_strata SOURCES ${CMAKE_CURRENT_LIST_DIR}/sb_strata_test.cpp LINKS sb_judge)
