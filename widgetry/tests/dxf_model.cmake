# The toolkit's DXF drawing model: entities, the in-memory drawing, the plan and spatial builders and the
# viewer hook behind Show_DXF.
stratomill_add_test(widgetry dxf_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/dxf_model_test.cpp)
