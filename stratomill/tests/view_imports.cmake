# The frame's imports under the toolkit (xvfb-run): terrain points and contours through their two filters,
# the client map's "GCD" inserts handed over in memory (a DXF written by ezdxf at run time), faults and the
# terrain's surface image, each through the scripted file dialog.
stratomill_app_test(view_imports
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_imports_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
target_compile_definitions(stratomill_app_view_imports_test PRIVATE TERRAIN_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/data")
set_tests_properties(stratomill_app.view_imports PROPERTIES RUN_SERIAL TRUE)
