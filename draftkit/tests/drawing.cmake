# Colour packing, the key-colour copy and the BMP writer on the window layer's memory contexts (the suite
# starts the toolkit with the layer's shared test main and runs under xvfb-run); the BMP files are read
# back by ImageMagick.
stratomill_add_test(draftkit drawing_helpers
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/drawing_helpers_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
# Typed points turned into a region with an arc edge, checked against a densified polygon.
stratomill_add_test(draftkit typed_region SOURCES ${CMAKE_CURRENT_LIST_DIR}/typed_region_test.cpp)
