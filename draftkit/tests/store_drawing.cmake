# One drawing of every primitive kind held in components: drawn on a picture, hit-tested, undone and redone,
# and exported through the toolkit's DXF writer to a file that ezdxf (through /usr/bin/python3) reads.
stratomill_add_test(draftkit store_drawing
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_drawing_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
target_compile_definitions(draftkit_store_drawing_test PRIVATE
  DXF_SUMMARY_SCRIPT="${PROJECT_SOURCE_DIR}/widgetry/tests/dxf/ezdxf_summary.py")
