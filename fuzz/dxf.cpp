// DXF drawings read from memory into the drawing model, as the DXF views and the stratum imports do.
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "widgetry/dxf_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietUi();
  DXF dxf;
  if (dxf.New_MemDxf() == 0) return 0;
  DxfReadReport report;
  dxf.Read_Dxf_Buffer(reinterpret_cast<const char*>(data), size, 3512000.0, 401000.0, &report);
  return 0;
}
