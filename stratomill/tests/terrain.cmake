# The project's terrain: point files, DXF contours (files written by ezdxf with data/make_terrain_dxf.py),
# the terrain model, the terrain's move with the plan origin on the example survey database (loaded into
# the build tree by the target example_survey_db) and the terrain overlay.
if(TARGET example_survey_db)
  stratomill_app_test(terrain SOURCES ${CMAKE_CURRENT_LIST_DIR}/terrain_test.cpp)
  target_compile_definitions(stratomill_app_terrain_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}"
                             TERRAIN_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/data"
                             BAD_INPUTS_DIR="${PROJECT_SOURCE_DIR}/testdata/bad-inputs")
  add_dependencies(stratomill_app_terrain_test example_survey_db)
endif()
