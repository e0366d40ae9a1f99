// The DXF reader: ASCII DXF from R12 on into the drawing model. The file is read group by group (a code
// line and a value line) with one group of look-ahead; every entity's groups are gathered and then turned
// into a record. Texts are converted from the file's code page to GBK; plan coordinates of model-space
// entities are reduced by the caller's origin in double precision before they become floats. Anything the
// model does not hold is skipped and counted. A damaged file stops the read with a reason and a line, and
// leaves the drawing as it was.
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/core/input_limits.h"
#include "widgetry/dxf_model.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
/// Largest group code the format defines (extended data integers end at 1071).
constexpr int kMaxGroupCode = 1071;
/// Smallest group code the format defines (-5: the persistent reactor chain).
constexpr int kMinGroupCode = -5;
/// Version from which texts are UTF-8 (R2007).
constexpr const char* kUtf8Version = "AC1021";
/// The start of a binary DXF.
constexpr char kBinarySentinel[] = "AutoCAD Binary DXF";
/// UTF-8 byte-order mark.
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
/// Straight segments an elliptic hatch edge is divided into.
constexpr int kEllipseSegments = 16;
/// Drawing units, then plain ratio: an extrusion this short, or a unit component this small, is zero (rounding).
constexpr double kZeroExtrusion = 1e-12;

// Carries a failure from any depth of the parser to Read_Dxf_Buffer, which copies it into the
// report. It has no std::exception base, so it has to be caught by this type.
struct ReadError {
  int status;
  int line;
  std::string message;
};

// Being noreturn, it can end a branch in a function that must return a value.
[[noreturn]] void Fail(int status, int line, std::string message) { throw ReadError{status, line, std::move(message)}; }

// One code line with its value line. The value is a view into the caller's buffer, so a group must
// not outlive that buffer. It is kept untrimmed because spaces at the ends of a text belong to the
// text; readers of numbers and keywords trim it themselves.
struct Group {
  int code = 0;
  std::string_view value;
  int line = 0;  // line of the code
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Reads groups from the text with one group of look-ahead.
class Lexer {
 public:
  // Neither copies nor owns the data.
  Lexer(const char* data, size_t size) : m_p(data), m_end(data + size) {}

  /// The next group without taking it; false at the end of the data.
  bool Peek(Group& g) {
    // The group stays in m_peek until Next clears the flag, so repeated peeks return the same one.
    // m_line has by then moved past the peeked group, which is why errors use the group's own line
    // where there is one.
    if (!m_hasPeek) {
      if (!Read(m_peek)) return false;
      m_hasPeek = true;
    }
    g = m_peek;
    return true;
  }
  /// Takes the next group; false at the end of the data.
  bool Next(Group& g) {
    if (!Peek(g)) return false;
    m_hasPeek = false;
    return true;
  }
  /// Takes the next group; a missing one is a truncated file.
  Group Need(const char* what) {
    Group g;
    if (!Next(g)) Fail(DxfReadReport::kTruncated, m_line, std::string("文件在") + what + "处中断");
    return g;
  }
  int Line() const { return m_line; }

 private:
  // Gives one line without its "\n" or "\r\n". The last line may lack a line end; m_p then goes to
  // m_end and the next call returns false.
  bool ReadLine(std::string_view& line) {
    if (m_p >= m_end) return false;
    const char* nl = static_cast<const char*>(std::memchr(m_p, '\n', static_cast<size_t>(m_end - m_p)));
    const char* stop = nl != nullptr ? nl : m_end;
    line = std::string_view(m_p, static_cast<size_t>(stop - m_p));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    m_p = nl != nullptr ? nl + 1 : m_end;
    ++m_line;
    return true;
  }

  // Loops so that comment groups are passed over without being seen by the callers. False means a
  // clean end before a code line; an end between a code and its value is a truncated file.
  bool Read(Group& g) {
    for (;;) {
      std::string_view codeLine;
      if (!ReadLine(codeLine)) return false;
      const int line = m_line;
      const std::string_view t = Trim(codeLine);
      // A blank code line is accepted only when nothing follows it; elsewhere it would shift codes
      // against values, so it falls through to the failure below.
      if (t.empty() && m_p >= m_end) return false;  // a final empty line
      int code = 0;
      const char* first = t.data();
      const char* last = t.data() + t.size();
      // std::from_chars does not take a leading plus sign.
      if (!t.empty() && *first == '+') ++first;
      const auto r = std::from_chars(first, last, code);
      // The whole trimmed line must be a number: "10x" parses as 10 but leaves r.ptr before the
      // end and is refused.
      if (t.empty() || r.ec != std::errc() || r.ptr != last || code < kMinGroupCode || code > kMaxGroupCode)
        Fail(DxfReadReport::kBadFormat, line, "无法识别的组码");
      std::string_view value;
      if (!ReadLine(value)) Fail(DxfReadReport::kTruncated, line, "文件在组值之前中断");
      if (code == 999) continue;  // comment
      g.code = code;
      g.value = value;
      g.line = line;
      return true;
    }
  }

  const char* m_p;
  const char* m_end;
  int m_line = 0;
  Group m_peek;
  bool m_hasPeek = false;
};

// The group's value as a number, finite, without a bound on its size.
double ParseNumber(const Group& g) {
  std::string_view t = Trim(g.value);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  double v = 0.0;
  // from_chars ignores the locale, so the decimal point is a dot on every system. It also accepts
  // "inf" and "nan", hence the isfinite test.
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v))
    Fail(DxfReadReport::kBadFormat, g.line, "组值不是数字");
  return v;
}

// A real group's value. Every real (coordinates, elevation and thickness, and radii, widths, bulges,
// scales, angles, text heights...) shares the bound of all outside numbers: a larger one turns infinite as
// the drawing's float, or makes an arc or a text of no finite size.
double ToDouble(const Group& g) {
  const double v = ParseNumber(g);
  if (!platform::IsInputValue(v)) {
    // Codes 10 to 39 are reported as coordinates; for the others the message names the group code.
    if (g.code >= 10 && g.code <= 39)
      Fail(DxfReadReport::kBadFormat, g.line, std::string("坐标") + platform::kBadInputValueReason);
    Fail(DxfReadReport::kBadFormat, g.line, "组码" + std::to_string(g.code) + "的" + platform::kBadInputValueReason);
  }
  return v;
}

// Tries a plain integer first and falls back to a real number. "1.0" stops at the dot in the first
// attempt and gives 1 through the second; "2.7" is cut to 2.
long ToLong(const Group& g) {
  std::string_view t = Trim(g.value);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  long v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (!t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size()) return v;
  const double d = ParseNumber(g);  // some writers put "1.0" into integer groups
  // Tested before the cast, because converting a double that does not fit the integer type is
  // undefined.
  if (d < -2147483648.0 || d > 2147483647.0) Fail(DxfReadReport::kBadFormat, g.line, "整数组值超出范围");
  return static_cast<long>(d);
}

int32_t ToInt(const Group& g) {
  const long v = ToLong(g);
  // The integer path of ToLong has no bound of its own, so where long has 64 bits a value such as
  // 4294967296 gets this far and is refused here.
  if (v < INT32_MIN || v > INT32_MAX) Fail(DxfReadReport::kBadFormat, g.line, "整数组值超出范围");
  return static_cast<int32_t>(v);
}

// ---- text conversion -----------------------------------------------------------------------------------

