# Triangulation of simple polygons without new points.
stratomill_add_test(widgetry polygon_triangulation SOURCES ${CMAKE_CURRENT_LIST_DIR}/polygon_triangulation_test.cpp)
