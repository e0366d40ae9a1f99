# The 3D component model: component kinds and their records, the owning container with undo, the database,
# and the components' GL drawing (on a real context: needs a display, its own main starts the toolkit).
stratomill_add_test(scenecore component_kinds SOURCES ${CMAKE_CURRENT_LIST_DIR}/component_kinds_test.cpp)
stratomill_add_test(scenecore component_pool SOURCES ${CMAKE_CURRENT_LIST_DIR}/component_pool_test.cpp)
stratomill_add_test(scenecore component_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/component_records_test.cpp)
stratomill_add_test(scenecore id_index SOURCES ${CMAKE_CURRENT_LIST_DIR}/id_index_test.cpp)
stratomill_add_test(scenecore undo_container SOURCES ${CMAKE_CURRENT_LIST_DIR}/undo_container_test.cpp
  ${PROJECT_SOURCE_DIR}/platform/tests/counted_allocations.cpp)
stratomill_add_test(scenecore undo_sequences SOURCES ${CMAKE_CURRENT_LIST_DIR}/undo_sequences_test.cpp)
stratomill_add_test(scenecore cad_database SOURCES ${CMAKE_CURRENT_LIST_DIR}/cad_database_test.cpp)
stratomill_add_test(scenecore component_drawing
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/component_drawing_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gl_test_main.cpp
  LINKS platform_ui OpenGL::GLU
  NOMAIN)