void AppendUtf8(std::string& out, unsigned cp) {
  // Picks the sequence length by the size of the code point. U+4E2D takes three bytes: 0xE0 | 4 =
  // E4, 0x80 | 0x38 = B8, 0x80 | 0x2D = AD.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// True only when all of s is hexadecimal; v is meaningful only then.
bool ParseHex(std::string_view s, unsigned& v) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Converts bytes of a code page that iconv knows into UTF-8; bytes it cannot convert become '?'.
std::string IconvToUtf8(const char* charset, std::string_view in) {
  iconv_t cd = iconv_open("UTF-8", charset);
  // A code page that iconv does not know leaves the bytes unchanged.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  std::vector<char> buf(in.size() * 4 + 16);
  // iconv asks for a non-const pointer but does not write to the input.
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buf.data();
    size_t dstLeft = buf.size();
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // What was converted before an error is kept, so this append has to come before the error is
    // looked at.
    out.append(buf.data(), static_cast<size_t>(dst - buf.data()));
    if (r == static_cast<size_t>(-1)) {
      // The output buffer was full: src and srcLeft already stand after the converted part, and
      // the next round starts with an empty buffer.
      if (errno == E2BIG) continue;
      out += '?';  // invalid or incomplete sequence: skip one byte
      ++src;
      --srcLeft;
    }
  }
  iconv_close(cd);
  return out;
}

// Code page of the texts of a file.
class TextDecoder {
 public:
  enum Mode { kGbk, kUtf8, kIconv };

  // Only stored. The two header variables can come in either order, so Settle decides once both
  // are known.
  void SetVersion(std::string_view v) { m_version = std::string(v); }
  void SetCodePage(std::string_view cp) { m_codePage = std::string(cp); }
  /// Fixes the mode once the header is read.
  void Settle() {
    // Versions are "AC" and four digits, so comparing them as strings orders them: "AC1015" <
    // "AC1021". From that version on the code page entry is ignored.
    if (!m_version.empty() && m_version >= kUtf8Version) {
      m_mode = kUtf8;
      return;
    }
    std::string cp = m_codePage;
    for (char& c : cp) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // GBK is the form the model stores, so these names, like a missing code page, need no
    // conversion.
    if (cp.empty() || cp == "ANSI_936" || cp == "GBK" || cp == "GB2312") {
      m_mode = kGbk;
    } else if (cp == "UTF8" || cp == "UTF-8") {
      m_mode = kUtf8;
    } else if (cp.rfind("ANSI_", 0) == 0) {
      m_mode = kIconv;
      // "ANSI_1252" becomes "CP1252", and below "DOS850" becomes "CP850", names that iconv uses.
      m_charset = "CP" + cp.substr(5);
    } else if (cp.rfind("DOS", 0) == 0) {
      m_mode = kIconv;
      m_charset = "CP" + cp.substr(3);
    } else {
      m_mode = kGbk;  // an unknown code page: the bytes are taken as they are
    }
    if (m_mode == kIconv) {
      // Opened once as a trial, so that a charset iconv lacks is settled here for the whole file
      // and its bytes are taken as GBK.
      iconv_t cd = iconv_open("UTF-8", m_charset.c_str());
      if (cd == reinterpret_cast<iconv_t>(-1))
        m_mode = kGbk;
      else
        iconv_close(cd);
    }
  }

  /// The GBK form of a text value.
  std::string Decode(std::string_view raw) const {
    // Escapes are looked for in the raw bytes, as they can occur in a file of any code page.
    const bool escapes = raw.find("\\U+") != std::string_view::npos || raw.find("\\u+") != std::string_view::npos ||
                         raw.find("\\M+") != std::string_view::npos || raw.find("\\m+") != std::string_view::npos;
    bool ascii = true;
    for (char c : raw)
      if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    // Plain ASCII is the same in each mode and GBK is already the target, so most texts skip the
    // trip through UTF-8.
    if (!escapes && (ascii || m_mode == kGbk)) return std::string(raw);
    std::string utf8;
    switch (m_mode) {
      case kGbk:
        utf8 = platform::GbkToUtf8(raw.data(), raw.size());
        break;
      case kUtf8:
        utf8 = std::string(raw);
        break;
      case kIconv:
        utf8 = IconvToUtf8(m_charset.c_str(), raw);
        break;
    }
    // Done after the conversion, for two reasons: Unescape emits UTF-8, and in UTF-8 a backslash
    // byte is never part of a longer character, while in GBK it can be a second byte.
    if (escapes) utf8 = Unescape(utf8);
    const CString gbk = platform::Utf8ToGbk(utf8.data(), utf8.size());
    return gbk.Str();
  }

 private:
  // \U+XXXX is a Unicode character; \M+nXXXX a double-byte character of an Asian code page (n = 1 Japanese,
  // 2 traditional Chinese, 3 Korean, 4 Korean Johab, 5 simplified Chinese).
  static std::string Unescape(const std::string& s) {
    // An escape that is cut short or has a bad digit matches neither test and is copied through as
    // ordinary characters.
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
      unsigned v = 0;
      // Seven characters: backslash, U, plus and four digits. The length test comes first, so the
      // later indexes stay inside the string.
      if (s[i] == '\\' && i + 7 <= s.size() && (s[i + 1] == 'U' || s[i + 1] == 'u') && s[i + 2] == '+' &&
          ParseHex(std::string_view(s).substr(i + 3, 4), v)) {
        AppendUtf8(out, v);
        i += 7;
        continue;
      }
      // Eight characters, with the code page digit before the four hex digits. "\M+5D6D0" picks
      // entry '5' - '1' = 4, GBK, and converts the bytes D6 D0.
      if (s[i] == '\\' && i + 8 <= s.size() && (s[i + 1] == 'M' || s[i + 1] == 'm') && s[i + 2] == '+' &&
          s[i + 3] >= '1' && s[i + 3] <= '5' && ParseHex(std::string_view(s).substr(i + 4, 4), v)) {
        static const char* const kCharsets[] = {"CP932", "CP950", "CP949", "JOHAB", "GBK"};
        const char bytes[2] = {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
        out += IconvToUtf8(kCharsets[s[i + 3] - '1'], std::string_view(bytes, 2));
        i += 8;
        continue;
      }
      out += s[i++];
    }
    return out;
  }

  std::string m_version, m_codePage, m_charset;
  // Holds until Settle runs, so a file without a HEADER section is read as GBK.
  Mode m_mode = kGbk;
};

// ---- entity groups -------------------------------------------------------------------------------------

// The groups of one entity or table record (everything up to the next group 0).
struct Attrs {
  std::string type;
  int line = 0;
  std::vector<Group> g;

  // Returns the first group of that code. Entities that repeat codes, such as LWPOLYLINE and
  // HATCH, have to walk `g` in order instead. The pointer lasts as long as `g` is left unchanged.
  const Group* Find(int code) const {
    for (const Group& x : g)
      if (x.code == code) return &x;
    return nullptr;
  }
  // The default stands in for an absent group only; one that is present but malformed ends the
  // read.
  double D(int code, double def = 0.0) const {
    const Group* x = Find(code);
    return x != nullptr ? ToDouble(*x) : def;
  }
  int32_t I(int code, int32_t def = 0) const {
    const Group* x = Find(code);
    return x != nullptr ? ToInt(*x) : def;
  }
  bool Has(int code) const { return Find(code) != nullptr; }
};

// Point in an entity's object coordinate system, turned into world coordinates.
struct Ocs {
  // The unit normal and the three axes of the plane in world coordinates. The initial values are
  // the world system itself, which stays in force when the constructor returns early.
  double nx = 0.0, ny = 0.0, nz = 1.0;
  double ax[3] = {1, 0, 0}, ay[3] = {0, 1, 0}, az[3] = {0, 0, 1};
  bool identity = true;
  bool mirrored = false;  // the extrusion is (0, 0, -1): x and z change sign

