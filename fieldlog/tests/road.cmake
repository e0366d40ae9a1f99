# The main road of Fieldlog in-process under the toolkit (xvfb-run), every dialog played by the scripted
# provider: start-up, the survey import of the example database, an orthogonal grid typed in with undo and
# redo, the model build, the column chart and the section saved by the viewer as DXF files that
# road_check.py reads back with ezdxf, and the session log's end.
if(TARGET example_survey_db)
  fieldlog_app_test(road SOURCES ${CMAKE_CURRENT_LIST_DIR}/road_test.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp LINKS platform_ui_wx NOMAIN)
  target_compile_definitions(fieldlog_app_road_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}"
                                                            ROAD_CHECK_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/road_check.py")
  add_dependencies(fieldlog_app_road_test example_survey_db)
  set_tests_properties(fieldlog_app.road PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)
endif()
