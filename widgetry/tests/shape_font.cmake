# The shape font reader over the fonts the build compiles (build/share/stratomill/fonts).
stratomill_add_test(widgetry shape_font SOURCES ${CMAKE_CURRENT_LIST_DIR}/shape_font_test.cpp)
