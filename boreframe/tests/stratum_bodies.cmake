stratomill_add_test(boreframe interpolation SOURCES ${CMAKE_CURRENT_LIST_DIR}/interpolation_test.cpp)
stratomill_add_test(boreframe prism_union SOURCES ${CMAKE_CURRENT_LIST_DIR}/prism_union_test.cpp LINKS site_model_checker)
# Interpolated surfaces on whole sites: the site repros are loaded through the SQLite library itself.
stratomill_add_test(boreframe surface_sites SOURCES ${CMAKE_CURRENT_LIST_DIR}/surface_sites_test.cpp
                    LINKS SQLite::SQLite3 site_model_checker site_generator)
target_compile_definitions(boreframe_surface_sites_test PRIVATE SITE_REPROS_DIR="${PROJECT_SOURCE_DIR}/testdata/site-repros")
stratomill_add_test(boreframe site_repro_union SOURCES ${CMAKE_CURRENT_LIST_DIR}/site_repro_union_test.cpp)
target_compile_definitions(boreframe_site_repro_union_test PRIVATE SITE_REPROS="${PROJECT_SOURCE_DIR}/testdata/site-repros"
  SQLITE3_PROGRAM="${SQLITE3_PROGRAM}")
