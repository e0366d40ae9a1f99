stratomill_add_test(boreframe project_choice SOURCES ${CMAKE_CURRENT_LIST_DIR}/project_choice_test.cpp)
