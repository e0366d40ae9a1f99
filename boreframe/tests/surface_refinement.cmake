# Interpolated surfaces shaped on finished stratum bodies, judged by the site-model checker.
stratomill_add_test(boreframe surface_refinement SOURCES ${CMAKE_CURRENT_LIST_DIR}/surface_refinement_test.cpp
                    LINKS site_model_checker site_generator)
