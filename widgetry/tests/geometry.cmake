# Geometry values of the toolkit: double points and vectors, planar functions, the float value types and
# their archive records, and the 2D view transform.
stratomill_add_test(widgetry point_equality SOURCES ${CMAKE_CURRENT_LIST_DIR}/point_equality_test.cpp)
stratomill_add_test(widgetry geo_values SOURCES ${CMAKE_CURRENT_LIST_DIR}/geo_values_test.cpp)
stratomill_add_test(widgetry planar_functions SOURCES ${CMAKE_CURRENT_LIST_DIR}/planar_functions_test.cpp)
stratomill_add_test(widgetry float_values SOURCES ${CMAKE_CURRENT_LIST_DIR}/float_values_test.cpp)
stratomill_add_test(widgetry view_transform SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_transform_test.cpp)
stratomill_add_test(widgetry float_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/float_records_test.cpp)
# Plane geometry of the 2D drawing: segment and arc meetings, arcs, regions with arc edges, rectangles.
stratomill_add_test(widgetry plane_geometry SOURCES ${CMAKE_CURRENT_LIST_DIR}/plane_geometry_test.cpp)
