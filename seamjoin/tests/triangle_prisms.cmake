# The prism walks and the virtual borehole inside a triangle are internal to the library, so the suite
# compiles them in.
stratomill_add_test(seamjoin triangle_prisms
  SOURCES triangle_prisms_test.cpp build_zk_three_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/../triangle_prisms.cpp ${CMAKE_CURRENT_SOURCE_DIR}/../sub_prisms.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/../build_zk_three.cpp)