  explicit Ocs(const Attrs& a) {
    if (!a.Has(210) && !a.Has(220) && !a.Has(230)) return;
    nx = a.D(210, 0.0);
    ny = a.D(220, 0.0);
    nz = a.D(230, 1.0);
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A normal without length gives no direction; the entity is then taken as lying in world
    // coordinates.
    if (len < kZeroExtrusion) return;
    nx /= len;
    ny /= len;
    nz /= len;
    // A normal along z is either the world plane, left as identity, or its mirror image. (0, 0, 5)
    // normalises to (0, 0, 1) and returns here.
    if (std::fabs(nx) < kZeroExtrusion && std::fabs(ny) < kZeroExtrusion) {
      if (nz > 0.0) return;
      mirrored = true;
    }
    identity = false;
    // The arbitrary axis rule: x is world-y (or world-z for normals near z) crossed with the normal.
    double wx[3];
    // The limit of 1/64 is part of the DXF format: with another one, planes tilted slightly from z
    // would get different axes from those the writing program used.
    if (std::fabs(nx) < 1.0 / 64 && std::fabs(ny) < 1.0 / 64) {
      wx[0] = nz;  // (0, 1, 0) x n
      wx[1] = 0.0;
      wx[2] = -nx;
    } else {
      wx[0] = -ny;  // (0, 0, 1) x n
      wx[1] = nx;
      wx[2] = 0.0;
    }
    // Cannot be zero: in the first case nz is close to 1 or -1, in the second nx or ny is at least
    // 1/64 in size.
    const double l = std::sqrt(wx[0] * wx[0] + wx[1] * wx[1] + wx[2] * wx[2]);
    for (int i = 0; i < 3; ++i) ax[i] = wx[i] / l;
    // y is the normal crossed with x. For (0, 0, -1) this gives x = (-1, 0, 0) and y = (0, 1, 0),
    // so (3, 4, 5) becomes (-3, 4, -5).
    ay[0] = ny * ax[2] - nz * ax[1];
    ay[1] = nz * ax[0] - nx * ax[2];
    ay[2] = nx * ax[1] - ny * ax[0];
    az[0] = nx;
    az[1] = ny;
    az[2] = nz;
  }
  void ToWorld(double& x, double& y, double& z) const {
    if (identity) return;
    // The arguments are both input and output, so the results are held back until all three are
    // computed.
    const double X = x * ax[0] + y * ay[0] + z * az[0];
    const double Y = x * ax[1] + y * ay[1] + z * az[1];
    const double Z = x * ax[2] + y * ay[2] + z * az[2];
    x = X;
    y = Y;
    z = Z;
  }
  /// A direction angle (degrees) of the entity's plane as seen in plan.
  double Angle(double deg) const { return mirrored ? 180.0 - deg : deg; }
};

float F(double v) { return static_cast<float>(v); }

// Turns one file into content of the target drawing. Run walks the sections; Gather collects the
// groups of a record from the lexer; the Read and Make methods turn them into table records,
// blocks and entities. Failures leave as a ReadError, with the target possibly half filled, so it
// should be a drawing that can be thrown away. One object serves one read.
class Reader {
 public:
  Reader(const char* data, size_t size, double ox, double oy, DXF& target, DxfReadReport& report)
      : m_lex(data, size), m_ox(ox), m_oy(oy), m_dxf(target), m_report(report) {}

  // Sections are handled in file order. HEADER sets the decoder, so texts met before it are
  // decoded as GBK. Whatever follows the EOF marker is not looked at.
  void Run() {
    Group g;
    for (;;) {
      if (!m_lex.Next(g)) Fail(DxfReadReport::kTruncated, m_lex.Line(), "文件没有结束标记EOF");
      if (g.code != 0) Fail(DxfReadReport::kBadFormat, g.line, "此处应为段的开始");
      const std::string_view v = Trim(g.value);
      if (v == "EOF") break;
      if (v != "SECTION") Fail(DxfReadReport::kBadFormat, g.line, "此处应为段的开始");
      const Group name = m_lex.Need("段名");
      if (name.code != 2) Fail(DxfReadReport::kBadFormat, name.line, "段没有名称");
      const std::string_view n = Trim(name.value);
      if (n == "HEADER") {
        ReadHeader();
      } else if (n == "TABLES") {
        ReadTables();
      } else if (n == "BLOCKS") {
        ReadBlocks();
      } else if (n == "ENTITIES") {
        ReadEntityList("ENDSEC", true, [this](ACAD_ENTITY* e) { AddToDrawing(e); });
      } else {
        SkipSection();
      }
    }
  }

 private:
  // ---- sections
  void SkipSection() {
    for (;;) {
      const Group g = m_lex.Need("段内");
      if (g.code == 0 && Trim(g.value) == "ENDSEC") return;
      // EOF inside a section means that its ENDSEC is missing; without this test the loop would
      // run to the end of the data and report a less exact place.
      if (g.code == 0 && Trim(g.value) == "EOF") Fail(DxfReadReport::kTruncated, g.line, "段没有结束标记ENDSEC");
    }
  }

  void ReadHeader() {
    // A group 9 names a variable and the groups after it hold its value, so the name is remembered
    // from one round to the next.
    std::string var;
    for (;;) {
      const Group g = m_lex.Need("HEADER段内");
      if (g.code == 0) {
        if (Trim(g.value) == "ENDSEC") break;
        Fail(DxfReadReport::kBadFormat, g.line, "HEADER段内出现了实体");
      }
      if (g.code == 9) {
        var = std::string(Trim(g.value));
      } else if (var == "$ACADVER" && g.code == 1) {
        m_decoder.SetVersion(Trim(g.value));
        m_report.strVersion = std::string(Trim(g.value)).c_str();
      } else if (var == "$DWGCODEPAGE" && g.code == 3) {
        m_decoder.SetCodePage(Trim(g.value));
      }
    }
    m_decoder.Settle();
  }

  // Gathers the groups after a group 0 up to the next group 0.
  Attrs Gather(const Group& start) {
    // Peeks before taking, so the group 0 that starts the next record is left for the caller. The
    // end of the data also stops it; the caller's next read then reports the truncation.
    Attrs a;
    a.type = std::string(Trim(start.value));
    a.line = start.line;
    Group g;
    while (m_lex.Peek(g) && g.code != 0) {
      m_lex.Next(g);
      a.g.push_back(g);
    }
    return a;
  }

  std::string Text(const Group* g) { return g != nullptr ? m_decoder.Decode(g->value) : std::string(); }

  // Copies a text into a record's array, counting a cut.
  void Put(char* dst, int size, const std::string& text) {
    // One byte is kept for the terminator: an array of 32 holds 31 bytes, and a text of 32 is
    // counted as cut.
    if (text.size() > static_cast<size_t>(size - 1)) ++m_report.nTextsCut;
    AcadCopyText(dst, size, text.c_str());
  }
  // Without the group and without a default, the value the record was constructed with stays. A
  // group that is present but empty does overwrite it.
  void PutName(char* dst, int size, const Attrs& a, int code, const char* def = nullptr) {
    const Group* g = a.Find(code);
    if (g == nullptr) {
      if (def != nullptr) AcadCopyText(dst, size, def);
      return;
    }
    Put(dst, size, Text(g));
  }

