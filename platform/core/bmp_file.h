#pragma once
// BMP files: writing 24-bit pictures and DIB blocks with the standard Windows framing, and reading
// uncompressed 1-, 4-, 8-, 24- and 32-bit files (bottom-up or top-down) into an RgbImage.
//
// The 24-bit framing written here: a 14-byte file header ("BM", file size = 54 + row size x height,
// two reserved words 0, pixel offset 54), a 40-byte information header (width, height, 1 plane, 24 bits,
// no compression, every other field 0), then the rows bottom first, blue-green-red, each padded to a
// multiple of 4 bytes. Paths are GBK.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/dib.h"
#include "platform/core/rgb_image.h"
#include "platform/platform_export.h"

namespace platform {

/// Size of the file header plus the information header: the pixel offset of a file without colour table.
constexpr int kBmpHeadersSize = 54;

/// The bytes of a 24-bit BMP file of the picture (empty for an empty picture).
PLATFORM_API std::vector<uint8_t> EncodeBmpFile(const RgbImage& image);
/// The bytes of a 24-bit BMP file whose rows are given as they are stored: `height` rows of `rowBytes`
/// bytes, bottom row first, blue-green-red (the order in which GL_BGR pixel reads arrive).
/// \return empty when a size is not positive or rowBytes is less than 3 x width.
PLATFORM_API std::vector<uint8_t> EncodeBmpFile24(int width, int height, int rowBytes, const uint8_t* rows);
/// The bytes of a BMP file made of a DIB block (information header, colour table, rows): the 14-byte file
/// header (size = block + 14, pixel offset = 14 + header size + 4 x colour-table entries) and the block.
/// \return empty when the block is too short for its header.
PLATFORM_API std::vector<uint8_t> EncodeDibFile(const uint8_t* block, size_t blockSize);

/// Writes the bytes as the file's whole content through WriteFileSafely: a failed write keeps an earlier
/// file of that name as it was and records why (platform/core/safe_file.h).
/// \return false when the file cannot be created or written.
PLATFORM_API bool WriteFileBytes(const char* gbkPath, const std::vector<uint8_t>& bytes);
/// EncodeBmpFile written to a file. \return false for an empty picture or a file that cannot be written.
PLATFORM_API bool WriteBmpFile(const char* gbkPath, const RgbImage& image);

/// Decodes a whole BMP file held in memory. The rows start at the file header's pixel offset when it lies
/// after the colour table, else right after the colour table.
PLATFORM_API DibStatus DecodeBmpFile(const uint8_t* data, size_t size, RgbImage& out);
/// Reads a BMP file: kCannotOpen, kEmpty or any status of DecodeBmpFile.
PLATFORM_API DibStatus ReadBmpFile(const char* gbkPath, RgbImage& out);

}  // namespace platform
