# Splitting, typed coordinates, number tests, span lists, the word and line readers and the fixed-width
# layout of tabular text.
stratomill_add_test(draftkit text_parsing SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_parsing_test.cpp)
stratomill_add_test(draftkit text_layout SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_layout_test.cpp)