  // ---- tables
  void ReadTables() {
    // The target starts with the default tables: a record of the same name replaces the default,
    // and defaults the file does not mention remain.
    Group g;
    for (;;) {
      g = m_lex.Need("TABLES段内");
      if (g.code != 0) continue;
      const std::string_view v = Trim(g.value);
      if (v == "ENDSEC") return;
      if (v == "TABLE" || v == "ENDTAB") {  // a table's head names it; its records follow
        Gather(g);
        continue;
      }
      if (v == "EOF") Fail(DxfReadReport::kTruncated, g.line, "TABLES段没有结束标记ENDSEC");
      // Each record is gathered whole, so kinds that match no branch below are dropped without
      // disturbing the next one.
      const Attrs a = Gather(g);
      if (a.type == "LTYPE") {
        ACAD_LTYPE r;
        PutName(r.m_szName, kAcadNameLength, a, 2);
        r.m_nFlag = a.I(70);
        PutName(r.m_szDescription, kAcadNameLength, a, 3);
        r.m_nAlign = a.I(72, 'A');
        float elements[kAcadLTypeMaxElements];
        int n = 0;
        // Elements beyond the record's capacity are left out, without being counted in the report.
        for (const Group& x : a.g)
          if (x.code == 49 && n < kAcadLTypeMaxElements) elements[n++] = F(ToDouble(x));
        r.SetPattern(elements, n);
        // After SetPattern, so that the file's own total length is the one that stays.
        if (a.Has(40)) r.m_fPatternLength = F(a.D(40));
        if (r.m_szName[0] != '\0') m_dxf.AddLType(r);
      } else if (a.type == "LAYER") {
        ACAD_LAYER r;
        PutName(r.m_szName, kAcadNameLength, a, 2);
        r.m_nFlag = a.I(70);
        // The sign is kept as read: a negative colour marks a layer that is off, and
        // ResolveColorIndex removes the sign.
        r.m_nColor = a.I(62, 7);
        PutName(r.m_szLType, kAcadNameLength, a, 6, "CONTINUOUS");
        r.m_nLineWeight = a.I(370, -3);
        if (r.m_szName[0] != '\0') m_dxf.AddLayer(r);
      } else if (a.type == "STYLE") {
        ACAD_STYLE r;
        PutName(r.m_szName, kAcadNameLength, a, 2);
        r.m_nFlag = a.I(70);
        r.m_fHeight = F(a.D(40));
        r.m_fWidthFactor = F(a.D(41, 1.0));
        r.m_fOblique = F(a.D(50));
        r.m_nGenFlags = a.I(71);
        r.m_fLastHeight = F(a.D(42, 2.5));
        PutName(r.m_szFont, kAcadFontNameLength, a, 3);
        PutName(r.m_szBigFont, kAcadFontNameLength, a, 4);
        // DIMSTYLE records refer to their text style by handle, so handle and name are remembered
        // for ReadDimStyle. The reference resolves only if the STYLE record comes earlier in the
        // file.
        if (const Group* h = a.Find(5)) m_styleHandles.emplace_back(std::string(Trim(h->value)), r.m_szName);
        if (r.m_szName[0] != '\0') m_dxf.AddStyle(r);
      } else if (a.type == "DIMSTYLE") {
        ReadDimStyle(a);
      }
    }
  }

  void ReadDimStyle(const Attrs& a) {
    ACAD_DIMSTYLE r;
    PutName(r.m_szName, kAcadNameLength, a, 2);
    r.m_nFlag = a.I(70);
    PutName(r.m_szDimPost, kAcadNameLength, a, 3);
    PutName(r.m_szDimAPost, kAcadNameLength, a, 4);
    PutName(r.m_szDimBlk, kAcadNameLength, a, 5);
    PutName(r.m_szDimBlk1, kAcadNameLength, a, 6);
    PutName(r.m_szDimBlk2, kAcadNameLength, a, 7);
    // Pairs of group code and member, so a further value takes one more entry. Only codes found in
    // the record are stored; the other members keep their constructed values.
    const struct {
      int code;
      float ACAD_DIMSTYLE::*field;
    } floats[] = {
        {40, &ACAD_DIMSTYLE::m_fDimScale}, {41, &ACAD_DIMSTYLE::m_fDimAsz},   {42, &ACAD_DIMSTYLE::m_fDimExo},
        {43, &ACAD_DIMSTYLE::m_fDimDli},   {44, &ACAD_DIMSTYLE::m_fDimExe},   {45, &ACAD_DIMSTYLE::m_fDimRnd},
        {46, &ACAD_DIMSTYLE::m_fDimDle},   {47, &ACAD_DIMSTYLE::m_fDimTp},    {48, &ACAD_DIMSTYLE::m_fDimTm},
        {140, &ACAD_DIMSTYLE::m_fDimTxt},  {141, &ACAD_DIMSTYLE::m_fDimCen},  {142, &ACAD_DIMSTYLE::m_fDimTsz},
        {143, &ACAD_DIMSTYLE::m_fDimAltF}, {144, &ACAD_DIMSTYLE::m_fDimLFac}, {145, &ACAD_DIMSTYLE::m_fDimTvp},
        {146, &ACAD_DIMSTYLE::m_fDimTFac}, {147, &ACAD_DIMSTYLE::m_fDimGap}};
    for (const auto& f : floats)
      if (a.Has(f.code)) r.*f.field = F(a.D(f.code));
    const struct {
      int code;
      int32_t ACAD_DIMSTYLE::*field;
    } ints[] = {
        {71, &ACAD_DIMSTYLE::m_nDimTol},    {72, &ACAD_DIMSTYLE::m_nDimLim},    {73, &ACAD_DIMSTYLE::m_nDimTih},
        {74, &ACAD_DIMSTYLE::m_nDimToh},    {75, &ACAD_DIMSTYLE::m_nDimSe1},    {76, &ACAD_DIMSTYLE::m_nDimSe2},
        {77, &ACAD_DIMSTYLE::m_nDimTad},    {78, &ACAD_DIMSTYLE::m_nDimZin},    {170, &ACAD_DIMSTYLE::m_nDimAlt},
        {171, &ACAD_DIMSTYLE::m_nDimAltD},  {172, &ACAD_DIMSTYLE::m_nDimTofl},  {173, &ACAD_DIMSTYLE::m_nDimSah},
        {174, &ACAD_DIMSTYLE::m_nDimTix},   {175, &ACAD_DIMSTYLE::m_nDimSoxd},  {176, &ACAD_DIMSTYLE::m_nDimClrd},
        {177, &ACAD_DIMSTYLE::m_nDimClre},  {178, &ACAD_DIMSTYLE::m_nDimClrt},  {179, &ACAD_DIMSTYLE::m_nDimADec},
        {270, &ACAD_DIMSTYLE::m_nDimUnit},  {271, &ACAD_DIMSTYLE::m_nDimDec},   {272, &ACAD_DIMSTYLE::m_nDimTDec},
        {273, &ACAD_DIMSTYLE::m_nDimAltU},  {274, &ACAD_DIMSTYLE::m_nDimAltTD}, {275, &ACAD_DIMSTYLE::m_nDimAUnit},
        {280, &ACAD_DIMSTYLE::m_nDimJust},  {281, &ACAD_DIMSTYLE::m_nDimSd1},   {282, &ACAD_DIMSTYLE::m_nDimSd2},
        {283, &ACAD_DIMSTYLE::m_nDimTolJ},  {284, &ACAD_DIMSTYLE::m_nDimTzin},  {285, &ACAD_DIMSTYLE::m_nDimAltZ},
        {286, &ACAD_DIMSTYLE::m_nDimAltTZ}, {287, &ACAD_DIMSTYLE::m_nDimFit},   {288, &ACAD_DIMSTYLE::m_nDimUpt}};
    for (const auto& f : ints)
      if (a.Has(f.code)) r.*f.field = a.I(f.code);
    if (const Group* h = a.Find(340)) {
      const std::string handle(Trim(h->value));
      // Handles are compared as text. Without a match the style name stays as the record was
      // constructed.
      for (const auto& s : m_styleHandles)
        if (s.first == handle) AcadCopyText(r.m_szDimTxSty, kAcadNameLength, s.second.c_str());
    }
    if (r.m_szName[0] != '\0') m_dxf.AddDimStyle(r);
  }

