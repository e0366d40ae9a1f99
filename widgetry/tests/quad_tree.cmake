# The toolkit's loose quad-tree of plan boxes.
stratomill_add_test(widgetry quad_tree SOURCES ${CMAKE_CURRENT_LIST_DIR}/quad_tree_test.cpp)
