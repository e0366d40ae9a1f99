// shx_compile: the build-time compiler of the project's shape fonts, in AutoCAD's compiled SHX layout.
//
//   shx_compile shapes <source.shp> <out.shx>
//       compiles a shape-definition source: "*number,bytes,name" lines each followed by the definition's
//       bytes (decimal, hex with a leading 0, negative numbers, parentheses around pairs allowed, ';' starts a
//       comment), every definition ending with 0. Shape 0 holds the font information (above, below,
//       modes, 0).
//   shx_compile bigfont <font file> <out.shx>
//       makes a GB2312 big font from a TrueType font's glyph outlines: the symbol rows 0xA1 to 0xA9 and the
//       level-1 characters 0xB0A1 to 0xD7F9. Every contour of a glyph becomes a closed run of displacement
//       pairs (shape code 9) on a grid of kBigHeight units per character height; characters the font lacks
//       are left out.
//
// Both fonts use only pen up and down, displacements and vectors, so every stroke painter draws them whole.
// Errors go to stderr with the source line and end the tool with status 1 (the build stops).

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

[[noreturn]] void Fail(const std::string& text) {
  std::fprintf(stderr, "shx_compile: %s\n", text.c_str());
  std::exit(1);
}

void Put16(Bytes& out, unsigned v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(Bytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void PutText(Bytes& out, const char* text) { out.insert(out.end(), text, text + std::strlen(text)); }

/// Checks that the definition's commands end with a 0 within its bytes. \return an error text or "".
std::string CheckDefinition(const Bytes& b, bool bigFont) {
  size_t i = 0;
  while (i < b.size()) {
    const uint8_t c = b[i];
    if (c == 0) return i + 1 == b.size() ? "" : "bytes after the closing 0";
    size_t next = i + 1;
    switch (c) {
      case 3: case 4: next += 1; break;
      case 7: next += bigFont ? 2 : 1; break;
      case 8: case 10: next += 2; break;
      case 11: next += 5; break;
      case 12: next += 3; break;
      case 9:
        while (next + 1 < b.size() && !(b[next] == 0 && b[next + 1] == 0)) next += 2;
        next += 2;
        break;
      case 13:
        while (next + 1 < b.size() && !(b[next] == 0 && b[next + 1] == 0)) next += 3;
        next += 2;
        break;
      default: break;
    }
    if (next > b.size()) return "a command runs past the definition's end";
    i = next;
  }
  return "no closing 0";
}

// ---- Shape-definition source ----------------------------------------------------------------------------

struct Shape {
  unsigned number = 0;
  std::string name;
  Bytes bytes;
  int line = 0;
  unsigned declared = 0;
};

long ParseNumber(std::string t, const std::string& where) {
  t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == '(' || c == ')' || c == ' ' || c == '\t'; }),
          t.end());
  if (t.empty()) Fail(where + ": empty byte");
  bool negative = false;
  if (t[0] == '-' || t[0] == '+') {
    negative = t[0] == '-';
    t.erase(0, 1);
  }
  const bool hex = t.size() > 1 && t[0] == '0';  // a leading zero means hexadecimal
  char* end = nullptr;
  const long v = std::strtol(t.c_str(), &end, hex ? 16 : 10);
  if (t.empty() || end == nullptr || *end != '\0') Fail(where + ": not a number: " + t);
  return negative ? -v : v;
}

