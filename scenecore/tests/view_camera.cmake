# The view platform's camera and work planes on a real GL context (a display is needed; the suites start the
# toolkit in their own main).
stratomill_add_test(scenecore camera
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/camera_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gl_test_main.cpp
  LINKS platform_ui OpenGL::GLU
  NOMAIN)
stratomill_add_test(scenecore work_planes
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/work_planes_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gl_test_main.cpp
  LINKS platform_ui OpenGL::GLU
  NOMAIN)
stratomill_add_test(scenecore gl_font
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gl_font_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gl_test_main.cpp
  LINKS platform_ui
  NOMAIN)
stratomill_add_test(scenecore client_capture
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/client_capture_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gl_test_main.cpp
  LINKS platform_ui
  NOMAIN)
