# The scalar-field component on synthetic fields: isolines, the value grid, the cloud picture with its
# ruler, hit tests and renewal after a zoom (memory contexts of the toolkit, xvfb-run).
stratomill_add_test(draftkit scalar_field
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scalar_field_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
