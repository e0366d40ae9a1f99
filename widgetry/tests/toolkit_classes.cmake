# The toolkit's records, value field and 3D drawables (no window needed).
stratomill_add_test(widgetry toolkit_records
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolkit_records_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gl_display_test.cpp)
