// Model files (".g3d") read into a project object, and the linking-section model made from what was read.
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "stratomill/app_geo_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietUi();
  FILE* fp = fuzz::InputStream(data, size);
  if (fp == nullptr) return 0;
  CAppGeoInfo project;
  project.Load_Data(fp);
  std::fclose(fp);
  project.PouMianModel();
  return 0;
}
