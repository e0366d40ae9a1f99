#include "platform/core/jpeg_reader.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

// jpeglib.h needs FILE declared before it.
#include <jpeglib.h>

#include "platform/core/encoding.h"
#include "platform/core/jpeg_errors.h"

namespace platform {

namespace {

/// Largest file read into memory: more than any picture an RgbImage accepts can take in JPEG.
constexpr long kMaxJpegFileSize = 256L * 1024 * 1024;

/// Runs the decompression into `out`, sized from the header. Only C objects and the caller's picture live
/// across the jump.
bool Decompress(const uint8_t* data, size_t size, RgbImage& out) {
  jpeg_decompress_struct cinfo;
  jpeg_detail::JumpingErrorManager errors;
  cinfo.err = jpeg_detail::UseJumpingErrors(errors);
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  const J_COLOR_SPACE space = cinfo.jpeg_color_space;
  if (space != JCS_GRAYSCALE && space != JCS_RGB && space != JCS_YCbCr) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.out_color_space = JCS_RGB;  // grey pictures are widened to three equal channels
  if (!RgbImage::SizeAccepted(cinfo.image_width, cinfo.image_height) ||
      !out.Reset(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height))) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != 3) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.Row(static_cast<int>(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

bool IsJpegData(const uint8_t* data, size_t size) {
  return data != nullptr && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool DecodeJpeg(const uint8_t* data, size_t size, RgbImage& out) {
  out.Clear();
  if (!IsJpegData(data, size)) return false;
  if (!Decompress(data, size, out)) {
    out.Clear();
    return false;
  }
  return true;
}

bool ReadJpegFile(const char* gbkPath, RgbImage& out) {
  out.Clear();
  FILE* f = FopenGbk(gbkPath, "rb");
  if (f == nullptr) return false;
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t n;
  bool tooLarge = false;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + n);
    if (bytes.size() > static_cast<size_t>(kMaxJpegFileSize)) {
      tooLarge = true;
      break;
    }
  }
  std::fclose(f);
  if (tooLarge) return false;
  return DecodeJpeg(bytes.data(), bytes.size(), out);
}

}  // namespace platform
