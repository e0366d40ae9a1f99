# The stepped foundation's solid, plan and elevation drawings and 3D faces (written to DXF and read back by
# ezdxf through /usr/bin/python3).
stratomill_add_test(partbench foundation_solid SOURCES ${CMAKE_CURRENT_LIST_DIR}/foundation_solid_test.cpp)
