# The survey import of Fieldlog's geology object on the example survey database: origin, scale and reduced
# coordinates, a refused project that changes nothing, and the 3D borehole columns.
if(TARGET example_survey_db)
  fieldlog_app_test(import SOURCES ${CMAKE_CURRENT_LIST_DIR}/import_test.cpp)
  target_compile_definitions(fieldlog_app_import_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(fieldlog_app_import_test example_survey_db)
endif()
