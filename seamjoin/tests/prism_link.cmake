# The three-borehole engine's code comparisons and sequences are internal to the library, so the suite
# compiles the engine in (with the record file that reads code numbers) to reach them.
stratomill_add_test(seamjoin prism_link
  SOURCES prism_link_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/../prism_link.cpp ${CMAKE_CURRENT_SOURCE_DIR}/../prism_sequence.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/../prism_common.cpp ${CMAKE_CURRENT_SOURCE_DIR}/../prism_unnamed.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/../prism_named.cpp ${CMAKE_CURRENT_SOURCE_DIR}/../exchange_records.cpp)
