/*
 * Turns the content of a device context or a bitmap into a packed DIB held in one byte block, then
 * paints that DIB or writes it out. A GL window supplies encoded rows directly, while other
 * sources go through a GDI bitmap and BitmapToDIB, and both ways end in the same block layout.
 * Locate derives the two raw pointers from the block, so it has to run after the block has reached
 * its final size, and Release empties block and pointers together. The palette is held apart from
 * the block and outlasts Release.
 */
#include "scenecore/view/client_capture.h"

#include <algorithm>
#include <cstring>

#include "platform/core/bmp_file.h"
#include "platform/core/rgb_image.h"
#include "platform/ui/capture.h"
#include "platform/ui/dc.h"
#include "platform/ui/gl_context.h"
#include "platform/ui/wnd.h"

namespace {

constexpr size_t kHeaderSize = sizeof(BITMAPINFOHEADER);

// A DIB of up to 8 bits per pixel carries one 4-byte entry per possible index: 1 bit gives 2
// entries, 8 bits give 256 (1024 bytes). Deeper pixels hold their colour themselves, so 24 bits
// give 0 and the rows follow the header at once.
int ColourTableEntries(int bitCount) { return bitCount <= 8 ? 1 << bitCount : 0; }

}  // namespace

CClientCapture::CClientCapture() = default;

CClientCapture::~CClientCapture() { Release(); }

void CClientCapture::Release() {
  m_block.clear();
  // Clearing a vector keeps its capacity, so this asks it to give back the memory of what may be a
  // full-window picture.
  m_block.shrink_to_fit();
  m_pBMI = nullptr;
  m_pBits = nullptr;
}

// Both pointers are views into m_block, so a later resize or assign can leave them dangling until
// this runs again. A block too short for a header yields null pointers.
void CClientCapture::Locate() {
  if (m_block.size() < kHeaderSize) {
    m_pBMI = nullptr;
    m_pBits = nullptr;
    return;
  }
  m_pBMI = reinterpret_cast<BITMAPINFO*>(m_block.data());
  // The rows of an 8-bit DIB start at byte 40 + 4 * 256 = 1064, those of a 24-bit one at byte 40.
  m_pBits = m_block.data() + kHeaderSize + 4 * static_cast<size_t>(ColourTableEntries(m_pBMI->bmiHeader.biBitCount));
}

void CClientCapture::Capture(CDC* pDC, CRect rect) { Capture(pDC != nullptr ? pDC->GetSafeHdc() : nullptr, rect); }

void CClientCapture::Capture(HDC hDC, CRect rect) {
  Release();
  const int width = rect.Width(), height = rect.Height();
  CDC* source = hDC != nullptr ? CDC::FromHandle(hDC) : nullptr;
  if (source == nullptr || width <= 0 || height <= 0) return;

  // A GL window: the frame it renders now, read before the swap.
  HWND hWnd = ::WindowFromDC(hDC);
  // A memory context has no window, and a window that was never given a pixel format answers 0
  // here, so both go on to the BitBlt path.
  if (hWnd != nullptr && ::GetPixelFormat(hDC) != 0) {
    platform::RgbImage client;
    if (!platform::ui::CaptureClientArea(CWnd::FromHandle(hWnd), client)) return;
    // The client area may differ in size from the rectangle. Pasting it onto a black picture of
    // the requested size fixes the DIB at width x height, and whatever the paste does not reach
    // stays black.
    platform::RgbImage picture(width, height, RGB(0, 0, 0));
    picture.Paste(client, 0, 0);
    std::vector<uint8_t> rows;
    if (!platform::EncodeDibRows(picture, 24, false, rows)) return;
    BITMAPINFOHEADER header = platform::MakeDibHeader(width, height, 24);
    header.biSizeImage = static_cast<DWORD>(rows.size());
    // 24-bit rows need no colour table, so they go directly behind the header, where Locate
    // expects them.
    m_block.resize(kHeaderSize + rows.size());
    std::memcpy(m_block.data(), &header, kHeaderSize);
    std::memcpy(m_block.data() + kHeaderSize, rows.data(), rows.size());
    Locate();
    return;
  }

  CDC memory;
  if (!memory.CreateCompatibleDC(source)) return;
  CBitmap bitmap;
  if (!bitmap.CreateCompatibleBitmap(source, width, height)) return;
  CBitmap* old = memory.SelectObject(&bitmap);
  memory.BitBlt(0, 0, width, height, source, 0, 0, SRCCOPY);
  if (source->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) {
    // A palette device: keep its system palette with the picture.
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* logPalette = reinterpret_cast<LOGPALETTE*>(storage.data());
    logPalette->palVersion = 0x300;
    logPalette->palNumEntries =
        static_cast<WORD>(::GetSystemPaletteEntries(hDC, 0, 255, logPalette->palPalEntry));
    // A palette object must be empty before it can take a new handle. When no entries were read it
    // stays empty, and BitmapToDIB is then given null.
    m_cPalette.DeleteObject();
    if (logPalette->palNumEntries > 0) m_cPalette.CreatePalette(logPalette);
  }
  // GetDIBits requires that the bitmap is not selected into a device context, so it is taken out
  // before BitmapToDIB reads it.
  memory.SelectObject(old);
  BitmapToDIB(bitmap, BI_RGB, m_cPalette.GetSafeHandle() ? &m_cPalette : nullptr, memory.GetSafeHdc());
}

