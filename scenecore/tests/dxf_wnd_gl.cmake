# The DXF window, the 3D object window and the DXF viewer dialog in real windows (a display is needed; the
# suite starts the toolkit in its own main). Saved drawings are read back by ezdxf (/usr/bin/python3) and
# saved pictures by ImageMagick. The suite reads its windows back (from the GL buffers and from the X server, so
# it links the toolkit and X11), so it runs alone on the shared display.
stratomill_add_test(scenecore dxf_wnd_gl
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dxf_wnd_gl_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gl_test_main.cpp
  LINKS platform_ui OpenGL::GLU platform_ui_wx X11
  NOMAIN)
set_tests_properties(scenecore.dxf_wnd_gl PROPERTIES RUN_SERIAL TRUE)
