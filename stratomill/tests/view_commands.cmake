# The view's own commands under the toolkit (xvfb-run): the enabling and check rules over the shown model
# (none, survey, terrain, section, built), the display switches, the route reader as a table, the model
# exports read back (ezdxf through /usr/bin/python3, assimp, the model reader), the per-stratum export, the
# image export read back by ImageMagick, and the frame's keyboard navigation with the right Control key.
stratomill_app_test(view_commands
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_commands_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
target_compile_definitions(stratomill_app_view_commands_test PRIVATE
  OUTPUTS_DXF_SCRIPT="${PROJECT_SOURCE_DIR}/boreframe/tests/outputs_dxf.py")
set_tests_properties(stratomill_app.view_commands PROPERTIES RUN_SERIAL TRUE)
