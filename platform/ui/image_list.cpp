/*
 * Keeps image lists as plain RGB pictures with optional byte masks and serves them through
 * CImageList and the ImageList_ functions. A global map owns the list records, and a handle is the
 * address of its record, checked against the map before use. Bitmaps and icons are copied in as
 * list-sized pictures, which can be drawn pixel by pixel or converted into a wxImageList. Changes
 * to the pictures or the background colour raise a version number, by which a holder of a
 * converted copy can tell that it is out of date.
 */
#include "platform/ui/image_list.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/imaglist.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/core/rgb_image.h"
#include "platform/ui/control_peer.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "platform/ui/gdi_state.h"
#include "platform/ui/wx_bridge.h"

// images and masks run in parallel: entry i of one belongs to entry i of the other, so code must
// add, move and remove them together. Each picture is cx by cy pixels.
struct IMAGELIST__ {
  int cx = 16;
  int cy = 16;
  UINT flags = 0;
  // Fills transparent pixels in Draw; CLR_NONE leaves them undrawn.
  COLORREF bk = CLR_NONE;
  std::vector<platform::RgbImage> images;
  std::vector<std::vector<uint8_t>> masks;  ///< one byte a pixel, 1 = transparent (empty: opaque)
  // Starts at 1, so that the 0 from ImageListVersion can only mean an unknown handle until the
  // counter wraps.
  unsigned version = 1;
  // The wrapper that holds the handle, for FromHandle; null after Detach. The record is owned by
  // the map, not by this pointer.
  CImageList* owner = nullptr;
};

namespace {

std::map<HIMAGELIST, std::unique_ptr<IMAGELIST__>>& Lists() {
  static std::map<HIMAGELIST, std::unique_ptr<IMAGELIST__>> lists;
  return lists;
}

// Looks the handle up by value without dereferencing it, so a handle whose list was deleted gives
// null.
IMAGELIST__* DataOf(HIMAGELIST h) { return (h != nullptr && Lists().count(h) != 0) ? h : nullptr; }

HIMAGELIST NewList(int cx, int cy, UINT flags) {
  auto data = std::make_unique<IMAGELIST__>();
  data->cx = cx;
  data->cy = cy;
  data->flags = flags;
  // The address is taken before the move, which leaves data empty; the record itself stays where
  // it is.
  HIMAGELIST h = data.get();
  Lists()[h] = std::move(data);
  return h;
}

// Points into the bitmap's own data, not at a copy, so callers copy the pixels out while the
// bitmap lives.
const platform::RgbImage* PictureOf(CBitmap* bitmap) {
  if (bitmap == nullptr) return nullptr;
  auto data = platform::ui::detail::ObjectAs<platform::ui::detail::BitmapData>(bitmap->GetSafeHandle(),
                                                                                platform::ui::detail::GdiKind::kBitmap);
  return data ? &data->image : nullptr;
}

/// Cuts a strip into list-sized pictures; maskOf(x, y) tells a transparent pixel of the strip.
template <class MaskOf>
int AppendStrip(IMAGELIST__* list, const platform::RgbImage& strip, MaskOf maskOf, bool masked) {
  // Only whole pictures count: a strip 70 pixels wide with cx 16 gives 4, and the last 6 columns
  // are ignored.
  const int count = list->cx > 0 ? strip.Width() / list->cx : 0;
  if (count == 0) return -1;
  const int first = static_cast<int>(list->images.size());
  for (int k = 0; k < count; ++k) {
    platform::RgbImage picture(list->cx, list->cy, RGB(0, 0, 0));
    std::vector<uint8_t> mask;
    // Starts out transparent, so rows below a strip shorter than cy stay transparent. Without a
    // mask they stay black.
    if (masked) mask.assign(static_cast<size_t>(list->cx) * static_cast<size_t>(list->cy), 1);
    for (int y = 0; y < list->cy && y < strip.Height(); ++y) {
      for (int x = 0; x < list->cx; ++x) {
        // Column in the whole strip: with cx 16, x 3 of picture 2 is column 35.
        const int sx = k * list->cx + x;
        picture.SetPixel(x, y, strip.GetPixel(sx, y));
        if (masked) mask[static_cast<size_t>(y * list->cx + x)] = maskOf(sx, y) ? 1 : 0;
      }
    }
    list->images.push_back(std::move(picture));
    // An empty mask is stored as well, to keep the two vectors in step.
    list->masks.push_back(std::move(mask));
  }
  ++list->version;
  return first;
}

}  // namespace

