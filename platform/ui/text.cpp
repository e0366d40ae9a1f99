// Text of the drawing layer: font faces mapped to installed fonts, measurement and glyph coverage, all
// through the window toolkit (Pango and fontconfig underneath). GBK text is converted at this edge.

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/fontenum.h>
#include <wx/image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/ui/gdi_state.h"
#include "platform/ui/wx_bridge.h"

namespace {

constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";
constexpr const char* kSansFamily = "DejaVu Sans";
constexpr const char* kSerifFamily = "DejaVu Serif";
constexpr const char* kMonoFamily = "DejaVu Sans Mono";
/// Cell height of a font whose height is 0 (Win32's default size).
constexpr int kDefaultCellHeight = 16;
/// Point size asked of the toolkit for the reference measurement that turns heights into toolkit sizes.
constexpr double kReferenceSize = 100;
/// The smallest em, in pixels, at which the Chinese and Latin glyphs of the packaged fonts render whole
/// (LegibleEmPixels). A face that was a bitmap font on the original platform is never made smaller: that
/// platform rounds such a font up to its smallest drawn size, while the outline fonts standing in for it
/// would be scaled down literally.
constexpr int kLegibleEm = 12;
/// Text extents remembered at most (all are forgotten when the limit is reached).
constexpr size_t kMaxKeptExtents = 16384;

/// Face names of the Windows fonts the system names, with the installed family drawing each.
struct FaceMapping {
  const char* face;  // GBK as compiled
  const char* family;
};
const FaceMapping kFaces[] = {
    {"宋体", kCjkFamily},          {"新宋体", kCjkFamily},     {"黑体", kCjkFamily},      {"楷体", kCjkFamily},
    {"楷体_GB2312", kCjkFamily},   {"仿宋", kCjkFamily},       {"仿宋_GB2312", kCjkFamily}, {"隶书", kCjkFamily},
    {"幼圆", kCjkFamily},          {"微软雅黑", kCjkFamily},   {"SimSun", kCjkFamily},    {"NSimSun", kCjkFamily},
    {"SimHei", kCjkFamily},        {"KaiTi", kCjkFamily},      {"FangSong", kCjkFamily},  {"Microsoft YaHei", kCjkFamily},
    {"Arial", kSansFamily},        {"MS Sans Serif", kSansFamily}, {"MS Shell Dlg", kSansFamily},
    {"MS Shell Dlg 2", kSansFamily}, {"Verdana", kSansFamily}, {"Tahoma", kSansFamily},   {"Helvetica", kSansFamily},
    {"System", kSansFamily},       {"Marlett", kSansFamily},   {"Times New Roman", kSerifFamily},
    {"Times", kSerifFamily},       {"Georgia", kSerifFamily},  {"Courier New", kMonoFamily}, {"Courier", kMonoFamily},
    {"Consolas", kMonoFamily},     {"Lucida Console", kMonoFamily}, {"Fixedsys", kMonoFamily},
    {"Terminal", kMonoFamily},
};

/// Faces that were bitmap fonts, drawn at a few fixed sizes only.
const char* const kBitmapFaces[] = {"Courier", "MS Sans Serif", "MS Serif", "System", "Fixedsys", "Terminal",
                                    "Small Fonts", "Modern", "Roman", "Script"};

bool SameFace(const char* a, const char* b);

bool IsBitmapFace(const char* face) {
  for (const char* f : kBitmapFaces)
    if (SameFace(face, f)) return true;
  return false;
}

bool SameFace(const char* a, const char* b) {
  // ASCII letters compare without case; GBK bytes exactly.
  for (; *a && *b; ++a, ++b) {
    const unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca < 0x80 && cb < 0x80) {
      if (std::tolower(ca) != std::tolower(cb)) return false;
    } else if (ca != cb) {
      return false;
    }
  }
  return *a == *b;
}

