# The project edition's project folder under the toolkit (xvfb-run): "project.ini" by Python's configparser
# (GBK), DXF solids by ezdxf and 3DS solids by our model export and by assimp (project_folder.py and the
# assimp command, both from scripts/setup), stratum textures, and the frame's strata import, structure
# import and section along the site box.
stratomill_app_test(project_edition
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/project_edition_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
target_compile_definitions(stratomill_app_project_edition_test
  PRIVATE PROJECT_FOLDER_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/project_folder.py")
set_tests_properties(stratomill_app.project_edition PROPERTIES RUN_SERIAL TRUE ENVIRONMENT "LC_ALL=C.UTF-8")
