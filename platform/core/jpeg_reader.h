#pragma once
// JPEG reading through libjpeg: baseline and progressive files of one (grey) or three components become an
// RgbImage (red, green, blue, top row first). libjpeg's failures (a damaged or cut file, an unsupported
// colour space) come back as a false result; nothing ends the process. Paths are GBK.

#include <cstddef>
#include <cstdint>

#include "platform/core/rgb_image.h"
#include "platform/platform_export.h"

namespace platform {

/// True when the bytes start with the JPEG start-of-image marker (FF D8 FF).
PLATFORM_API bool IsJpegData(const uint8_t* data, size_t size);
/// Decodes JPEG bytes. \return false (out empty) for bytes that are not a readable JPEG picture, a colour
/// space other than grey, RGB or YCbCr (CMYK is refused), or a size an RgbImage does not accept.
PLATFORM_API bool DecodeJpeg(const uint8_t* data, size_t size, RgbImage& out);
/// Reads and decodes a JPEG file. \return false when the file cannot be read or decoded (out empty).
PLATFORM_API bool ReadJpegFile(const char* gbkPath, RgbImage& out);

}  // namespace platform
