// Route files of the project edition: chainages and the route's points.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "stratomill/stratomill_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietUi();
  int start = 0, end = 0;
  std::vector<OldType::CGeoVector> points;
  CString problem;
  CStratomillView::ReadRouteFile(fuzz::InputFile(data, size, ".txt").c_str(), 3512000.0, 401000.0, start, end,
                                 points, &problem);
  return 0;
}
