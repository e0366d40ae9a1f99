# The contour tracer drawing chosen levels into a drawing: pen widths, label heights, colours, the two
# display switches and the trace modes.
stratomill_add_test(widgetry chang_draw SOURCES ${CMAKE_CURRENT_LIST_DIR}/chang_draw_test.cpp)
