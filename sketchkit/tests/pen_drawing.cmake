# The structural pen's lines, arcs and aligned dimensions, written as DXF and read back by ezdxf.
stratomill_add_test(sketchkit pen_drawing SOURCES ${CMAKE_CURRENT_LIST_DIR}/pen_drawing_test.cpp)
