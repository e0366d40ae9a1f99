# The store's spatial index: growth of the cell layout, placement, queries against a brute-force dense
# grid, row collection, far coordinates and the dump.
stratomill_add_test(draftkit store_index SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_index_test.cpp)
