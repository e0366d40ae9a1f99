#pragma once
// CClientCapture: a picture of a window's client area (or of any device context) held as a device-independent
// bitmap in one memory block (information header, colour table, pixel rows), painted into another context
// one to one or stretched, and written to a BMP file. The main program prints and saves its 3D view with it;
// the DXF viewer window saves its view with it.
//
// A GL window's context is captured from the frame the window renders for the capture, read before the
// buffers are swapped; other contexts are copied pixel for pixel. There are no palette devices here: the
// captured palette stays empty, its interface remains.

#include <cstdint>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/dib.h"
#include "platform/core/win_types.h"
#include "platform/ui/gdi.h"
#include "scenecore/scenecore_export.h"

class CDC;

class SCENECORE_API CClientCapture {
 public:
  /// Nothing captured, empty palette.
  CClientCapture();
  ~CClientCapture();
  CClientCapture(const CClientCapture&) = delete;
  CClientCapture& operator=(const CClientCapture&) = delete;

  /// Captures rect's width x height pixels from the context's origin (0, 0) as a 24-bit DIB. An empty
  /// rectangle or a missing context leaves nothing captured.
  void Capture(CDC* pDC, CRect rect);
  void Capture(HDC hDC, CRect rect);
  /// Converts a bitmap into the DIB (its own bit count, uncompressed) with pDC's context.
  /// \return 1 when a DIB was made, 0 otherwise (nothing captured then)
  int Capture(CDC* pDC, CBitmap& bitmap);

  /// Paints the DIB's source rectangle onto the destination rectangle of hDC: rows set directly when the
  /// sizes agree, stretched (halftone) otherwise; pPal (may be null) is selected as a background palette.
  /// \return the scan lines painted, 0 when nothing is captured
  int Paint(HDC hDC, CPalette* pPal, LPRECT lpDCRect, LPRECT lpDIBRect) const;
  /// Paint with the capture's own palette.
  void OnDraw(HDC hDC, CRect rcDest, CRect rcSrc);

  int GetDIBWidth() const;
  int GetDIBHeight() const;
  /// 1 when nothing is captured.
  int IsPaintNULL() const { return m_block.empty() ? 1 : 0; }
  /// Writes the DIB as a BMP file (replacing it): a 14-byte file header, then the whole block.
  /// \return 1, or 0 when nothing is captured or the file cannot be written
  int WriteDIB(const CString& path) const;
  /// Frees the DIB; the palette stays.
  void Release();

  /// The DIB's information header and colour table, null when nothing is captured.
  const BITMAPINFO* GetBitmapInfo() const { return m_pBMI; }
  /// The DIB's pixel rows (bottom row first), null when nothing is captured.
  const BYTE* GetBits() const { return m_pBits; }
  /// The whole block (header, colour table, rows).
  const std::vector<BYTE>& GetBlock() const { return m_block; }
  CPalette& GetPalette() { return m_cPalette; }

 private:
  /// Makes the DIB from a bitmap (compression BI_RGB; bit fields are refused).
  int BitmapToDIB(HBITMAP hBitmap, DWORD compression, CPalette* pPal, HDC hDC);
  /// Points the header and bit pointers into the block.
  void Locate();

  std::vector<BYTE> m_block;
  BITMAPINFO* m_pBMI = nullptr;
  BYTE* m_pBits = nullptr;
  CPalette m_cPalette;
};
