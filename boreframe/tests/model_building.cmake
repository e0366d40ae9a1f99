# Model building: borehole completion and the model building driver without a window. The strata-linking
# library is not re-entrant: the cases run one after the other in this process.
stratomill_add_test(boreframe borehole_completion SOURCES ${CMAKE_CURRENT_LIST_DIR}/borehole_completion_test.cpp)
stratomill_add_test(boreframe model_driver SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_driver_test.cpp)
