// Settings files: the project edition's "project.ini" (site box and strata table) through the profile
// reader.
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "platform/core/ini_file.h"
#include "stratomill/project_edition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietUi();
  const std::string& path = fuzz::InputFile(data, size, ".ini");
  stratomill::ProjectIni ini;
  CString problem;
  stratomill::ReadProjectIni(path.c_str(), ini, &problem);
  char text[64];
  GetPrivateProfileString("Database", "Schema0Password", "", text, sizeof text, path.c_str());
  return 0;
}