/// A context for measuring text; kept for the process (toolkit objects must not outlive the toolkit's
/// shutdown in static destructors).
wxMemoryDC& MeasuringDC() {
  static wxBitmap* bitmap = new wxBitmap(1, 1, 24);
  static wxMemoryDC* dc = [] {
    auto* d = new wxMemoryDC;
    d->SelectObject(*bitmap);
    return d;
  }();
  return *dc;
}

using FontKey = std::tuple<LONG, LONG, BYTE, BYTE, BYTE, BYTE, BYTE, std::string>;

struct FontEntry {
  wxFont font;
  platform::ui::detail::FontMetrics metrics;
};

FontKey KeyOf(const LOGFONT& lf) {
  return FontKey(lf.lfHeight, lf.lfWeight, lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet,
                 lf.lfPitchAndFamily, std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)));
}

/// The toolkit font of a record at a (fractional) point size.
wxFont MakeFont(const LOGFONT& lf, double pointSize) {
  const CString family = platform::ui::ResolveFontFace(lf.lfFaceName, lf.lfCharSet, lf.lfPitchAndFamily);
  wxFontInfo info{std::max(0.25, pointSize)};
  info.FaceName(wxString::FromUTF8(static_cast<const char*>(family)));
  info.Weight(lf.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp(static_cast<int>(lf.lfWeight), 100, 900));
  info.Italic(lf.lfItalic != 0).Underlined(lf.lfUnderline != 0).Strikethrough(lf.lfStrikeOut != 0);
  return wxFont(info);
}

/// Control characters are drawn as blanks: a text line never breaks inside TextOut.
wxString TextForToolkit(const char* gbk, int length) {
  std::string s(gbk, static_cast<size_t>(std::max(0, length)));
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return platform::ui::ToWx(s.c_str());
}

const FontEntry& EntryOf(const LOGFONT& lf) {
  static auto* fonts = new std::map<FontKey, FontEntry>;  // kept for the process, as the measuring context
  std::map<FontKey, FontEntry>& cache = *fonts;
  const FontKey key = KeyOf(lf);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  wxMemoryDC& dc = MeasuringDC();
  // The toolkit's size unit is not the pixel: measure a reference size and scale, at a fractional size so
  // that the em comes out in whole pixels. A CJK character (drawn by the CJK font, directly or as the
  // fallback) advances by exactly one em. A positive height is the cell's, the em with the internal leading.
  dc.SetFont(MakeFont(lf, kReferenceSize));
  wxCoord refEm = 0, refCell = 0, w = 0;
  dc.GetTextExtent(wxString::FromUTF8("\xE5\x9B\xBD"), &refEm, &refCell);
  dc.GetTextExtent("Xg", &w, &refCell);
  double em;
  if (lf.lfHeight < 0) {
    em = -static_cast<double>(lf.lfHeight);
  } else {
    const int cell = lf.lfHeight == 0 ? kDefaultCellHeight : lf.lfHeight;
    em = refCell > 0 && refEm > 0 ? static_cast<double>(cell) * refEm / refCell : cell;
  }
  if (IsBitmapFace(lf.lfFaceName)) em = std::max(em, static_cast<double>(kLegibleEm));
  const double size = refEm > 0 ? em * kReferenceSize / refEm : em * 0.75;
  FontEntry entry;
  entry.font = MakeFont(lf, size);
  dc.SetFont(entry.font);
  wxCoord h = 0, descent = 0, leading = 0;
  dc.GetTextExtent("Xg", &w, &h, &descent, &leading);
  platform::ui::detail::FontMetrics& m = entry.metrics;
  m.height = h;
  m.descent = descent;
  m.ascent = h - descent;
  wxCoord emPixels = 0, ignored = 0;
  dc.GetTextExtent(wxString::FromUTF8("\xE5\x9B\xBD"), &emPixels, &ignored);
  m.internalLeading = std::max(0, static_cast<int>(h - emPixels));
  m.externalLeading = leading;
  wxCoord lower = 0;
  dc.GetTextExtent("abcdefghijklmnopqrstuvwxyz", &lower, &h);
  m.aveCharWidth = (lower + 13) / 26;
  wxCoord wide = 0;
  dc.GetTextExtent("W", &wide, &h);
  m.maxCharWidth = wide;
  if (lf.lfCharSet == GB2312_CHARSET || lf.lfCharSet == CHINESEBIG5_CHARSET) {
    dc.GetTextExtent(wxString::FromUTF8("\xE5\x9B\xBD"), &wide, &h);  // a full-width character
    m.maxCharWidth = std::max<int>(m.maxCharWidth, wide);
  }
  return cache.emplace(key, entry).first->second;
}

}  // namespace

