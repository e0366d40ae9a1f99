# Site models: the model checker (independent of the geometry code it judges: it reads only the stratum
# solids' triangles and the boreholes' logs), the synthetic site generator, and the suites that judge
# built models with them. Every suite's name starts with site_models and carries the label site_models.
add_library(site_model_checker STATIC ${CMAKE_CURRENT_LIST_DIR}/model_checker.cpp)
target_include_directories(site_model_checker PUBLIC ${PROJECT_SOURCE_DIR})
# The exact predicates rely on each operation rounding by itself.
target_compile_options(site_model_checker PRIVATE -ffp-contract=off)

stratomill_add_test(boreframe site_models_checker SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_checker_test.cpp
                    LINKS site_model_checker)
set_property(TEST boreframe.site_models_checker APPEND PROPERTY LABELS site_models)

add_library(site_generator STATIC ${CMAKE_CURRENT_LIST_DIR}/site_generator.cpp)
target_link_libraries(site_generator PUBLIC boreframe)

# Models of synthetic sites judged by the checker, straight prisms and interpolated surfaces.
stratomill_add_test(boreframe site_models SOURCES ${CMAKE_CURRENT_LIST_DIR}/site_models_test.cpp
                    LINKS site_model_checker site_generator)
set_property(TEST boreframe.site_models APPEND PROPERTY LABELS site_models)
set_property(TEST boreframe.site_models APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-EdgeLenses/*")
# The sites whose lenses pinch out on the linking edges, each point of a pinch-out computed on both cuts,
# run as a suite of their own.
add_test(NAME boreframe.site_models_edge_lenses COMMAND ${STRATOMILL_WITH_DISPLAY} $<TARGET_FILE:boreframe_site_models_test>)
set_tests_properties(boreframe.site_models_edge_lenses PROPERTIES
  LABELS "boreframe;site_models"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  ENVIRONMENT "LC_ALL=C.UTF-8;STRATOMILL_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data;GTEST_FILTER=EdgeLenses/*")

# Projects saved to a model file and read again (or rounded in memory as the file writes them) build the
# model they were saved with: straight prisms, and interpolated surfaces as a second suite of the program.
stratomill_add_test(boreframe site_models_reopen SOURCES ${CMAKE_CURRENT_LIST_DIR}/site_reopen_test.cpp
                    LINKS site_model_checker site_generator)
set_property(TEST boreframe.site_models_reopen APPEND PROPERTY LABELS site_models)
set_property(TEST boreframe.site_models_reopen APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=*/Straight_*")
# The interpolated rows run as three suites (seeds 1-19, 20-40, the edge-lens sites), so that each stays well
# within the suites' time limit in the sanitized build and they run side by side.
foreach(part "1_19;*/Interpolated_Seed?_*Holes:*/Interpolated_Seed1?_*Holes"
             "20_40;*/Interpolated_Seed2?_*Holes:*/Interpolated_Seed3?_*Holes:*/Interpolated_Seed40_*Holes"
             "edge_lenses;*/Interpolated_*_EdgeLenses")
  list(GET part 0 suffix)
  list(GET part 1 filter)
  add_test(NAME boreframe.site_models_reopen_interpolated_${suffix}
           COMMAND ${STRATOMILL_WITH_DISPLAY} $<TARGET_FILE:boreframe_site_models_reopen_test>)
  set_tests_properties(boreframe.site_models_reopen_interpolated_${suffix} PROPERTIES
    LABELS "boreframe;site_models"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ENVIRONMENT "LC_ALL=C.UTF-8;STRATOMILL_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data;GTEST_FILTER=${filter}")
endforeach()
