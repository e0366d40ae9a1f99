# DXF files: the R2000 writer checked by ezdxf (through /usr/bin/python3), the reader on ezdxf-written,
# damaged and survey-sized files.
stratomill_add_test(widgetry dxf_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/dxf_file_test.cpp)
target_include_directories(widgetry_dxf_files_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(widgetry_dxf_files_test PRIVATE
  DXF_SUMMARY_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/dxf/ezdxf_summary.py")