  // ---- blocks
  void ReadBlocks() {
    Group g;
    for (;;) {
      g = m_lex.Need("BLOCKS段内");
      if (g.code != 0) continue;
      const std::string_view v = Trim(g.value);
      if (v == "ENDSEC") return;
      if (v == "EOF") Fail(DxfReadReport::kTruncated, g.line, "BLOCKS段没有结束标记ENDSEC");
      // Anything between blocks is dropped. The ENDBLK of a block does not get here, because
      // ReadEntityList takes it.
      if (v != "BLOCK") {
        Gather(g);
        continue;
      }
      const Attrs a = Gather(g);
      // Held by a unique_ptr while its entities are read, so a failure half way frees the block.
      auto block = std::make_unique<ACAD_BLOCK>();
      PutName(block->m_szName, kAcadNameLength, a, 2);
      block->m_nFlag = a.I(70);
      // The base point is not reduced by the origin: coordinates inside a block are relative, and
      // the insertion point carries the shift.
      block->m_fBaseX = F(a.D(10));
      block->m_fBaseY = F(a.D(20));
      block->m_fBaseZ = F(a.D(30));
      // Upper case and a prefix test, because writers spell these names differently:
      // "*Model_Space" and "*Paper_Space0" both have to match.
      std::string upper = block->m_szName;
      for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (upper.rfind("*MODEL_SPACE", 0) == 0 || upper.rfind("$MODEL_SPACE", 0) == 0) {
        // Model-space entities kept in the model space block belong to the drawing.
        ReadEntityList("ENDBLK", true, [this](ACAD_ENTITY* e) { AddToDrawing(e); });
      } else if (upper.rfind("*PAPER_SPACE", 0) == 0 || upper.rfind("$PAPER_SPACE", 0) == 0) {
        // The entities are still built, so damage in them is found, and then deleted and counted.
        ReadEntityList("ENDBLK", false, [this](ACAD_ENTITY* e) {
          ++m_report.nSkipped;
          ++m_report.skippedByType["(paper space)"];
          delete e;
        });
      } else {
        ACAD_BLOCK* b = block.get();
        ReadEntityList("ENDBLK", false, [b](ACAD_ENTITY* e) { b->AddEntity(e); });
        // The first definition of a name stays; a later one, or a block without a name, is freed
        // at the end of the round. GetBlock is asked before release() so that ownership passes
        // only for a block that will be accepted.
        if (block->m_szName[0] != '\0' && m_dxf.GetBlock(block->m_szName) == nullptr) m_dxf.AddBlock(block.release());
      }
    }
  }

  // ---- entities
  void AddToDrawing(ACAD_ENTITY* e) {
    // AddEntity stamps the drawing's current colour and id, which would wipe out the values just
    // read, so they are saved and put back.
    const int color = e->m_nColor, index = e->m_nGJIndex;
    m_dxf.AddEntity(e);
    e->m_nColor = color;
    e->m_nGJIndex = index;
    ++m_report.nEntities;
  }

  void Skip(const std::string& type) {
    ++m_report.nSkipped;
    ++m_report.skippedByType[type];
  }

  // Reads entities up to the group 0 `end` (whose own groups are dropped). Model-space entities are
  // reduced by the origin.
  template <class Sink>
  void ReadEntityList(const char* end, bool modelSpace, Sink sink) {
    // Shared by the ENTITIES section and by blocks. The sink takes ownership of each entity it is
    // given, which lets one loop serve the drawing, a block and the discarded paper space.
    Group g;
    for (;;) {
      g = m_lex.Need("实体表内");
      if (g.code != 0) Fail(DxfReadReport::kBadFormat, g.line, "此处应为实体的开始");
      const std::string_view v = Trim(g.value);
      if (v == end) {
        Gather(g);
        return;
      }
      // A different end marker means the expected one is missing; going on would read the next
      // block or section as entities.
      if (v == "EOF" || v == "ENDSEC" || v == "ENDBLK")
        Fail(DxfReadReport::kTruncated, g.line, std::string("缺少结束标记") + end);
      Attrs a = Gather(g);
      const double ox = modelSpace ? m_ox : 0.0, oy = modelSpace ? m_oy : 0.0;
      // May take more records from the lexer (the vertices of a POLYLINE, the attributes of an
      // INSERT), so nothing may be peeked or taken between Gather and this call. Null means there
      // is nothing to keep.
      std::unique_ptr<ACAD_ENTITY> e = MakeEntity(a, ox, oy);
      if (e) sink(e.release());
    }
  }

  void ReadHeaderGroups(const Attrs& a, ACAD_ENTITY& e) {
    // The defaults here are those the format gives to a group that is left out: layer "0", line
    // type and colour by layer.
    PutName(e.m_szLayer, kAcadNameLength, a, 8, "0");
    PutName(e.m_szLType, kAcadNameLength, a, 6, "BYLAYER");
    e.m_nColor = a.I(62, kAcadColorByLayer);
    e.m_nInvisible = a.I(60);
    e.m_nPaperSpace = a.I(67);
    e.m_fThickness = F(a.D(39));
  }

  // A world point from groups c, c+10, c+20 of the entity's coordinate system, reduced by the origin.
  void Point(const Attrs& a, int c, const Ocs& ocs, double ox, double oy, float& x, float& y, float& z,
             double zDefault = 0.0) {
    // The order matters. The origin is in world coordinates, so the plane is turned first; the
    // subtraction is done in double because a float near 500000 has steps of about 0.03. With
    // origin 500000, 500123.456 becomes 123.456 and keeps its decimals. z is not reduced.
    double X = a.D(c), Y = a.D(c + 10), Z = a.D(c + 20, zDefault);
    ocs.ToWorld(X, Y, Z);
    x = F(X - ox);
    y = F(Y - oy);
    z = F(Z);
  }

