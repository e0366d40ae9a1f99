# Paths and files in a GBK-named work folder, array helpers and the float-array record.
stratomill_add_test(draftkit files SOURCES ${CMAKE_CURRENT_LIST_DIR}/files_test.cpp)
# Starting programs without a shell, with the scripted UI provider recording the failure texts.
stratomill_add_test(draftkit program_launch SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_launch_test.cpp)