namespace platform::ui {

int LegibleEmPixels() { return kLegibleEm; }

CString ResolveFontFace(const char* face, BYTE charSet, BYTE pitchAndFamily) {
  if (face != nullptr && *face != '\0') {
    for (const FaceMapping& m : kFaces)
      if (SameFace(face, m.face)) return CString(m.family);
    if (wxTheApp != nullptr) {
      const wxString name = ToWx(face);
      if (wxFontEnumerator::IsValidFacename(name)) return FromWx(name);
    }
  }
  if (charSet == GB2312_CHARSET || charSet == CHINESEBIG5_CHARSET) return CString(kCjkFamily);
  if ((pitchAndFamily & 0x03) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN) return CString(kMonoFamily);
  if ((pitchAndFamily & 0xF0) == FF_ROMAN) return CString(kSerifFamily);
  return CString(kSansFamily);
}

wxFont ToolkitFontOf(const LOGFONT& lf) {
  if (wxTheApp == nullptr) return wxFont();
  return EntryOf(lf).font;
}

}  // namespace platform::ui

namespace platform::ui::detail {

FontMetrics MetricsOf(const LOGFONT& lf) {
  if (wxTheApp == nullptr) return FontMetrics{};
  return EntryOf(lf).metrics;
}

namespace {

/// The toolkit's extent of a text in a font, remembered: measuring through the toolkit costs about as much as
/// drawing, and repaints measure the same texts again.
wxSize MeasuredExtent(const FontEntry& entry, const char* gbk, int length) {
  static auto* extents = new std::unordered_map<std::string, wxSize>;  // kept for the process, as the fonts
  const FontEntry* font = &entry;
  std::string key(reinterpret_cast<const char*>(&font), sizeof font);
  key.append(gbk, static_cast<size_t>(length));
  const auto found = extents->find(key);
  if (found != extents->end()) return found->second;
  wxMemoryDC& dc = MeasuringDC();
  dc.SetFont(entry.font);
  wxCoord w = 0, h = 0;
  dc.GetTextExtent(TextForToolkit(gbk, length), &w, &h);
  if (extents->size() >= kMaxKeptExtents) extents->clear();
  const wxSize extent(w, h);
  extents->emplace(std::move(key), extent);
  return extent;
}

}  // namespace

CSize TextExtent(const LOGFONT& lf, const char* gbk, int length) {
  if (wxTheApp == nullptr || gbk == nullptr) return CSize();
  const FontEntry& entry = EntryOf(lf);
  if (length <= 0) return CSize(0, entry.metrics.height);
  const wxSize extent = MeasuredExtent(entry, gbk, length);
  return CSize(extent.x, std::max<int>(extent.y, entry.metrics.height));
}

namespace {

/// Coverage masks of recently drawn texts. A view repaints the same labels on every paint; the toolkit draws
/// a text the same way each time, so a mask made once serves every later paint of that text in that font
/// and direction. Bounded by the bytes of the masks kept; the least recently used go first.
class TextMaskCache {
 public:
  struct Mask {
    std::vector<uint8_t> coverage;
    int width = 0, height = 0, originX = 0, originY = 0;
  };

