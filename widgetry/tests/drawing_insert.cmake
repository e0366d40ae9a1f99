# The builder's drawing insert and colour text, written to DXF and read back by ezdxf (through /usr/bin/python3).
stratomill_add_test(widgetry drawing_insert SOURCES ${CMAKE_CURRENT_LIST_DIR}/drawing_insert_test.cpp)
target_include_directories(widgetry_drawing_insert_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(widgetry_drawing_insert_test PRIVATE
  DXF_SUMMARY_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/dxf/ezdxf_summary.py")
