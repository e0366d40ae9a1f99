# The workspace panels in the main frame under the toolkit (xvfb-run): model tree, strata, boreholes and
# terrain points, their popups, renames through the scripted provider, exports read back (ezdxf for DXF).
stratomill_app_test(workspace_panels
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/workspace_panels_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(stratomill_app.workspace_panels PROPERTIES RUN_SERIAL TRUE)
