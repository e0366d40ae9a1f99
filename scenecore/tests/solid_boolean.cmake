# Polyhedral booleans of closed triangle solids: records, the solid, face splitting and the operations.
stratomill_add_test(scenecore solid_boolean SOURCES ${CMAKE_CURRENT_LIST_DIR}/solid_boolean_test.cpp)
