# The value field's interpolation, extent, range and colour scale.
stratomill_add_test(widgetry chang_field SOURCES ${CMAKE_CURRENT_LIST_DIR}/chang_field_test.cpp)
