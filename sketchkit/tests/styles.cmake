# Style records and their defaults, the discipline and rebar copies, pens and double points.
stratomill_add_test(sketchkit styles SOURCES ${CMAKE_CURRENT_LIST_DIR}/styles_test.cpp)
