/*
 * Compresses an RGB picture to JPEG in memory and, for files, writes the finished bytes
 * afterwards. Compress drives libjpeg and hands over a malloc'd buffer, which EncodeJpeg copies
 * into the caller's vector and frees.
 */
#include "platform/core/jpeg_writer.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "platform/core/bmp_file.h"
#include "platform/core/jpeg_errors.h"

namespace platform {

namespace {

/// Runs the compression; only C objects live across the jump. \return the libjpeg buffer (malloc'd) and its
/// size, or null.
unsigned char* Compress(const RgbImage& image, int quality, unsigned long* size) {
  jpeg_compress_struct cinfo;
  jpeg_detail::JumpingErrorManager errors;
  unsigned char* buffer = nullptr;
  *size = 0;
  cinfo.err = jpeg_detail::UseJumpingErrors(errors);
  // Set before the first libjpeg call that can fail. The jump runs no destructors, so no C++
  // object needing one may be added to this function.
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    *size = 0;
    return nullptr;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, size);
  cinfo.image_width = static_cast<JDIMENSION>(image.Width());
  cinfo.image_height = static_cast<JDIMENSION>(image.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Needs in_color_space set already, and must precede jpeg_set_quality, whose tables it would
  // otherwise reset.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image.Row(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  // Finishing flushes the last bytes and sets buffer and size; destroying the compressor
  // afterwards leaves that buffer to the caller.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return buffer;
}

}  // namespace

bool EncodeJpeg(const RgbImage& image, int quality, std::vector<uint8_t>& out) {
  out.clear();
  if (image.IsEmpty()) return false;
  if (quality < 1 || quality > 100) quality = kDefaultJpegQuality;
  unsigned long size = 0;
  unsigned char* buffer = Compress(image, quality, &size);
  if (buffer == nullptr) return false;
  out.assign(buffer, buffer + size);
  std::free(buffer);
  return !out.empty();
}

bool WriteJpegFile(const char* gbkPath, const RgbImage& image, int quality) {
  std::vector<uint8_t> bytes;
  // Encoding comes first, so a picture that cannot be compressed leaves an existing file
  // untouched.
  if (!EncodeJpeg(image, quality, bytes)) return false;
  return WriteFileBytes(gbkPath, bytes);
}

}  // namespace platform