  static std::string KeyOf(const void* font, const LOGFONT& lf, const char* gbk, int length) {
    std::string key(reinterpret_cast<const char*>(&font), sizeof font);
    const LONG escapement = lf.lfEscapement;
    key.append(reinterpret_cast<const char*>(&escapement), sizeof escapement);
    key.push_back(static_cast<char>(lf.lfItalic != 0));
    key.append(gbk, static_cast<size_t>(length));
    return key;
  }
  const Mask* Find(const std::string& key) {
    const auto it = m_index.find(key);
    if (it == m_index.end()) return nullptr;
    m_order.splice(m_order.begin(), m_order, it->second);  // now the most recent
    return &it->second->second;
  }
  void Add(const std::string& key, Mask mask) {
    if (mask.coverage.size() > kMaxBytes / 4) return;  // a huge text is not kept
    m_bytes += mask.coverage.size();
    m_order.emplace_front(key, std::move(mask));
    m_index[key] = m_order.begin();
    while (m_bytes > kMaxBytes && !m_order.empty()) {
      m_bytes -= m_order.back().second.coverage.size();
      m_index.erase(m_order.back().first);
      m_order.pop_back();
    }
  }

 private:
  static constexpr size_t kMaxBytes = 16u << 20;
  std::list<std::pair<std::string, Mask>> m_order;  // most recent first
  std::unordered_map<std::string, std::list<std::pair<std::string, Mask>>::iterator> m_index;
  size_t m_bytes = 0;
};

TextMaskCache& MaskCache() {
  static auto* cache = new TextMaskCache;  // kept for the process, as the fonts it refers to
  return *cache;
}

}  // namespace

bool RenderText(const LOGFONT& lf, const char* gbk, int length, std::vector<uint8_t>& mask, int& width, int& height,
                int& originX, int& originY) {
  if (wxTheApp == nullptr || gbk == nullptr || length <= 0) return false;
  const FontEntry& entry = EntryOf(lf);
  const std::string key = TextMaskCache::KeyOf(&entry, lf, gbk, length);
  if (const TextMaskCache::Mask* kept = MaskCache().Find(key)) {
    mask = kept->coverage;
    width = kept->width, height = kept->height, originX = kept->originX, originY = kept->originY;
    return true;
  }
  const wxString text = TextForToolkit(gbk, length);
  const wxSize measured = MeasuredExtent(entry, gbk, length);
  const wxCoord tw = measured.x, th = measured.y;
  if (tw <= 0 || th <= 0) return false;
  // Room for italic overhangs and glyphs that reach past their cell.
  const int margin = 2 + (lf.lfItalic ? static_cast<int>(th) / 3 : 0);
  const double angle = lf.lfEscapement / 10.0;
  double minX = 0, minY = 0, maxX = tw, maxY = th;
  if (angle != 0) {
    const double a = angle * 3.14159265358979323846 / 180, c = std::cos(a), s = std::sin(a);
    minX = minY = 1e300, maxX = maxY = -1e300;
    for (const double u : {0.0, static_cast<double>(tw)})
      for (const double v : {0.0, static_cast<double>(th)}) {
        // A turn counter-clockwise on screen (y grows downwards).
        const double x = u * c + v * s, y = -u * s + v * c;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  }
  originX = margin - static_cast<int>(std::floor(minX));
  originY = margin - static_cast<int>(std::floor(minY));
  width = static_cast<int>(std::ceil(maxX) - std::floor(minX)) + 2 * margin;
  height = static_cast<int>(std::ceil(maxY) - std::floor(minY)) + 2 * margin;
  if (!platform::RgbImage::SizeAccepted(width, height)) return false;

  wxBitmap bitmap(width, height, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetFont(entry.font);
    dc.SetTextForeground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (angle == 0)
      dc.DrawText(text, originX, originY);
    else
      dc.DrawRotatedText(text, originX, originY, angle);
  }
  const wxImage image = bitmap.ConvertToImage();
  const unsigned char* p = image.GetData();
  mask.assign(static_cast<size_t>(width) * height, 0);
  for (size_t i = 0; i < mask.size(); ++i, p += 3) mask[i] = std::max({p[0], p[1], p[2]});
  MaskCache().Add(key, TextMaskCache::Mask{mask, width, height, originX, originY});
  return true;
}

}  // namespace platform::ui::detail
