# The borehole symbols of the plan: primitives per kind, labels, colours by status, extent, and the store
# that makes one symbol per borehole and frees nodes without lines.
fieldlog_app_test(symbols SOURCES ${CMAKE_CURRENT_LIST_DIR}/symbols_test.cpp)