int CClientCapture::Capture(CDC* pDC, CBitmap& bitmap) {
  // GetDIBits needs some context, so a temporary one compatible with the screen serves when the
  // caller has none. It is declared at function scope because its handle must stay valid until
  // BitmapToDIB returns.
  CDC screen;
  HDC hDC = pDC != nullptr ? pDC->GetSafeHdc() : nullptr;
  if (hDC == nullptr) {
    if (!screen.CreateCompatibleDC(nullptr)) return 0;
    hDC = screen.GetSafeHdc();
  }
  return BitmapToDIB(bitmap, BI_RGB, m_cPalette.GetSafeHandle() ? &m_cPalette : nullptr, hDC);
}

// Asks GetDIBits twice: first without a bit buffer, to have the header completed, then with the
// block grown to hold the rows. Bit fields are refused because their colour masks would need space
// behind the header that ColourTableEntries does not count.
int CClientCapture::BitmapToDIB(HBITMAP hBitmap, DWORD compression, CPalette* pPal, HDC hDC) {
  Release();
  if (compression == BI_BITFIELDS || hBitmap == nullptr || hDC == nullptr) return 0;
  BITMAP bm{};
  if (::GetObject(hBitmap, sizeof bm, &bm) != static_cast<int>(sizeof bm)) return 0;

  BITMAPINFOHEADER header{};
  header.biSize = kHeaderSize;
  header.biWidth = bm.bmWidth;
  header.biHeight = bm.bmHeight;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);
  header.biCompression = compression;

  // The stock palette stands in when none is given, so selecting, realizing and restoring run the
  // same way in both cases.
  HPALETTE palette = pPal != nullptr ? static_cast<HPALETTE>(pPal->GetSafeHandle())
                                     : static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE));
  HPALETTE previous = ::SelectPalette(hDC, palette, FALSE);
  ::RealizePalette(hDC);

  const size_t tableBytes = 4 * static_cast<size_t>(ColourTableEntries(header.biBitCount));
  // The colour table's space has to exist before the first call, since GetDIBits may write entries
  // behind the header.
  m_block.assign(kHeaderSize + tableBytes, 0);
  std::memcpy(m_block.data(), &header, kHeaderSize);
  bool ok = ::GetDIBits(hDC, hBitmap, 0, static_cast<UINT>(bm.bmHeight), nullptr,
                        reinterpret_cast<BITMAPINFO*>(m_block.data()), DIB_RGB_COLORS) != 0;
  if (ok) {
    std::memcpy(&header, m_block.data(), kHeaderSize);
    if (header.biSizeImage == 0) {
      // Rows are padded to 32 bits: 10 pixels of 24 bits make 240 bits, rounded up to 256, so 32
      // bytes a row and 320 bytes for 10 rows.
      header.biSizeImage = static_cast<DWORD>(((header.biWidth * header.biBitCount + 31) & ~31) / 8 * header.biHeight);
      // Run-length rows can come out longer than plain ones, so the estimate is raised by half,
      // 320 to 480. Callers here pass BI_RGB and keep the plain size.
      if (compression != BI_RGB) header.biSizeImage = header.biSizeImage * 3 / 2;
      std::memcpy(m_block.data(), &header, kHeaderSize);
    }
    // Growing keeps the header and table already filled in but may move the block, so the
    // addresses below are taken from data() again.
    m_block.resize(kHeaderSize + tableBytes + header.biSizeImage);
    ok = ::GetDIBits(hDC, hBitmap, 0, static_cast<UINT>(header.biHeight), m_block.data() + kHeaderSize + tableBytes,
                     reinterpret_cast<BITMAPINFO*>(m_block.data()), DIB_RGB_COLORS) != 0;
  }
  ::SelectPalette(hDC, previous, FALSE);
  if (!ok) {
    Release();
    return 0;
  }
  Locate();
  return 1;
}

