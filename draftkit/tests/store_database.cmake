# The component store: consistency of its maps, container, index and view port through adds, deletes,
# undo and redo with and without a frame; drawing order; area queries and the busy cursor; numbering;
# shortcuts and texts; DXF export read back by ezdxf (through /usr/bin/python3).
stratomill_add_test(draftkit store_database SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_database_test.cpp)