  std::unique_ptr<ACAD_ENTITY> MakeEntity(const Attrs& a, double ox, double oy) {
    // Built from an empty Attrs, so it leaves points unchanged; it serves entities whose points
    // are already in world coordinates.
    const Ocs world(Attrs{});
    const std::string& t = a.type;
    if (t == "POINT") {
      auto e = std::make_unique<ACAD_POINT>();
      ReadHeaderGroups(a, *e);
      Point(a, 10, world, ox, oy, e->m_fX, e->m_fY, e->m_fZ);
      return e;
    }
    if (t == "LINE") {
      auto e = std::make_unique<ACAD_LINE>();
      ReadHeaderGroups(a, *e);
      Point(a, 10, world, ox, oy, e->m_fX1, e->m_fY1, e->m_fZ1);
      Point(a, 11, world, ox, oy, e->m_fX2, e->m_fY2, e->m_fZ2);
      return e;
    }
    if (t == "CIRCLE" || t == "ARC") {
      const Ocs ocs(a);
      float x, y, z;
      Point(a, 10, ocs, ox, oy, x, y, z);
      if (t == "CIRCLE") {
        auto e = std::make_unique<ACAD_CIRCLE>();
        ReadHeaderGroups(a, *e);
        e->m_fX = x;
        e->m_fY = y;
        e->m_fZ = z;
        e->m_fR = F(a.D(40));
        return e;
      }
      auto e = std::make_unique<ACAD_ARC>();
      ReadHeaderGroups(a, *e);
      e->m_fX = x;
      e->m_fY = y;
      e->m_fZ = z;
      e->m_fR = F(a.D(40));
      // Mirroring x turns a counterclockwise arc clockwise, so the ends change places: 0 to 90
      // becomes 180 - 90 = 90 to 180 - 0 = 180.
      const double a0 = a.D(50), a1 = a.D(51);
      // A mirrored plane runs the arc the other way round.
      e->m_fStartAngle = F(ocs.mirrored ? ocs.Angle(a1) : a0);
      e->m_fEndAngle = F(ocs.mirrored ? ocs.Angle(a0) : a1);
      return e;
    }
    if (t == "TEXT") {
      const Ocs ocs(a);
      auto e = std::make_unique<ACAD_TEXT>();
      ReadHeaderGroups(a, *e);
      Point(a, 10, ocs, ox, oy, e->m_fX, e->m_fY, e->m_fZ);
      e->m_fHeight = F(a.D(40, 2.5));
      Put(e->m_szText, kAcadTextLength, Text(a.Find(1)));
      PutName(e->m_szStyle, kAcadNameLength, a, 7, "STANDARD");
      e->m_fRotation = F(ocs.Angle(a.D(50)));
      e->m_fWidthFactor = F(a.D(41, 1.0));
      e->m_fOblique = F(a.D(51));
      e->m_nGenFlags = a.I(71);
      e->m_nHAlign = a.I(72);
      e->m_nVAlign = a.I(73);
      // Read only when present: a default of (0, 0) would otherwise be reduced by the origin and
      // stored as a real alignment point.
      if (a.Has(11)) Point(a, 11, ocs, ox, oy, e->m_fAlignX, e->m_fAlignY, e->m_fAlignZ);
      return e;
    }
    if (t == "SOLID" || t == "3DFACE") {
      // A SOLID lies in its own plane, while a 3DFACE has world coordinates, so any extrusion
      // groups on it are ignored.
      const Ocs ocs(t == "SOLID" ? a : Attrs{});
      float c[12];
      for (int i = 0; i < 4; ++i) {
        // A shape with three corners may leave out the fourth; the third is then repeated, which
        // closes it as a triangle.
        const int code = (i == 3 && !a.Has(13)) ? 12 : 10 + i;
        Point(a, code, ocs, ox, oy, c[3 * i], c[3 * i + 1], c[3 * i + 2]);
      }
      // A generic lambda, because the two records have members of the same names but separate
      // types.
      auto fill = [&](auto& q) {
        ReadHeaderGroups(a, q);
        q.m_fX1 = c[0], q.m_fY1 = c[1], q.m_fZ1 = c[2];
        q.m_fX2 = c[3], q.m_fY2 = c[4], q.m_fZ2 = c[5];
        q.m_fX3 = c[6], q.m_fY3 = c[7], q.m_fZ3 = c[8];
        q.m_fX4 = c[9], q.m_fY4 = c[10], q.m_fZ4 = c[11];
      };
      if (t == "SOLID") {
        auto e = std::make_unique<ACAD_SOLID>();
        fill(*e);
        return e;
      }
      auto e = std::make_unique<ACAD_3DFACE>();
      fill(*e);
      return e;
    }
    if (t == "INSERT") {
      const Ocs ocs(a);
      auto e = std::make_unique<ACAD_INSERT>();
      ReadHeaderGroups(a, *e);
      PutName(e->m_szBlockName, kAcadNameLength, a, 2);
      Point(a, 10, ocs, ox, oy, e->m_fX, e->m_fY, e->m_fZ);
      e->m_fXScale = F(a.D(41, 1.0));
      e->m_fYScale = F(a.D(42, 1.0));
      e->m_fRotation = F(a.D(50));
      // A scale of 2 and a rotation of 30 become -2 and -30: reflecting after a turn equals
      // turning the other way after reflecting.
      if (ocs.mirrored) {
        // Seen from below: turning the other way, with x reflected.
        e->m_fXScale = -e->m_fXScale;
        e->m_fRotation = -e->m_fRotation;
      }
      // The attributes are records of their own after the INSERT and have to be taken here, before
      // the next entity.
      if (a.I(66) != 0) SkipFollowers("ATTRIB");
      return e;
    }
    if (t == "DIMENSION") return MakeDimension(a, ox, oy);
    if (t == "LWPOLYLINE") return MakeLwPolyline(a, ox, oy);
    if (t == "POLYLINE") return MakePolyline(a, ox, oy);
    if (t == "HATCH") return MakeHatch(a, ox, oy);
    if (t == "SEQEND") return nullptr;  // a stray end of a sequence carries nothing
    // Reached by each type without a branch above; the report then shows how many of that name
    // were left out.
    Skip(t);
    return nullptr;
  }

  // Skips the entities that follow an INSERT (its attributes) up to their SEQEND.
  void SkipFollowers(const char* type) {
    Group g;
    // Takes records of the given type and at most one SEQEND after them. If the SEQEND is missing,
    // the next entity is left in place.
    while (m_lex.Peek(g) && g.code == 0 && Trim(g.value) == type) {
      m_lex.Next(g);
      Gather(g);
      Skip(type);
    }
    if (m_lex.Peek(g) && g.code == 0 && Trim(g.value) == "SEQEND") {
      m_lex.Next(g);
      Gather(g);
    }
  }

  // Points are taken as world coordinates. An absent insertion point counts as (0, 0), so with
  // origin (500000, 4000000) it becomes (-500000, -4000000), which moves the block's picture by
  // the same amount as the rest of the drawing.
  std::unique_ptr<ACAD_ENTITY> MakeDimension(const Attrs& a, double ox, double oy) {
    const Ocs world(Attrs{});
    auto e = std::make_unique<ACAD_DIMENSION>();
    ReadHeaderGroups(a, *e);
    PutName(e->m_szBlockName, kAcadNameLength, a, 2);
    PutName(e->m_szDimStyle, kAcadNameLength, a, 3, "STANDARD");
    e->m_nDimType = a.I(70);
    Point(a, 10, world, ox, oy, e->m_fDefX, e->m_fDefY, e->m_fDefZ);
    Point(a, 11, world, ox, oy, e->m_fTextX, e->m_fTextY, e->m_fTextZ);
    // The block holds world coordinates and is inserted at this point, so the origin moves it too.
    Point(a, 12, world, ox, oy, e->m_fInsX, e->m_fInsY, e->m_fInsZ);
    Put(e->m_szText, kAcadNameLength, Text(a.Find(1)));
    Point(a, 13, world, ox, oy, e->m_fDef1X, e->m_fDef1Y, e->m_fDef1Z);
    Point(a, 14, world, ox, oy, e->m_fDef2X, e->m_fDef2Y, e->m_fDef2Z);
    Point(a, 15, world, ox, oy, e->m_fDef3X, e->m_fDef3Y, e->m_fDef3Z);
    Point(a, 16, world, ox, oy, e->m_fDef4X, e->m_fDef4Y, e->m_fDef4Z);
    e->m_fAngle = F(a.D(50));
    e->m_fHorizDir = F(a.D(51));
    e->m_fLeaderLength = F(a.D(40));
    e->m_fTextRotation = F(a.D(53));
    e->m_nAttachment = a.I(71, 5);
    e->m_nLineSpacingStyle = a.I(72, 1);
    e->m_fLineSpacing = F(a.D(41, 1.0));
    return e;
  }

  std::unique_ptr<ACAD_ENTITY> MakeLwPolyline(const Attrs& a, double ox, double oy) {
    const Ocs ocs(a);
    auto e = std::make_unique<ACAD_POLYLINE>();
    ReadHeaderGroups(a, *e);
    const double elevation = a.D(38);
    // The constant width is the starting value for each vertex; groups 40 and 41 of a vertex
    // replace it.
    const double width = a.D(43);
    e->m_nKind = a.I(70) & ACAD_POLYLINE::kClosed;
    struct V {
      double x, y;
      double sw, ew, b;
    };
    std::vector<V> vs;
    // The codes repeat for each vertex, so order decides: a group 10 opens a vertex, and the 20,
    // 40, 41 and 42 after it belong to that one. Such groups before the first 10 are passed over.
    for (const Group& x : a.g) {
      if (x.code == 10) {
        vs.push_back({ToDouble(x), 0.0, width, width, 0.0});
      } else if (!vs.empty()) {
        if (x.code == 20) vs.back().y = ToDouble(x);
        if (x.code == 40) vs.back().sw = ToDouble(x);
        if (x.code == 41) vs.back().ew = ToDouble(x);
        if (x.code == 42) vs.back().b = ToDouble(x);
      }
    }
    // A wrong count points to lost or extra groups, so the read fails instead of storing a changed
    // shape.
    if (a.Has(90) && a.I(90) != static_cast<int32_t>(vs.size()))
      Fail(DxfReadReport::kInconsistent, a.line, "多段线的顶点数与顶点不符");
    for (const V& v : vs) {
      double x = v.x, y = v.y, z = elevation;
      ocs.ToWorld(x, y, z);
      e->m_aVertex.push_back({F(x - ox), F(y - oy), F(z), F(v.sw), F(v.ew), F(ocs.mirrored ? -v.b : v.b), 0});
    }
    // Taken from the first vertex because that one has been through ToWorld: with a mirrored plane
    // an elevation of 5 is stored as -5.
    e->m_fElevation = e->m_aVertex.empty() ? F(elevation) : e->m_aVertex[0].z;
    return e;
  }

