# Geometry kernel of the components and the pure value types of the view platform.
stratomill_add_test(scenecore space_math SOURCES ${CMAKE_CURRENT_LIST_DIR}/space_math_test.cpp)
stratomill_add_test(scenecore dpoint SOURCES ${CMAKE_CURRENT_LIST_DIR}/dpoint_test.cpp)
stratomill_add_test(scenecore plane_box SOURCES ${CMAKE_CURRENT_LIST_DIR}/plane_box_test.cpp)
stratomill_add_test(scenecore octree SOURCES ${CMAKE_CURRENT_LIST_DIR}/octree_test.cpp)
stratomill_add_test(scenecore matrix_frustum SOURCES ${CMAKE_CURRENT_LIST_DIR}/matrix_frustum_test.cpp)
stratomill_add_test(scenecore gl_color SOURCES ${CMAKE_CURRENT_LIST_DIR}/gl_color_test.cpp)
