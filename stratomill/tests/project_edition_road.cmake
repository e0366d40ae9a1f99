# The project edition from start to cut (needs a display and ezdxf through /usr/bin/python3): the application
# started in a program folder the suite writes, the project chosen, its strata imported from 3DS and from
# DXF files, a cross section at a chainage cut with the right button and the display range along the route
# dug out with the right button; the results checked closed and their volumes adding up.
stratomill_app_test(project_edition_road
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/project_edition_road_test.cpp ${CMAKE_CURRENT_LIST_DIR}/app_toolkit_main.cpp
  NOMAIN)
target_compile_definitions(stratomill_app_project_edition_road_test
  PRIVATE PROJECT_FOLDER_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/project_folder.py")
set_tests_properties(stratomill_app.project_edition_road PROPERTIES RUN_SERIAL TRUE)
