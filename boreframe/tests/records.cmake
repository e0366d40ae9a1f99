stratomill_add_test(boreframe record_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/record_text_test.cpp)
stratomill_add_test(boreframe records SOURCES ${CMAKE_CURRENT_LIST_DIR}/records_test.cpp)
