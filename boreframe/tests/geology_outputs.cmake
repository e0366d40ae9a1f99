# The geology model's 2D drawings and exchange files: borehole plan symbols and column sketches, the
# section drawing, the liquefaction map and the model exports. DXF files are read back by ezdxf through
# /usr/bin/python3 (outputs_dxf.py), 3DS files by 3dsdump and assimp.
stratomill_add_test(boreframe geology_outputs
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/borehole_symbols_test.cpp ${CMAKE_CURRENT_LIST_DIR}/model_export_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/liquefaction_map_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/section_drawing_test.cpp)
target_compile_definitions(boreframe_geology_outputs_test PRIVATE
  OUTPUTS_DXF_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/outputs_dxf.py")

# Placing a 3DS building through the real input table: started with the window layer's shared test main,
# run under xvfb-run.
stratomill_add_test(boreframe building_import
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/building_import_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
target_compile_definitions(boreframe_building_import_test PRIVATE
  OUTPUTS_DXF_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/outputs_dxf.py")