namespace platform::ui::detail {

unsigned ImageListVersion(HIMAGELIST himl) {
  IMAGELIST__* list = DataOf(himl);
  return list ? list->version : 0;
}

// Builds a separate copy on each call, which the caller owns; later changes to the list do not
// reach it. An empty list gives null, as does a call without a running wx application.
std::unique_ptr<wxImageList> ToolkitImageList(HIMAGELIST himl) {
  IMAGELIST__* list = DataOf(himl);
  if (list == nullptr || list->images.empty() || wxTheApp == nullptr) return nullptr;
  auto out = std::make_unique<wxImageList>(list->cx, list->cy, true, static_cast<int>(list->images.size()));
  for (size_t i = 0; i < list->images.size(); ++i) {
    const platform::RgbImage& picture = list->images[i];
    wxImage image(list->cx, list->cy);
    unsigned char* rgb = image.GetData();
    const std::vector<uint8_t>& mask = list->masks[i];
    image.InitAlpha();
    unsigned char* alpha = image.GetAlpha();
    for (int y = 0; y < list->cy; ++y) {
      for (int x = 0; x < list->cx; ++x) {
        // With cx 16, pixel (3, 2) has index 35, so its colour fills bytes 105 to 107.
        const size_t k = static_cast<size_t>(y * list->cx + x);
        const COLORREF c = picture.GetPixel(x, y);
        rgb[3 * k] = GetRValue(c);
        rgb[3 * k + 1] = GetGValue(c);
        rgb[3 * k + 2] = GetBValue(c);
        // A masked pixel becomes fully transparent and the others fully opaque; there are no
        // values between.
        alpha[k] = (!mask.empty() && mask[k]) ? 0 : 255;
      }
    }
    out->Add(wxBitmap(image));
  }
  return out;
}

}  // namespace platform::ui::detail

// Destroys the list as well, so a handle that must outlive this object has to be detached first.
CImageList::~CImageList() { DeleteImageList(); }

CImageList* CImageList::FromHandle(HIMAGELIST hImageList) {
  IMAGELIST__* list = DataOf(hImageList);
  return list ? list->owner : nullptr;
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int, int) {
  if (m_hImageList != nullptr || cx <= 0 || cy <= 0) return FALSE;
  m_hImageList = NewList(cx, cy, nFlags);
  m_hImageList->owner = this;
  return TRUE;
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int, COLORREF crMask) {
  CBitmap bitmap;
  if (m_hImageList != nullptr || cx <= 0 || !bitmap.LoadBitmap(nBitmapID)) return FALSE;
  const platform::RgbImage* strip = PictureOf(&bitmap);
  if (strip == nullptr) return FALSE;
  // The strip's height becomes the picture height. CLR_NONE as the mask colour makes a list
  // without ILC_MASK, whose pictures are then opaque.
  if (!Create(cx, strip->Height(), crMask == CLR_NONE ? ILC_COLOR24 : (ILC_COLOR24 | ILC_MASK), 0, 0)) return FALSE;
  Add(&bitmap, crMask);
  return TRUE;
}

BOOL CImageList::DeleteImageList() {
  if (m_hImageList == nullptr) return FALSE;
  Lists().erase(m_hImageList);
  m_hImageList = nullptr;
  return TRUE;
}

// Takes over the list: from here on this object's destructor deletes it. Fails when a list is
// already held or the handle is unknown.
BOOL CImageList::Attach(HIMAGELIST hImageList) {
  IMAGELIST__* list = DataOf(hImageList);
  if (m_hImageList != nullptr || list == nullptr) return FALSE;
  m_hImageList = hImageList;
  list->owner = this;
  return TRUE;
}

// The record stays in the map without an owner, so it lives on until some object attaches the
// handle and deletes it.
HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  if (IMAGELIST__* list = DataOf(h)) list->owner = nullptr;
  m_hImageList = nullptr;
  return h;
}

int CImageList::GetImageCount() const {
  IMAGELIST__* list = DataOf(m_hImageList);
  return list ? static_cast<int>(list->images.size()) : 0;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
  IMAGELIST__* list = DataOf(m_hImageList);
  const platform::RgbImage* strip = PictureOf(pbmImage);
  if (list == nullptr || strip == nullptr) return -1;
  const platform::RgbImage* mask = PictureOf(pbmMask);
  const bool masked = (list->flags & ILC_MASK) != 0 && mask != nullptr;
  // White in the mask bitmap marks a transparent pixel.
  return AppendStrip(
      list, *strip, [mask](int x, int y) { return mask != nullptr && mask->GetPixel(x, y) == RGB(255, 255, 255); },
      masked);
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
  IMAGELIST__* list = DataOf(m_hImageList);
  const platform::RgbImage* strip = PictureOf(pbmImage);
  if (list == nullptr || strip == nullptr) return -1;
  const bool masked = (list->flags & ILC_MASK) != 0 && crMask != CLR_NONE;
  // Only an exact match with crMask is transparent; a slightly different shade stays opaque.
  return AppendStrip(list, *strip, [strip, crMask](int x, int y) { return strip->GetPixel(x, y) == crMask; }, masked);
}

