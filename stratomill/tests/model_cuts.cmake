# Cuts and excavations on the model: plane, excavation and building-scene cuts of synthetic slab models.
stratomill_app_test(model_cuts SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_cuts_test.cpp)
