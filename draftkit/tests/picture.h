#pragma once
// A memory picture to draw on in the store's suites, and a plan transform that shows model (x, y) at
// device (x, height - y) at scale 1.

#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "widgetry/fcoor.h"

namespace storetest {

struct Picture {
  Picture(int w, int h, COLORREF fill) : width(w), height(h) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(w, h, 1, 24, nullptr);
    old = dc.SelectObject(&bitmap);
    Fill(fill);
  }
  ~Picture() { dc.SelectObject(old); }
  void Fill(COLORREF c) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) dc.SetPixel(x, y, c);
  }
  COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
  int Count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += dc.GetPixel(x, y) == c ? 1 : 0;
    return n;
  }
  int width, height;
  CDC dc;
  CBitmap bitmap;
  CBitmap* old = nullptr;
};

inline CFCoor PlanCoor(int height, float scale = 1.0f) {
  CFCoor coor;
  coor.Init(CFPoint(0.0f, static_cast<float>(height) / scale, 0.0f), scale, true);
  return coor;
}

}  // namespace storetest
