# Image surfaces loaded from BMP and JPEG files that ImageMagick writes.
stratomill_add_test(utilkit images SOURCES ${CMAKE_CURRENT_LIST_DIR}/images_test.cpp)
