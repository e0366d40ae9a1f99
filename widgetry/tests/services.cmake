stratomill_add_test(widgetry text_reader SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_reader_test.cpp)
stratomill_add_test(widgetry services SOURCES ${CMAKE_CURRENT_LIST_DIR}/services_test.cpp)
