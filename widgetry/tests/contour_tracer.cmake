# The value field's contour tracer over triangulated analytic surfaces.
stratomill_add_test(widgetry contour_tracer SOURCES ${CMAKE_CURRENT_LIST_DIR}/contour_tracer_test.cpp)
