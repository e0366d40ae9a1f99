# The toolkit's file test.
stratomill_add_test(widgetry file_exist SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_exist_test.cpp)
