stratomill_app_test(model_tree SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_tree_test.cpp)
