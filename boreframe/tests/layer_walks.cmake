# Linking one borehole triangle by walking its main-layer and sub-layer lists, with the pinch-out prisms of
# sub layers that some of the boreholes lack.
stratomill_add_test(boreframe layer_walks SOURCES ${CMAKE_CURRENT_LIST_DIR}/layer_walks_test.cpp)