Bytes CompileShapes(const std::string& path) {
  std::ifstream in(path);
  if (!in) Fail("cannot open " + path);
  std::vector<Shape> shapes;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (const size_t semi = line.find(';'); semi != std::string::npos) line.erase(semi);
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    const std::string where = path + ":" + std::to_string(lineNo);
    if (line[line.find_first_not_of(" \t")] == '*') {
      Shape s;
      s.line = lineNo;
      std::string head = line.substr(line.find('*') + 1);
      const size_t c1 = head.find(','), c2 = c1 == std::string::npos ? c1 : head.find(',', c1 + 1);
      if (c2 == std::string::npos) Fail(where + ": a shape starts with *number,bytes,name");
      s.number = static_cast<unsigned>(ParseNumber(head.substr(0, c1), where));
      s.declared = static_cast<unsigned>(ParseNumber(head.substr(c1 + 1, c2 - c1 - 1), where));
      s.name = head.substr(c2 + 1);
      while (!s.name.empty() && (s.name.back() == ' ' || s.name.back() == '\t')) s.name.pop_back();
      shapes.push_back(s);
      continue;
    }
    if (shapes.empty()) Fail(where + ": bytes before the first shape");
    std::stringstream ss(line);
    std::string item;
    while (std::getline(ss, item, ',')) {
      if (item.find_first_not_of(" \t") == std::string::npos) continue;
      const long v = ParseNumber(item, where);
      if (v < -128 || v > 255) Fail(where + ": byte out of range: " + item);
      shapes.back().bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    }
  }
  if (shapes.empty()) Fail(path + ": no shapes");
  std::map<unsigned, const Shape*> byNumber;
  for (const Shape& s : shapes) {
    const std::string where = path + ":" + std::to_string(s.line);
    if (s.number > 0xFFFF) Fail(where + ": shape number too large");
    if (!byNumber.emplace(s.number, &s).second) Fail(where + ": shape " + std::to_string(s.number) + " twice");
    if (s.bytes.size() != s.declared)
      Fail(where + ": shape " + std::to_string(s.number) + " declares " + std::to_string(s.declared) + " bytes, has " +
           std::to_string(s.bytes.size()));
    if (s.number != 0) {
      const std::string why = CheckDefinition(s.bytes, false);
      if (!why.empty()) Fail(where + ": shape " + std::to_string(s.number) + ": " + why);
    } else if (s.bytes.empty() || s.bytes[0] == 0) {
      Fail(where + ": the font information needs a height");
    }
    if (s.name.size() + 1 + s.bytes.size() > 0xFFFF) Fail(where + ": shape too long");
  }
  if (byNumber.count(0) == 0) Fail(path + ": no shape 0 (font information)");
  Bytes out;
  PutText(out, "AutoCAD-86 shapes 1.0\r\n\x1A");
  Put16(out, byNumber.begin()->first);
  Put16(out, byNumber.rbegin()->first);
  Put16(out, static_cast<unsigned>(byNumber.size()));
  for (const auto& [number, s] : byNumber) {
    Put16(out, number);
    Put16(out, static_cast<unsigned>(s->name.size() + 1 + s->bytes.size()));
  }
  for (const auto& [number, s] : byNumber) {
    PutText(out, s->name.c_str());
    out.push_back(0);
    out.insert(out.end(), s->bytes.begin(), s->bytes.end());
  }
  return out;
}

// ---- Big font from outlines -------------------------------------------------------------------------------

/// Character height in font units of the big font.
constexpr int kBigHeight = 64;
/// Largest distance (font units) a simplified contour keeps from the outline; under half a shape grid step.
constexpr double kContourSimplifyTolerance = 0.45;
/// Font units: a contour whose ends lie this close is closed already (only rounding apart).
constexpr double kClosedContour = 1e-9;

struct Pt {
  double x, y;
};

struct Flattener {
  std::vector<std::vector<Pt>> contours;
  double scale = 1.0, dy = 0.0, lift = 0.0;
  Pt last{0, 0};
  Pt Map(const FT_Vector* v) const { return {v->x * scale, (v->y - dy) * scale + lift}; }
  void Add(Pt p) {
    contours.back().push_back(p);
    last = p;
  }
};

