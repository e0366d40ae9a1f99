# Plates of the axis net: geometry, topology answers, text records, tracing and the upkeep around edits.
stratomill_add_test(draftkit plates SOURCES ${CMAKE_CURRENT_LIST_DIR}/plates_test.cpp)
