stratomill_add_test(boreframe model_container SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_container_test.cpp
  ${PROJECT_SOURCE_DIR}/platform/tests/counted_allocations.cpp)
stratomill_add_test(boreframe point_index SOURCES ${CMAKE_CURRENT_LIST_DIR}/point_index_test.cpp)
stratomill_add_test(boreframe model_solids SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_solids_test.cpp)
stratomill_add_test(boreframe model_text_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_text_file_test.cpp)
stratomill_add_test(boreframe stratum_booleans SOURCES ${CMAKE_CURRENT_LIST_DIR}/stratum_booleans_test.cpp
                    LINKS site_model_checker)
stratomill_add_test(boreframe building_scene SOURCES ${CMAKE_CURRENT_LIST_DIR}/building_scene_test.cpp)
# Stratum differences on the survey databases of real sites, judged independently of the boolean.
find_package(SQLite3 REQUIRED)
stratomill_add_test(boreframe site_booleans SOURCES ${CMAKE_CURRENT_LIST_DIR}/site_booleans_test.cpp
                    LINKS SQLite::SQLite3 site_model_checker sb_judge)
target_compile_definitions(boreframe_site_booleans_test PRIVATE SITE_REPROS_DIR="${PROJECT_SOURCE_DIR}/testdata/site-repros")
