# The angle between two lines at their meeting point (the pinch-out wedge angle of model building).
stratomill_add_test(widgetry two_line_angle SOURCES ${CMAKE_CURRENT_LIST_DIR}/two_line_angle_test.cpp)
