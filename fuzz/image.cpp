// Images of outside files: BMP (DIB) and JPEG decoded from bytes, as the stratum textures are read.
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "platform/core/bmp_file.h"
#include "platform/core/jpeg_reader.h"
#include "platform/core/rgb_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietUi();
  platform::RgbImage bmp;
  platform::DecodeBmpFile(data, size, bmp);
  platform::RgbImage jpeg;
  if (platform::IsJpegData(data, size)) platform::DecodeJpeg(data, size, jpeg);
  return 0;
}
