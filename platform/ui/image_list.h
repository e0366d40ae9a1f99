#pragma once
// CImageList: a list of small pictures of one size with transparency, for list, tree and tab controls and
// for drawing (Draw). Pictures come from bitmaps (a strip of images side by side, cut into pieces of the
// list's width), with a mask colour or a monochrome mask bitmap, or from icons. A control shows the list's
// current pictures: images added after SetImageList appear at its next paint.

#include "platform/core/object.h"
#include "platform/core/win_types.h"
#include "platform/ui/ctrl_types.h"
#include "platform/ui/platform_ui_export.h"

class CBitmap;
class CDC;

class PLATFORM_UI_API CImageList : public CObject {
 public:
  HIMAGELIST m_hImageList = nullptr;

  CImageList() = default;
  ~CImageList() override;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  /// The CImageList of a handle made by this layer, or null.
  static CImageList* FromHandle(HIMAGELIST hImageList);

  /// An empty list of cx x cy pictures; ILC_MASK makes them transparent where their mask says.
  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  /// A list from bitmap resource nBitmapID cut into cx-wide pictures, crMask the transparent colour.
  BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
  BOOL DeleteImageList();
  BOOL Attach(HIMAGELIST hImageList);
  HIMAGELIST Detach();

  int GetImageCount() const;
  /// Appends the pictures of a bitmap (one per list width; a narrower remainder is dropped) with a
  /// monochrome mask bitmap (white = transparent) or none. \return the first new index, or -1.
  int Add(CBitmap* pbmImage, CBitmap* pbmMask);
  /// Appends with crMask as the transparent colour.
  int Add(CBitmap* pbmImage, COLORREF crMask);
  /// Appends an icon's picture (scaled to the list's size when it differs).
  int Add(HICON hIcon);
  BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
  /// Removes picture nImage (-1: all).
  BOOL Remove(int nImage);
  COLORREF SetBkColor(COLORREF cr);
  COLORREF GetBkColor() const;
  /// Size of the pictures.
  BOOL GetIconSize(int& cx, int& cy) const;
  /// Draws picture nImage at pt: transparent pixels keep the destination (ILD_TRANSPARENT, or a list
  /// without background colour); with a background colour and ILD_NORMAL they take that colour.
  BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
};

/// The image-list functions the system calls directly.
PLATFORM_UI_API int ImageList_GetImageCount(HIMAGELIST himl);
PLATFORM_UI_API BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
