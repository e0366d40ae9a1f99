// Archive records: a region of polyline vertices, a shape, points in single and double precision and a
// text, read through CArchive from a file as the drawings' documents are.
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "scenecore/components/dpoint.h"
#include "widgetry/fpoint.h"
#include "widgetry/fregion.h"
#include "widgetry/fshape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietUi();
  const std::string& path = fuzz::InputFile(data, size, ".arc");
  CFile file(path.c_str(), CFile::modeRead | CFile::typeBinary);
  if (!file.IsOpen()) return 0;
  CArchive ar(&file, CArchive::load);
  CFRegion region;
  region.Serialize(ar);
  CFShape shape;
  shape.Serialize(ar);
  CFPoint point;
  point.Serialize(ar);
  CDPoint dpoint;
  dpoint.Serialize(ar);
  CString text;
  ar >> text;
  return 0;
}
