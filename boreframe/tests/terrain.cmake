# The terrain surface in the model (adder, contour levels, the terrain clipping test), without a display.
stratomill_add_test(boreframe terrain_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/terrain_model_test.cpp)
