# Completion, section lines and the test entry points, through the library's exported interface only.
stratomill_add_test(seamjoin extend_zk SOURCES extend_zk_test.cpp link_lines_test.cpp)
