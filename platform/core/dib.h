#pragma once
// Device-independent bitmaps (DIBs) as Win32 lays them out: the file header, the information header, the
// colour table and the pixel rows (bottom row first unless the height is negative, each row padded to a
// multiple of 4 bytes). The structures have Win32's sizes (14, 40 and 4 bytes) so that code writing them
// whole writes the standard layout. Decoding turns the rows into an RgbImage; encoding makes rows from one.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/rgb_image.h"
#include "platform/core/win_types.h"
#include "platform/platform_export.h"

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType;  ///< "BM" (0x4D42)
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;  ///< offset of the pixel rows from the start of the file
};
#pragma pack(pop)

struct BITMAPINFOHEADER {
  DWORD biSize;  ///< 40
  LONG biWidth;
  LONG biHeight;  ///< negative for rows stored top first
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

typedef BITMAPFILEHEADER* LPBITMAPFILEHEADER;
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;
typedef BITMAPINFO* LPBITMAPINFO;

static_assert(sizeof(BITMAPFILEHEADER) == 14, "BMP file header is 14 bytes");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "DIB information header is 40 bytes");
static_assert(sizeof(RGBQUAD) == 4, "colour table entries are 4 bytes");

constexpr WORD BMP_FILE_TYPE = 0x4D42;  // "BM"
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

namespace platform {

/// Outcome of decoding a DIB or reading a BMP file.
enum class DibStatus {
  kOk,
  kCannotOpen,   ///< the file cannot be opened
  kEmpty,        ///< the file holds no bytes
  kBadHeader,    ///< not a bitmap (wrong type, header size or plane count, zero width or height)
  kUnsupported,  ///< a bit depth or compression that is not read (only uncompressed 1, 4, 8, 24, 32 bits are)
  kTruncated,    ///< the headers, colour table or rows end early
  kTooLarge,     ///< the picture is larger than an RgbImage accepts
};

/// Bytes per row of a DIB: width x bit count rounded up to whole 32-bit words. 0 for a bad size.
PLATFORM_API int64_t DibRowBytes(int64_t width, int bitCount);
/// Number of colour-table entries that follow a header: biClrUsed (at most 2^bits) or 2^bits for 1, 4 and
/// 8 bits, none for more.
PLATFORM_API int DibColorTableEntries(const BITMAPINFOHEADER& header);
/// An information header for an uncompressed DIB of the size and depth, every other field 0.
PLATFORM_API BITMAPINFOHEADER MakeDibHeader(int width, int height, int bitCount);

/// Decodes the rows of an uncompressed DIB of 1, 4, 8, 24 or 32 bits (bottom row first, or top first for a
/// negative height) into out (top row first). Palette indices beyond the table give black.
/// \param colours the colour table (may be null when colourCount is 0)
/// \param bits the rows, bitsSize bytes
/// \return kOk, or the reason (out is then empty)
PLATFORM_API DibStatus DecodeDib(const BITMAPINFOHEADER& header, const RGBQUAD* colours, int colourCount,
                                 const uint8_t* bits, size_t bitsSize, RgbImage& out);

/// Rows of an uncompressed DIB of `bitCount` bits (1, 24 or 32) made from the picture, bottom row first
/// (top first with topDown). A 1-bit row sets a bit for every pixel nearer white than black (the colour
/// table black, white). \return false for another bit count or an empty picture.
PLATFORM_API bool EncodeDibRows(const RgbImage& image, int bitCount, bool topDown, std::vector<uint8_t>& rows);

}  // namespace platform
