# The DXF painter and its options on a real GL context (a display is needed; the suite starts the toolkit in
# its own main): collected arrays, immediate drawing read back through GL feedback and pixels, selection
# names, the option table through the scripted provider, inserts and hatches of a drawing that ezdxf writes
# (through /usr/bin/python3).
stratomill_add_test(scenecore dxf_painter
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dxf_painter_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gl_test_main.cpp
  LINKS platform_ui OpenGL::GLU
  NOMAIN)
target_compile_definitions(scenecore_dxf_painter_test PRIVATE
  EZDXF_INSERTS_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/data/ezdxf_inserts.py")
