# The client edition's road (needs a display and ezdxf through /usr/bin/python3): the application started
# without a data source in a program folder whose settings name the client edition, the example survey
# project (loaded into the build tree by example_survey_db) imported and linked, a client's site map read
# as the terrain, the model built with the terrain overlay, foundations laid out and a vertical cut.
if(TARGET example_survey_db)
  stratomill_app_test(client_road
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/client_road_test.cpp ${CMAKE_CURRENT_LIST_DIR}/app_toolkit_main.cpp
    NOMAIN)
  set_tests_properties(stratomill_app.client_road PROPERTIES RUN_SERIAL TRUE)
  target_compile_definitions(stratomill_app_client_road_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}"
    CLIENT_MAP_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/client_map.py")
  add_dependencies(stratomill_app_client_road_test example_survey_db)
endif()