int CImageList::Add(HICON hIcon) {
  IMAGELIST__* list = DataOf(m_hImageList);
  const wxBitmap& bitmap = platform::ui::IconBitmapOf(hIcon);
  if (list == nullptr || !bitmap.IsOk()) return -1;
  wxImage image = bitmap.ConvertToImage();
  // Scaled to the list's size first, since the loop below reads cx by cy pixels.
  if (image.GetWidth() != list->cx || image.GetHeight() != list->cy) image.Rescale(list->cx, list->cy);
  platform::RgbImage picture(list->cx, list->cy, RGB(0, 0, 0));
  std::vector<uint8_t> mask(static_cast<size_t>(list->cx) * static_cast<size_t>(list->cy), 0);
  for (int y = 0; y < list->cy; ++y)
    for (int x = 0; x < list->cx; ++x) {
      picture.SetPixel(x, y, RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)));
      // Partial alpha is cut to on or off: 127 counts as transparent and 128 as opaque. A pixel of
      // the image's mask colour is transparent too.
      const bool transparent = (image.HasAlpha() && image.GetAlpha(x, y) < 128) ||
                               (image.HasMask() && image.GetRed(x, y) == image.GetMaskRed() &&
                                image.GetGreen(x, y) == image.GetMaskGreen() && image.GetBlue(x, y) == image.GetMaskBlue());
      // Stored whatever the list's flags are, unlike in the bitmap versions of Add, which need
      // ILC_MASK.
      mask[static_cast<size_t>(y * list->cx + x)] = transparent ? 1 : 0;
    }
  list->images.push_back(std::move(picture));
  list->masks.push_back(std::move(mask));
  ++list->version;
  return static_cast<int>(list->images.size()) - 1;
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask) {
  IMAGELIST__* list = DataOf(m_hImageList);
  if (list == nullptr || nImage < 0 || nImage >= static_cast<int>(list->images.size())) return FALSE;
  // Appends the new picture and then moves it into place. In a list of 5, replacing picture 2 adds
  // at index 5, moves that entry to 2 and cuts the list back to 5. Only the first picture of a
  // wider strip is kept, and a failed Add leaves the list as it was.
  const int added = Add(pbmImage, pbmMask);
  if (added < 0) return FALSE;
  list->images[static_cast<size_t>(nImage)] = std::move(list->images[static_cast<size_t>(added)]);
  list->masks[static_cast<size_t>(nImage)] = std::move(list->masks[static_cast<size_t>(added)]);
  list->images.resize(static_cast<size_t>(added));
  list->masks.resize(static_cast<size_t>(added));
  ++list->version;
  return TRUE;
}

BOOL CImageList::Remove(int nImage) {
  IMAGELIST__* list = DataOf(m_hImageList);
  if (list == nullptr) return FALSE;
  // -1 removes all pictures.
  if (nImage == -1) {
    list->images.clear();
    list->masks.clear();
  } else {
    if (nImage < 0 || nImage >= static_cast<int>(list->images.size())) return FALSE;
    // Later pictures move down by one: removing 1 from a list of 4 turns 2 and 3 into 1 and 2.
    list->images.erase(list->images.begin() + nImage);
    list->masks.erase(list->masks.begin() + nImage);
  }
  ++list->version;
  return TRUE;
}

// Returns the colour set before; CLR_NONE can mean either that none was set or that there is no
// list.
COLORREF CImageList::SetBkColor(COLORREF cr) {
  IMAGELIST__* list = DataOf(m_hImageList);
  if (list == nullptr) return CLR_NONE;
  const COLORREF previous = list->bk;
  list->bk = cr;
  ++list->version;
  return previous;
}

COLORREF CImageList::GetBkColor() const {
  IMAGELIST__* list = DataOf(m_hImageList);
  return list ? list->bk : CLR_NONE;
}

BOOL CImageList::GetIconSize(int& cx, int& cy) const {
  IMAGELIST__* list = DataOf(m_hImageList);
  if (list == nullptr) return FALSE;
  cx = list->cx;
  cy = list->cy;
  return TRUE;
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
  IMAGELIST__* list = DataOf(m_hImageList);
  if (list == nullptr || pDC == nullptr || nImage < 0 || nImage >= static_cast<int>(list->images.size())) return FALSE;
  const platform::RgbImage& picture = list->images[static_cast<size_t>(nImage)];
  const std::vector<uint8_t>& mask = list->masks[static_cast<size_t>(nImage)];
  // Transparent pixels get the background colour only when one is set and the caller did not pass
  // ILD_TRANSPARENT; otherwise the target keeps its pixels there.
  const bool fillTransparent = !(nStyle & ILD_TRANSPARENT) && list->bk != CLR_NONE;
  for (int y = 0; y < list->cy; ++y)
    for (int x = 0; x < list->cx; ++x) {
      const bool transparent = !mask.empty() && mask[static_cast<size_t>(y * list->cx + x)] != 0;
      if (transparent && !fillTransparent) continue;
      pDC->SetPixelV(pt.x + x, pt.y + y, transparent ? list->bk : picture.GetPixel(x, y));
    }
  return TRUE;
}

// Works on the bare handle, so it also serves a list that no CImageList holds.
int ImageList_GetImageCount(HIMAGELIST himl) {
  IMAGELIST__* list = DataOf(himl);
  return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  IMAGELIST__* list = DataOf(himl);
  if (list == nullptr) return FALSE;
  // Either pointer may be null when the caller wants just one size. An unknown handle leaves both
  // targets untouched.
  if (cx) *cx = list->cx;
  if (cy) *cy = list->cy;
  return TRUE;
}
