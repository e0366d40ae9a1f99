# The fuzz targets: fuzz_<name> from fuzz/<name>.cpp, linked with the library that holds its reader. Read by
# the fuzz tree (fuzz/CMakeLists.txt) and by the ordinary build's replay tests (fuzz/replay.cmake).
set(FUZZ_TARGETS
  image:platform archive:scenecore dxf:widgetry shape_font:widgetry 3ds:scenecore
  route:stratomill_app settings:stratomill_app model_text:stratomill_app fault_points:stratomill_app
  terrain_pnt:stratomill_app terrain_dxf:stratomill_app)
