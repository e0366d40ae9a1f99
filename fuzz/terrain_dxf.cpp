// Terrain contour drawings (DXF) read and triangulated into the terrain model.
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "stratomill/app_geo_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietUi();
  FILE* fp = fuzz::InputStream(data, size);
  if (fp == nullptr) return 0;
  CAppGeoInfo project;
  project.m_dX0 = 3512000.0;
  project.m_dY0 = 401000.0;
  project.LoadTerrainDxf(fp);
  std::fclose(fp);
  return 0;
}
