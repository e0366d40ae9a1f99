# The dense matrix and vector: elements, sizes, the binary file form and its refusals, products and the
# text printout.
stratomill_add_test(draftkit matrix SOURCES ${CMAKE_CURRENT_LIST_DIR}/matrix_test.cpp)
