# Net nodes and net lines: their geometry, looks and text records, and the net's topology records.
stratomill_add_test(draftkit grid_net SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_net_test.cpp)
# The axis grid store: adding lines and arcs, breaking at crossings, resolving overlaps, deleting and
# merging, and the net's invariants through seeded random insertions and undo.
stratomill_add_test(draftkit grid_store SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_store_test.cpp)
