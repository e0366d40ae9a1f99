stratomill_add_test(boreframe model_cuts SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_cuts_test.cpp)