  std::unique_ptr<ACAD_ENTITY> MakePolyline(const Attrs& a, double ox, double oy) {
    const int32_t flags = a.I(70);
    // Bits 16 and 64 mark the two mesh forms, bit 8 a 3D polyline. With flags 9, `spatial` is true
    // and the stored kind is 9 & 7 = 1, closed.
    const bool mesh = (flags & (16 | 64)) != 0;
    const bool spatial = (flags & 8) != 0;
    // Vertices of a 3D polyline are in world coordinates, so its extrusion is not applied.
    const Ocs ocs(spatial ? Attrs{} : a);
    const double elevation = a.D(30);
    // Widths for vertices that carry none of their own.
    const double sw0 = a.D(40), ew0 = a.D(41);
    auto e = std::make_unique<ACAD_POLYLINE>();
    ReadHeaderGroups(a, *e);
    e->m_nKind = flags & 7;
    Group g;
    for (;;) {
      // Peeks only, so that a record which is not a vertex stays in the lexer for ReadEntityList.
      if (!m_lex.Peek(g)) Fail(DxfReadReport::kTruncated, m_lex.Line(), "多段线没有结束标记SEQEND");
      if (g.code != 0) Fail(DxfReadReport::kBadFormat, g.line, "此处应为顶点");
      const std::string_view v = Trim(g.value);
      if (v == "SEQEND") {
        m_lex.Next(g);
        Gather(g);
        break;
      }
      if (v != "VERTEX") break;  // a polyline that ends without SEQEND
      m_lex.Next(g);
      const Attrs va = Gather(g);
      // In a flat polyline the height comes from the head record, and a z on the vertex is
      // ignored.
      double x = va.D(10), y = va.D(20), z = spatial ? va.D(30) : elevation;
      ocs.ToWorld(x, y, z);
      const double b = va.D(42);
      e->m_aVertex.push_back(
          {F(x - ox), F(y - oy), F(z), F(va.D(40, sw0)), F(va.D(41, ew0)), F(ocs.mirrored ? -b : b), va.I(70) & 0x1F});
    }
    // Decided only after the loop: the vertices have to be taken in any case, or ReadEntityList
    // would meet them one by one and count each as a skipped entity.
    if (mesh) {
      Skip("POLYLINE (mesh)");
      return nullptr;
    }
    if (spatial)
      e->m_fElevation = 0.0f;
    else
      e->m_fElevation = e->m_aVertex.empty() ? F(elevation) : e->m_aVertex[0].z;
    return e;
  }

  // ---- hatches: the first boundary path becomes the outline; the structure of every path is checked.
  struct Cursor {
    // Walks the groups by position. In a hatch the same code means different things in different
    // places (72 is a bulge flag or an edge type), so Attrs::Find cannot be used.
    const Attrs& a;
    size_t i = 0;
    const Group& Need(int code) {
      // A code other than the expected one means that a count and the data disagree. The line is
      // that of the group found or, past the last group, of the entity.
      if (i >= a.g.size() || a.g[i].code != code)
        Fail(DxfReadReport::kInconsistent, i < a.g.size() ? a.g[i].line : a.line, "填充边界的数据与其计数不符");
      return a.g[i++];
    }
    bool At(int code) const { return i < a.g.size() && a.g[i].code == code; }
    int32_t Count(int code) {
      const int32_t n = ToInt(Need(code));
      // Only negative counts need a test. A count that is too large runs into the failure in Need,
      // since each round of the loops takes at least one group and no memory is reserved from the
      // count.
      if (n < 0) Fail(DxfReadReport::kInconsistent, a.g[i - 1].line, "填充边界的计数为负");
      return n;
    }
  };

  // A point of the outline with the bulge of the segment that leaves it; 0 is a straight one.
  struct Vtx {
    double x, y, b;
  };

  // Bulge is the tangent of a quarter of the arc's angle, negative for clockwise: 90 degrees gives
  // tan(22.5) = 0.414, 180 gives 1.
  static double BulgeOf(double sweepDeg) { return std::tan(sweepDeg * kPi / 180.0 / 4.0); }

  // Takes exactly the groups of one path, in the fixed order of the format, and leaves the cursor
  // at the start of the next. Groups that the outline does not use are still taken, since the
  // position depends on it.
  std::vector<Vtx> ReadPath(Cursor& c) {
    std::vector<Vtx> out;
    const int32_t type = ToInt(c.Need(92));
    // Bit 2 marks a path stored as a polyline; otherwise it is a list of edges, each with its own
    // type.
    if ((type & 2) != 0) {
      const bool bulges = ToInt(c.Need(72)) != 0;
      c.Need(73);
      const int32_t n = c.Count(93);
      for (int32_t k = 0; k < n; ++k) {
        // Braces evaluate their elements from left to right, so x is taken before y; as arguments
        // of an ordinary call the order would be open.
        Vtx v{ToDouble(c.Need(10)), ToDouble(c.Need(20)), 0.0};
        if (bulges) v.b = ToDouble(c.Need(42));
        out.push_back(v);
      }
    } else {
      const int32_t edges = c.Count(93);
      for (int32_t k = 0; k < edges; ++k) {
        const int32_t et = ToInt(c.Need(72));
        if (et == 1) {  // line
          out.push_back({ToDouble(c.Need(10)), ToDouble(c.Need(20)), 0.0});
          // The end point is taken but not stored: the next edge starts there, and the last one
          // ends at the first vertex.
          c.Need(11);
          c.Need(21);
        } else if (et == 2) {  // circular arc
          const double cx = ToDouble(c.Need(10)), cy = ToDouble(c.Need(20)), r = ToDouble(c.Need(40));
          double a0 = ToDouble(c.Need(50)), a1 = ToDouble(c.Need(51));
          const bool ccw = ToInt(c.Need(73)) != 0;
          double sweep;
          if (ccw) {
            // Adding 720 keeps the value positive before fmod: from 350 to 10 gives 10 - 350 + 720
            // = 380, a sweep of 20.
            sweep = std::fmod(a1 - a0 + 720.0, 360.0);
          } else {  // clockwise arcs are stored with their angles mirrored
            a0 = 360.0 - a0;
            a1 = 360.0 - a1;
            // Stored angles 0 and 90 become 360 and 270, and the sweep is -fmod(810, 360) = -90.
            sweep = -std::fmod(a0 - a1 + 720.0, 360.0);
          }
          // Ends that coincide, such as 0 and 360, mean a whole turn, which fmod has reduced to 0.
          if (sweep == 0.0) sweep = ccw ? 360.0 : -360.0;
          out.push_back({cx + r * std::cos(a0 * kPi / 180.0), cy + r * std::sin(a0 * kPi / 180.0), BulgeOf(sweep)});
        } else if (et == 3) {  // elliptic arc: divided into straight pieces
          const double cx = ToDouble(c.Need(10)), cy = ToDouble(c.Need(20));
          // The end of the major axis relative to the centre. The minor axis is this vector turned
          // by 90 degrees and multiplied by the ratio.
          const double mx = ToDouble(c.Need(11)), my = ToDouble(c.Need(21));
          const double ratio = ToDouble(c.Need(40));
          double a0 = ToDouble(c.Need(50)), a1 = ToDouble(c.Need(51));
          const bool ccw = ToInt(c.Need(73)) != 0;
          if (!ccw) {
            a0 = 360.0 - a0;
            a1 = 360.0 - a1;
          }
          double sweep = ccw ? std::fmod(a1 - a0 + 720.0, 360.0) : -std::fmod(a0 - a1 + 720.0, 360.0);
          if (sweep == 0.0) sweep = ccw ? 360.0 : -360.0;
          // Stops before the end of the sweep, as that point is the start of the next edge. A full
          // ellipse gets 16 points, 22.5 degrees apart.
          for (int s = 0; s < kEllipseSegments; ++s) {
            const double t = (a0 + sweep * s / kEllipseSegments) * kPi / 180.0;
            out.push_back({cx + mx * std::cos(t) - my * ratio * std::sin(t),
                           cy + my * std::cos(t) + mx * ratio * std::sin(t), 0.0});
          }
        } else if (et == 4) {  // spline: its control points as a straight outline
          c.Need(94);
          const bool rational = ToInt(c.Need(73)) != 0;
          c.Need(74);
          const int32_t knots = c.Count(95);
          const int32_t controls = c.Count(96);
          // Knots, and below them the weights, do not affect the outline; they are taken only to
          // reach the groups that follow.
          for (int32_t k2 = 0; k2 < knots; ++k2) c.Need(40);
          for (int32_t k2 = 0; k2 < controls; ++k2) {
            out.push_back({ToDouble(c.Need(10)), ToDouble(c.Need(20)), 0.0});
            if (rational) c.Need(42);
          }
          if (c.At(97)) {
            const int32_t fits = c.Count(97);
            for (int32_t k2 = 0; k2 < fits; ++k2) {
              c.Need(11);
              c.Need(21);
            }
            if (c.At(12)) {
              c.Need(12);
              c.Need(22);
            }
            if (c.At(13)) {
              c.Need(13);
              c.Need(23);
            }
          }
        } else {
          Fail(DxfReadReport::kInconsistent, c.a.g[c.i - 1].line, "未知的填充边界类型");
        }
      }
    }
    const int32_t sources = c.Count(97);
    // Handles of the objects the path was made from. The model has no place for them, but the next
    // path starts only after them.
    for (int32_t k = 0; k < sources; ++k) c.Need(330);
    return out;
  }

