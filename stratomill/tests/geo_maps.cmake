# The borehole plan drawings and the linking test on the example survey project (loaded into the build tree
# by example_survey_db) under the toolkit (xvfb-run): the contour map and the liquefaction maps through
# their forms, taken from the drawing viewer's hook, written to DXF and read back by ezdxf
# (/usr/bin/python3, geo_maps_dxf.py); the refusals; the linking test on the shown survey-borehole model.
if(TARGET example_survey_db)
  stratomill_app_test(geo_maps
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/geo_maps_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
    LINKS platform_ui_wx
    NOMAIN)
  target_compile_definitions(stratomill_app_geo_maps_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}"
    GEO_MAPS_DXF_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/geo_maps_dxf.py")
  add_dependencies(stratomill_app_geo_maps_test example_survey_db)
  set_tests_properties(stratomill_app.geo_maps PROPERTIES RUN_SERIAL TRUE)
endif()