int CClientCapture::Paint(HDC hDC, CPalette* pPal, LPRECT lpDCRect, LPRECT lpDIBRect) const {
  if (IsPaintNULL() || hDC == nullptr || lpDCRect == nullptr || lpDIBRect == nullptr) return 0;
  const int destWidth = lpDCRect->right - lpDCRect->left, destHeight = lpDCRect->bottom - lpDCRect->top;
  const int srcWidth = lpDIBRect->right - lpDIBRect->left, srcHeight = lpDIBRect->bottom - lpDIBRect->top;
  // In a DIB 100 rows high, a source rectangle from top 20 to bottom 60 starts at row 100 - 60 =
  // 40, counted from the bottom.
  const int dibHeight = GetDIBHeight();
  // Stays null when no palette gets selected, which also skips the restoring at the end.
  HPALETTE previous = nullptr;
  if (pPal != nullptr && pPal->GetSafeHandle() != nullptr)
    previous = ::SelectPalette(hDC, static_cast<HPALETTE>(pPal->GetSafeHandle()), TRUE);
  ::SetStretchBltMode(hDC, HALFTONE);
  int lines = 0;
  // DIB rows count from the bottom: the source rectangle's bottom edge is the first row it takes.
  if (destWidth == srcWidth && destHeight == srcHeight)
    lines = ::SetDIBitsToDevice(hDC, lpDCRect->left, lpDCRect->top, static_cast<DWORD>(destWidth),
                                static_cast<DWORD>(destHeight), lpDIBRect->left, dibHeight - lpDIBRect->bottom, 0,
                                static_cast<UINT>(dibHeight), m_pBits, m_pBMI, DIB_RGB_COLORS);
  else
    lines = ::StretchDIBits(hDC, lpDCRect->left, lpDCRect->top, destWidth, destHeight, lpDIBRect->left,
                            dibHeight - lpDIBRect->bottom, srcWidth, srcHeight, m_pBits, m_pBMI, DIB_RGB_COLORS,
                            SRCCOPY);
  if (previous != nullptr) ::SelectPalette(hDC, previous, TRUE);
  return lines;
}

// The palette's address can be passed even when it is empty, because Paint tests the handle behind
// it.
void CClientCapture::OnDraw(HDC hDC, CRect rcDest, CRect rcSrc) { Paint(hDC, &m_cPalette, &rcDest, &rcSrc); }

int CClientCapture::GetDIBWidth() const { return m_pBMI != nullptr ? static_cast<int>(m_pBMI->bmiHeader.biWidth) : 0; }

int CClientCapture::GetDIBHeight() const {
  return m_pBMI != nullptr ? static_cast<int>(m_pBMI->bmiHeader.biHeight) : 0;
}

int CClientCapture::WriteDIB(const CString& path) const {
  if (IsPaintNULL()) return 0;
  // The block already has the layout that follows a BMP file header, so it is handed over whole;
  // an empty result counts as failure and no file is written.
  const std::vector<uint8_t> file = platform::EncodeDibFile(m_block.data(), m_block.size());
  if (file.empty()) return 0;
  return platform::WriteFileBytes(path, file) ? 1 : 0;
}
