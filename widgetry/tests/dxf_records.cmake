# DXF drawing model records: copies, type codes, base defaults, extremes, blocks, tables, colours,
# dimension inserts and file extensions.
stratomill_add_test(widgetry dxf_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/dxf_records_test.cpp)
