#include "widgetry/shape_font.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/encoding.h"

CShx G_ShapeFont;
float G_RatioText = 1.0f;

namespace {

constexpr char kShapesSig10[] = "AutoCAD-86 shapes 1.0\r\n\x1A";
constexpr char kShapesSig11[] = "AutoCAD-86 shapes 1.1\r\n\x1A";
constexpr char kBigSig[] = "AutoCAD-86 bigfont 1.0\r\n\x1A";
constexpr char kShapeFontFile[] = "stratomill.shx";
constexpr char kBigFontFile[] = "stratomill_gb.shx";
/// Largest font file read (a big font of every GB2312 character stays far below).
constexpr size_t kMaxFontBytes = size_t{64} << 20;

bool StartsWith(const BYTE* data, size_t size, const char* sig) {
  const size_t n = std::strlen(sig);
  return size >= n && std::memcmp(data, sig, n) == 0;
}

unsigned U16(const BYTE* p) { return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8); }
uint32_t U32(const BYTE* p) { return U16(p) | (static_cast<uint32_t>(U16(p + 2)) << 16); }

/// Copies one compiled glyph into `pool` as name, 0, definition bytes, 0. The definition is walked command
/// by command; a command whose operands run past the glyph's bytes, or bytes that end without the closing
/// 0, end the glyph there. \return the glyph's offset in the pool.
int32_t AddGlyph(std::vector<BYTE>& pool, const BYTE* b, size_t len, bool bigFont) {
  const int32_t offset = static_cast<int32_t>(pool.size());
  size_t nameEnd = 0;
  while (nameEnd < len && b[nameEnd] != 0) ++nameEnd;
  pool.insert(pool.end(), b, b + nameEnd);
  pool.push_back(0);
  size_t i = nameEnd + 1;
  const size_t start = i;
  size_t cut = len < start ? start : len;
  while (i < len) {
    const BYTE c = b[i];
    if (c == 0) {
      cut = i;
      break;
    }
    size_t next = i + 1;
    switch (c) {
      case 3: case 4: next += 1; break;
      case 7: next += bigFont ? 2 : 1; break;
      case 8: case 10: next += 2; break;
      case 11: next += 5; break;
      case 12: next += 3; break;
      case 9:
        while (next + 1 < len && !(b[next] == 0 && b[next + 1] == 0)) next += 2;
        next += 2;  // the closing (0, 0)
        break;
      case 13:
        while (next + 1 < len && !(b[next] == 0 && b[next + 1] == 0)) next += 3;
        next += 2;
        break;
      default: break;  // 1, 2, 5, 6, 14 and vector bytes stand alone
    }
    if (next > len) {  // runs past the glyph's bytes: stop before this command
      cut = i;
      break;
    }
    i = next;
    cut = i;
  }
  if (cut > len) cut = len;
  if (cut > start) pool.insert(pool.end(), b + start, b + cut);
  pool.push_back(0);
  return offset;
}

/// Shape 0, the font information: its name and the bytes after it (not shape codes: a 0 among them is a
/// value). \return false when the name has no end within the bytes.
bool ReadInfo(const BYTE* b, size_t len, CString& name, std::vector<BYTE>& info) {
  size_t nameEnd = 0;
  while (nameEnd < len && b[nameEnd] != 0) ++nameEnd;
  if (nameEnd >= len) return false;
  name = std::string(reinterpret_cast<const char*>(b), nameEnd).c_str();
  info.assign(b + nameEnd + 1, b + len);
  return true;
}

/// The definition bytes after a glyph's name.
const BYTE* Codes(const std::vector<BYTE>& pool, int32_t offset) {
  const BYTE* p = pool.data() + offset;
  while (*p != 0) ++p;
  return p + 1;
}

}  // namespace

CShx::CShx() {
  for (int32_t& v : m_aIndex) v = -1;
  for (int32_t& v : m_aSingleIndex) v = -1;
}

void CShx::GetXY(BYTE code, float& dx, float& dy) {
  static constexpr float kDir[16][2] = {
      {1.0f, 0.0f},   {1.0f, 0.5f},   {1.0f, 1.0f},   {0.5f, 1.0f},   {0.0f, 1.0f},   {-0.5f, 1.0f},
      {-1.0f, 1.0f},  {-1.0f, 0.5f},  {-1.0f, 0.0f},  {-1.0f, -0.5f}, {-1.0f, -1.0f}, {-0.5f, -1.0f},
      {0.0f, -1.0f},  {0.5f, -1.0f},  {1.0f, -1.0f},  {1.0f, -0.5f}};
  const float len = static_cast<float>(code >> 4);
  dx = kDir[code & 0x0F][0] * len;
  dy = kDir[code & 0x0F][1] * len;
}