int MoveTo(const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  f->contours.emplace_back();
  f->Add(f->Map(to));
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  f->Add(f->Map(to));
  return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  const Pt p0 = f->last, p1 = f->Map(control), p2 = f->Map(to);
  constexpr int n = 6;
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    f->Add({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
  }
  return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  const Pt p0 = f->last, p1 = f->Map(c1), p2 = f->Map(c2), p3 = f->Map(to);
  constexpr int n = 8;
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    f->Add({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
  }
  return 0;
}

double SegDist(const Pt& p, const Pt& a, const Pt& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

void Simplify(const std::vector<Pt>& in, size_t a, size_t b, double tol, std::vector<bool>& keep) {
  if (b <= a + 1) return;
  double worst = -1;
  size_t at = a;
  for (size_t i = a + 1; i < b; ++i) {
    const double d = SegDist(in[i], in[a], in[b]);
    if (d > worst) {
      worst = d;
      at = i;
    }
  }
  if (worst > tol) {
    keep[at] = true;
    Simplify(in, a, at, tol, keep);
    Simplify(in, at, b, tol, keep);
  }
}

/// Appends a displacement pair to a code-9 run, split so that each part fits a signed byte.
void PutMove(Bytes& out, long dx, long dy) {
  while (dx != 0 || dy != 0) {
    const long sx = std::clamp(dx, -127L, 127L), sy = std::clamp(dy, -127L, 127L);
    out.push_back(static_cast<uint8_t>(static_cast<int8_t>(sx)));
    out.push_back(static_cast<uint8_t>(static_cast<int8_t>(sy)));
    dx -= sx;
    dy -= sy;
  }
}

/// The glyph's definition: each contour drawn as a closed run, then the pen moved to the advance point.
Bytes EncodeGlyph(const std::vector<std::vector<Pt>>& contours, long advance, double tol) {
  Bytes def;
  long px = 0, py = 0;
  for (const auto& raw : contours) {
    if (raw.size() < 2) continue;
    std::vector<Pt> c = raw;
    if (std::hypot(c.front().x - c.back().x, c.front().y - c.back().y) > kClosedContour) c.push_back(c.front());
    std::vector<bool> keep(c.size(), false);
    keep.front() = keep.back() = true;
    Simplify(c, 0, c.size() - 1, tol, keep);
    std::vector<std::pair<long, long>> q;
    for (size_t i = 0; i < c.size(); ++i) {
      if (!keep[i]) continue;
      const std::pair<long, long> p{std::lround(c[i].x), std::lround(c[i].y)};
      if (q.empty() || q.back() != p) q.push_back(p);
    }
    if (q.size() < 3) continue;  // a contour that vanishes on the grid
    def.push_back(2);  // pen up, go to the contour's start
    def.push_back(9);
    PutMove(def, q[0].first - px, q[0].second - py);
    def.push_back(0);
    def.push_back(0);
    def.push_back(1);  // pen down along the contour
    def.push_back(9);
    for (size_t i = 1; i < q.size(); ++i) PutMove(def, q[i].first - q[i - 1].first, q[i].second - q[i - 1].second);
    def.push_back(0);
    def.push_back(0);
    px = q.back().first;
    py = q.back().second;
  }
  def.push_back(2);
  def.push_back(9);
  PutMove(def, advance - px, -py);
  def.push_back(0);
  def.push_back(0);
  def.push_back(0);
  return def;
}

uint32_t Gb2312ToUnicode(iconv_t cd, uint8_t b1, uint8_t b2) {
  char in[2] = {static_cast<char>(b1), static_cast<char>(b2)};
  uint32_t out = 0;
  char* ip = in;
  char* op = reinterpret_cast<char*>(&out);
  size_t il = 2, ol = 4;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || ol != 0) return 0;
  return out;  // UTF-32LE on a little-endian machine
}

Bytes CompileBigFont(const std::string& fontPath) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) Fail("FreeType did not start");
  FT_Face face = nullptr;
  if (FT_New_Face(lib, fontPath.c_str(), 0, &face) != 0) Fail("cannot open the font " + fontPath);
  if (!FT_IS_SCALABLE(face)) Fail(fontPath + " has no outlines");
  iconv_t cd = iconv_open("UTF-32LE", "GB2312");
  if (cd == reinterpret_cast<iconv_t>(-1)) Fail("no GB2312 conversion");

  auto load = [&](uint32_t cp) -> bool {
    const FT_UInt gi = FT_Get_Char_Index(face, cp);
    return gi != 0 && FT_Load_Glyph(face, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0 &&
           face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
  };
  // The ideograph box: the extent of 国 maps to the character height, a small margin above and below.
  if (!load(0x56FD)) Fail(fontPath + " lacks the ideograph box reference");
  FT_BBox box;
  FT_Outline_Get_CBox(&face->glyph->outline, &box);
  Flattener proto;
  proto.scale = 0.92 * kBigHeight / static_cast<double>(box.yMax - box.yMin);
  proto.dy = static_cast<double>(box.yMin);
  proto.lift = 0.04 * kBigHeight;
  const long advance = std::lround(face->glyph->advance.x * proto.scale);

  std::map<unsigned, Bytes> glyphs;
  std::vector<std::pair<int, int>> rows = {{0xA1, 0xA9}, {0xB0, 0xD7}};
  for (const auto& [r0, r1] : rows) {
    for (int b1 = r0; b1 <= r1; ++b1) {
      for (int b2 = 0xA1; b2 <= 0xFE; ++b2) {
        if (b1 == 0xD7 && b2 > 0xF9) continue;  // level 1 ends at 0xD7F9
        const uint32_t cp = Gb2312ToUnicode(cd, static_cast<uint8_t>(b1), static_cast<uint8_t>(b2));
        if (cp == 0 || !load(cp)) continue;
        Flattener f = proto;
        FT_Outline_Funcs funcs{};
        funcs.move_to = MoveTo;
        funcs.line_to = LineTo;
        funcs.conic_to = ConicTo;
        funcs.cubic_to = CubicTo;
        if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &f) != 0) continue;
        const long adv = std::lround(face->glyph->advance.x * f.scale);
        double tol = kContourSimplifyTolerance;
        Bytes def = EncodeGlyph(f.contours, adv, tol);
        while (def.size() + 1 > 0xFFFF) def = EncodeGlyph(f.contours, adv, tol *= 2);
        const std::string why = CheckDefinition(def, true);
        if (!why.empty()) Fail("glyph " + std::to_string(b1 * 256 + b2) + ": " + why);
        glyphs[static_cast<unsigned>(b1 * 256 + b2)] = std::move(def);
      }
    }
  }
  iconv_close(cd);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  if (glyphs.empty()) Fail(fontPath + " gave no GB2312 glyph");

  // Shape 0: the name, then height, 0, modes (0: horizontal), width, 0.
  Bytes info;
  PutText(info, "stratomill_gb");
  info.push_back(0);
  info.insert(info.end(), {static_cast<uint8_t>(kBigHeight), 0, 0, static_cast<uint8_t>(std::clamp(advance, 1L, 255L)), 0});

  const unsigned count = static_cast<unsigned>(glyphs.size() + 1);
  Bytes out;
  PutText(out, "AutoCAD-86 bigfont 1.0\r\n\x1A");
  Put16(out, 8);  // bytes of the header fields that follow: count, ranges, one range
  Put16(out, count);
  Put16(out, 1);
  Put16(out, 0xA1);
  Put16(out, 0xFE);
  uint32_t at = static_cast<uint32_t>(out.size() + 8 * count);
  Put16(out, 0);
  Put16(out, static_cast<unsigned>(info.size()));
  Put32(out, at);
  at += static_cast<uint32_t>(info.size());
  for (const auto& [code, def] : glyphs) {
    Put16(out, code);
    Put16(out, static_cast<unsigned>(def.size() + 1));  // an empty name, then the definition
    Put32(out, at);
    at += static_cast<uint32_t>(def.size() + 1);
  }
  out.insert(out.end(), info.begin(), info.end());
  for (const auto& [code, def] : glyphs) {
    out.push_back(0);
    out.insert(out.end(), def.begin(), def.end());
  }
  std::fprintf(stderr, "shx_compile: %zu GB2312 glyphs\n", glyphs.size());
  return out;
}

void Write(const std::string& path, const Bytes& bytes) {
  const std::string part = path + ".part";
  FILE* f = std::fopen(part.c_str(), "wb");
  if (f == nullptr) Fail("cannot write " + path);
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !ok || std::rename(part.c_str(), path.c_str()) != 0) {
    std::remove(part.c_str());
    Fail("cannot write " + path);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) Fail("usage: shx_compile shapes <source.shp> <out.shx> | bigfont <font> <out.shx>");
  const std::string mode = argv[1];
  if (mode == "shapes") {
    Write(argv[3], CompileShapes(argv[2]));
  } else if (mode == "bigfont") {
    Write(argv[3], CompileBigFont(argv[2]));
  } else {
    Fail("unknown mode " + mode);
  }
  return 0;
}
