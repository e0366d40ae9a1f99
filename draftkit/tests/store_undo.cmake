# The 2D store's owning container: ids per type and their exhaustion, undo groups and the step limit, and
# that every component is freed exactly once.
stratomill_add_test(draftkit store_undo SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_undo_test.cpp)
