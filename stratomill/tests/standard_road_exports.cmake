# The standard road's exports (needs a display, ezdxf through /usr/bin/python3, lib3ds' 3dsdump, assimp and
# ImageMagick): the example survey database imported, linked and built through the frame's commands, then
# the model written as DXF, 3DS and model text file, per stratum into a folder and the view as JPEG and BMP,
# every file read back by a reader that is not the program's own.
if(TARGET example_survey_db)
  stratomill_app_test(standard_road_exports
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/standard_road_exports_test.cpp ${CMAKE_CURRENT_LIST_DIR}/app_toolkit_main.cpp
    NOMAIN)
  set_tests_properties(stratomill_app.standard_road_exports PROPERTIES RUN_SERIAL TRUE)
  target_compile_definitions(stratomill_app_standard_road_exports_test PRIVATE
    EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}"
    ROAD_EXPORTS_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/road_exports.py")
  add_dependencies(stratomill_app_standard_road_exports_test example_survey_db)
endif()
