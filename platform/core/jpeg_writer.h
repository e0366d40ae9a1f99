#pragma once
// JPEG writing through libjpeg: baseline, 3 components (YCbCr), the picture's size.
// libjpeg's own failures (out of memory, bad parameters) come back as a false result; nothing ends the
// process. Paths are GBK.

#include <cstdint>
#include <vector>

#include "platform/core/rgb_image.h"
#include "platform/platform_export.h"

namespace platform {

/// libjpeg's usual quality, used when a quality outside 1..100 is asked for.
constexpr int kDefaultJpegQuality = 75;

/// Compresses the picture into JPEG bytes. quality 1..100; any other value means kDefaultJpegQuality.
/// \return false for an empty picture or a libjpeg failure (out then empty).
PLATFORM_API bool EncodeJpeg(const RgbImage& image, int quality, std::vector<uint8_t>& out);
/// EncodeJpeg written to a file (replaced). \return false when encoding or writing fails.
PLATFORM_API bool WriteJpegFile(const char* gbkPath, const RgbImage& image, int quality = kDefaultJpegQuality);

}  // namespace platform
