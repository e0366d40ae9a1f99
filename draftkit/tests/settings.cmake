# The typed-command table and the settings record.
stratomill_add_test(draftkit command_table SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_table_test.cpp)
