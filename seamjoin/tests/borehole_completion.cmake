# Adding lower layers and the virtual borehole between two boreholes are internal to the library, so the
# suite compiles them in; they call the library's exported linking.
stratomill_add_test(seamjoin borehole_completion
  SOURCES add_low_layers_test.cpp build_zk_two_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/../add_low_layers.cpp ${CMAKE_CURRENT_SOURCE_DIR}/../build_zk_two.cpp)