int32_t CShx::GetBigIndex(BYTE b1, BYTE b2) const {
  if (m_aBigIndex.empty() || b1 < 0xA1 || b2 < 0xA1 || b1 == 0xFF || b2 == 0xFF) return -1;
  return m_aBigIndex[static_cast<size_t>(b1 - 0xA1) * kBigSide + static_cast<size_t>(b2 - 0xA1)];
}

const BYTE* CShx::GetGlyphCodes(int32_t offset) const {
  const BYTE* g = GetGlyph(offset);
  return g != nullptr ? Codes(m_aData, offset) : nullptr;
}

void CShx::Clear() {
  m_nHeight = m_nBelow = m_nBigHeight = m_nBigWidth = 0;
  for (int32_t& v : m_aIndex) v = -1;
  m_aData.clear();
  m_nDefault = -1;
  m_aBigIndex.clear();
  m_strName.Empty();
  m_strBigName.Empty();
  m_aSinglePool.clear();
  for (int32_t& v : m_aSingleIndex) v = -1;
  m_nSingleDefault = -1;
  m_aBigPool.clear();
  m_aBigPoolIndex.clear();
}

int CShx::Refuse(const char* why) {
  m_strError = why;
  return 0;
}

int CShx::LoadShx(const char* path) {
  FILE* f = path != nullptr ? platform::FopenGbk(path, "rb") : nullptr;
  if (f == nullptr) return Refuse("无法打开形文件");
  std::vector<BYTE> bytes;
  BYTE buf[65536];
  size_t n;
  bool tooBig = false;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    bytes.insert(bytes.end(), buf, buf + n);
    if (bytes.size() > kMaxFontBytes) {
      tooBig = true;
      break;
    }
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return Refuse("读形文件出错");
  if (tooBig) return Refuse("形文件太大");
  return LoadShxBytes(bytes.data(), bytes.size());
}

int CShx::LoadShxBytes(const BYTE* data, size_t size) {
  if (data == nullptr) return Refuse("形文件为空");
  if (StartsWith(data, size, kShapesSig10) || StartsWith(data, size, kShapesSig11))
    return LoadShapes(data, size, sizeof kShapesSig10 - 1);
  if (StartsWith(data, size, kBigSig)) return LoadBigFont(data, size, sizeof kBigSig - 1);
  return Refuse("不是可识别的形文件");
}

// Single-byte font: first and last shape number, shape count, an index of (number, byte count) pairs and
// the glyphs one after the other in index order. Shape 0 holds the font's name and its above, below and
// modes bytes.
int CShx::LoadShapes(const BYTE* data, size_t size, size_t pos) {
  if (size < pos + 6) return Refuse("形文件不完整");
  const unsigned count = U16(data + pos + 4);
  pos += 6;
  if (size - pos < 4 * static_cast<size_t>(count)) return Refuse("形文件不完整");
  const BYTE* index = data + pos;
  size_t glyph = pos + 4 * static_cast<size_t>(count);
  std::vector<BYTE> pool;
  int32_t table[256];
  for (int32_t& v : table) v = -1;
  bool hasInfo = false;
  CString name;
  std::vector<BYTE> info;
  for (unsigned k = 0; k < count; ++k) {
    const unsigned number = U16(index + 4 * k);
    const unsigned len = U16(index + 4 * k + 2);
    if (size - glyph < len) return Refuse("形文件不完整");
    if (number == 0) {
      hasInfo = ReadInfo(data + glyph, len, name, info);
    } else if (len > 0 && number < 256) {
      table[number] = AddGlyph(pool, data + glyph, len, false);
    }
    glyph += len;
  }
  if (!hasInfo) return Refuse("形文件没有字体信息");
  if (info.empty() || info[0] == 0) return Refuse("形文件的字体高度为0");
  m_nHeight = info[0];
  m_nBelow = info.size() > 1 ? info[1] : 0;
  m_strName = name;
  m_aSinglePool.swap(pool);
  std::memcpy(m_aSingleIndex, table, sizeof table);
  // The default glyph: the font's shape 127 when it has one, else its question mark.
  m_nSingleDefault = table[127] >= 0 ? table[127] : table[static_cast<unsigned char>('?')];
  Combine();
  return 1;
}