  std::unique_ptr<ACAD_ENTITY> MakeHatch(const Attrs& a, double ox, double oy) {
    const Ocs ocs(a);
    auto e = std::make_unique<ACAD_HATCH>();
    ReadHeaderGroups(a, *e);
    PutName(e->m_szPattern, kAcadNameLength, a, 2, "SOLID");
    const double elevation = a.D(30);
    // Moves to the number of paths first, because the elevation point before it also uses codes 10
    // and 20. Without a group 91 the hatch is kept with an empty outline.
    Cursor c{a};
    while (c.i < a.g.size() && a.g[c.i].code != 91) ++c.i;
    std::vector<Vtx> outline;
    if (c.i < a.g.size()) {
      const int32_t loops = c.Count(91);
      for (int32_t k = 0; k < loops; ++k) {
        // Later paths are read and dropped, so damage in them still ends the read.
        std::vector<Vtx> path = ReadPath(c);
        if (k == 0) outline.swap(path);
      }
    }
    // Starts behind the boundary data, so groups inside the paths are not mistaken for the
    // pattern's angle and scale.
    for (size_t k = c.i; k < a.g.size(); ++k) {
      if (a.g[k].code == 52) e->m_fPatternAngle = F(ToDouble(a.g[k]));
      if (a.g[k].code == 41) e->m_fPatternScale = F(ToDouble(a.g[k]));
    }
    double z = elevation;
    for (const Vtx& v : outline) {
      double x = v.x, y = v.y;
      // Set anew for each vertex, because ToWorld overwrites it.
      z = elevation;
      ocs.ToWorld(x, y, z);
      e->AddVertex(F(x - ox), F(y - oy), F(ocs.mirrored ? -v.b : v.b));
    }
    // The height is that of the plane's own origin, so it is defined even for an empty outline; an
    // elevation of 5 in a mirrored plane gives -5.
    double x0 = 0.0, y0 = 0.0, z0 = elevation;
    ocs.ToWorld(x0, y0, z0);
    e->m_fElevation = F(z0);
    return e;
  }

  Lexer m_lex;
  TextDecoder m_decoder;
  double m_ox, m_oy;
  DXF& m_dxf;
  DxfReadReport& m_report;
  std::vector<std::pair<std::string, std::string>> m_styleHandles;  // STYLE handle and name
};

}  // namespace

int DXF::Read_Dxf_Buffer(const char* data, size_t size, double dOriginX, double dOriginY, DxfReadReport* report) {
  DxfReadReport local;
  DxfReadReport& r = report != nullptr ? *report : local;
  // Clears what an earlier read left in the caller's report.
  r = DxfReadReport();
  if (data == nullptr) {
    r.nStatus = DxfReadReport::kCannotOpen;
    r.strError = "没有数据";
    return 0;
  }
  // The size is tested first so that memcmp stays inside short data; the - 1 leaves out the
  // terminator of the literal.
  if (size >= sizeof(kBinarySentinel) - 1 && std::memcmp(data, kBinarySentinel, sizeof(kBinarySentinel) - 1) == 0) {
    r.nStatus = DxfReadReport::kBinary;
    r.strError = "不能读取二进制DXF文件，请另存为ASCII格式的DXF文件";
    return 0;
  }
  // Left in place, these bytes would make the first group code unreadable.
  if (size >= 3 && std::memcmp(data, kUtf8Bom, 3) == 0) {  // a byte-order mark some writers put first
    data += 3;
    size -= 3;
  }
  DXF fresh;  // the file goes into a new drawing first, so a failure leaves this one unchanged
  try {
    Reader reader(data, size, dOriginX, dOriginY, fresh, r);
    reader.Run();
  } catch (const ReadError& e) {
    r.nStatus = e.status;
    r.nLine = e.line;
    r.strError.Format("第%d行: %s", e.line, e.message.c_str());
    // The entities counted so far went into the discarded drawing. The version and the other
    // counts stay as they were at the failure.
    r.nEntities = 0;
    return 0;
  } catch (const std::bad_alloc&) {
    // There is no status of its own for a lack of memory; the text tells the two cases apart.
    r.nStatus = DxfReadReport::kBadFormat;
    r.strError = "内存不足";
    r.nEntities = 0;
    return 0;
  }
  // The old content moves into `fresh` and is deleted with it on return, so pointers to this
  // drawing's former entities, records and blocks end here.
  SwapContent(fresh);
  r.nStatus = DxfReadReport::kOk;
  return 1;
}

int DXF::Read_Dxf_File(const char* path, double dOriginX, double dOriginY, DxfReadReport* report) {
  DxfReadReport local;
  DxfReadReport& r = report != nullptr ? *report : local;
  r = DxfReadReport();
  FILE* fp = path != nullptr ? platform::FopenGbk(path, "rb") : nullptr;
  if (fp == nullptr) {
    r.nStatus = DxfReadReport::kCannotOpen;
    r.strError.Format("无法打开文件%s", path != nullptr ? path : "");
    return 0;
  }
  std::string data;
  char buf[1 << 16];
  size_t n;
  bool ok = true;
  try {
    while ((n = std::fread(buf, 1, sizeof(buf), fp)) > 0) data.append(buf, n);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // Has to be asked before fclose, after which fp may no longer be used.
  ok = ok && std::ferror(fp) == 0;
  std::fclose(fp);
  if (!ok) {
    r.nStatus = DxfReadReport::kCannotOpen;
    r.strError.Format("无法读取文件%s", path);
    return 0;
  }
  // The groups are views into `data`, which lives until this call has returned. The report is
  // reset once more there.
  return Read_Dxf_Buffer(data.data(), data.size(), dOriginX, dOriginY, &r);
}
