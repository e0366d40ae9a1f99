stratomill_add_test(boreframe model_container SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_container_test.cpp)
stratomill_add_test(boreframe model_solids SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_solids_test.cpp)
stratomill_add_test(boreframe model_text_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_text_file_test.cpp)
stratomill_add_test(boreframe stratum_booleans SOURCES ${CMAKE_CURRENT_LIST_DIR}/stratum_booleans_test.cpp)