// Big font: header size, shape count, number of lead-byte ranges, the ranges (first, last), then an index
// of (code, byte count, file offset) entries; entries of zeros are empty slots. Codes are lead byte * 256 +
// trail byte; shape 0 holds the font's name and its height bytes.
int CShx::LoadBigFont(const BYTE* data, size_t size, size_t pos) {
  if (size < pos + 6) return Refuse("大字体文件不完整");
  const unsigned count = U16(data + pos + 2);
  const unsigned ranges = U16(data + pos + 4);
  pos += 6;
  if (size - pos < 4 * static_cast<size_t>(ranges)) return Refuse("大字体文件不完整");
  pos += 4 * static_cast<size_t>(ranges);
  if (size - pos < 8 * static_cast<size_t>(count)) return Refuse("大字体文件不完整");
  const BYTE* index = data + pos;
  std::vector<BYTE> pool;
  std::vector<int32_t> table(static_cast<size_t>(kBigSide) * kBigSide, -1);
  bool hasInfo = false;
  CString name;
  std::vector<BYTE> info;
  for (unsigned k = 0; k < count; ++k) {
    const BYTE* e = index + 8 * static_cast<size_t>(k);
    const unsigned code = U16(e);
    const unsigned len = U16(e + 2);
    const uint32_t at = U32(e + 4);
    if (code == 0 && len == 0 && at == 0) continue;  // empty slot
    if (at > size || size - at < len) return Refuse("大字体文件不完整");
    if (code == 0) {
      hasInfo = ReadInfo(data + at, len, name, info);
      continue;
    }
    if (len == 0) continue;
    const int32_t g = AddGlyph(pool, data + at, len, true);
    const unsigned b1 = code >> 8, b2 = code & 0xFF;
    if (b1 >= 0xA1 && b1 <= 0xFE && b2 >= 0xA1 && b2 <= 0xFE)
      table[static_cast<size_t>(b1 - 0xA1) * kBigSide + (b2 - 0xA1)] = g;
  }
  if (!hasInfo) return Refuse("大字体文件没有字体信息");
  if (info.empty() || info[0] == 0) return Refuse("大字体文件的字体高度为0");
  m_nBigHeight = info[0];
  // Information of height, 0, modes, width, 0 gives the width; above, below, modes, 0 gives none.
  m_nBigWidth = info.size() >= 5 && info[3] != 0 ? info[3] : info[0];
  m_strBigName = name;
  m_aBigPool.swap(pool);
  m_aBigPoolIndex.swap(table);
  Combine();
  return 1;
}

void CShx::Combine() {
  m_aData = m_aSinglePool;
  m_aData.insert(m_aData.end(), m_aBigPool.begin(), m_aBigPool.end());
  std::memcpy(m_aIndex, m_aSingleIndex, sizeof m_aIndex);
  m_nDefault = m_nSingleDefault;
  const int32_t shift = static_cast<int32_t>(m_aSinglePool.size());
  m_aBigIndex = m_aBigPoolIndex;
  for (int32_t& v : m_aBigIndex) {
    if (v >= 0) v += shift;
  }
}

CString CShx::DefaultFontFolder() {
  if (const char* env = std::getenv("STRATOMILL_FONT_DIR"); env != nullptr && *env != '\0')
    return platform::PathFromNative(env);
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&CShx::GetXY), &info) != 0 && info.dli_fname != nullptr) {
    std::string lib = info.dli_fname;
    const size_t slash = lib.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : lib.substr(0, slash);
    return platform::PathFromNative((dir + "/../share/stratomill/fonts").c_str());
  }
  return CString("share/stratomill/fonts");
}

int CShx::LoadDefaultFonts() {
  const CString folder = DefaultFontFolder();
  const int single = LoadShx(folder + "/" + kShapeFontFile);
  const int big = LoadShx(folder + "/" + kBigFontFile);
  return single && big ? 1 : 0;
}

namespace {

/// Loads the shipped fonts into G_ShapeFont when the library loads (defined after it, so it runs after
/// its construction). A missing font leaves the font empty: texts in shape-font mode then draw nothing.
struct DefaultFontLoader {
  DefaultFontLoader() { G_ShapeFont.LoadDefaultFonts(); }
} g_defaultFontLoader;

}  // namespace
