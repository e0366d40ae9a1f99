// Pictures the toolkit's theme draws for controls (check boxes), rendered once per look and kept. The theme
// draws a check box from its SVG assets on every call, which costs a list of check boxes several
// milliseconds a row on every paint; a kept picture is only copied.

#include <wx/dcmemory.h>
#include <wx/renderer.h>

#include <map>
#include <tuple>

#include "platform/ui/wx_bridge.h"

namespace {

/// Size, renderer flags and background colour of a kept picture.
using StockKey = std::tuple<int, int, int, unsigned long>;

unsigned long g_rendered = 0;

}  // namespace

namespace platform::ui {

const wxBitmap& StockCheckBox(wxWindow* win, int size, int flags, const wxColour& back) {
  // Kept for the process (toolkit objects must not outlive the toolkit's shutdown in static destructors).
  static auto* kept = new std::map<StockKey, wxBitmap>;
  const StockKey key(size, size, flags, back.GetRGB());
  auto it = kept->find(key);
  if (it != kept->end()) return it->second;
  wxBitmap picture(size, size, 24);
  {
    wxMemoryDC dc(picture);
    dc.SetBackground(wxBrush(back));
    dc.Clear();
    wxRendererNative::Get().DrawCheckBox(win, dc, wxRect(0, 0, size, size), flags);
  }
  ++g_rendered;
  return kept->emplace(key, picture).first->second;
}

unsigned long StockImagesRendered() { return g_rendered; }

}  // namespace platform::ui
