// The model file ".g3d": the project object's writer and reader, and the file operations of the frame's
// save and read commands.
//
// Lines of the file, in order: version line; project line "%s,%d,%s,%lf,%lf,%lf" (data source without
// password, project number, project name, plan origin x0, y0, z0); layer-code map; strata; "%d,%d" (number
// of surveyed boreholes, count) and the boreholes; "%d,1" and the samples; outline; faults; the settings
// line of 15 fields; the linking rule; the linking edges; the linking triangles. Older files have no
// layer-code map (the 2014 form) or neither map nor version line (the oldest form, whose strata also lack
// their sub-layer parts); the map is then rebuilt from the strata.
//
// The reader never reads into the project itself: it fills a fresh project object, checks that every line
// was there and complete and that every linking index names an existing item, and only then moves the
// content over. A bad file leaves the project as it was.

#include "stratomill/model_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "boreframe/data/record_text.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/encoding.h"
#include "platform/core/input_limits.h"
#include "platform/core/safe_file.h"
#include "platform/core/ui_provider.h"
#include "scenecore/view/progress_wnd.h"
#include "scenecore/view/viewport.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "widgetry/text_reader.h"

namespace stratomill {

const char* const kModelFileCreateFailed = "无法创建文件“%s”（%s），三维模型数据未保存。";
const char* const kModelFileWriteFailed = "写入文件“%s”时出错（%s），三维模型数据未保存，原有文件保持不变。";
const char* const kModelFileDamaged = "三维模型数据文件已损坏或不完整（%s），未读取，当前工程保持不变。";
const char* const kModelFileBadIndex = "三维模型数据文件中%s的序号超出范围，未读取，当前工程保持不变。";
const char* const kModelFileBadLink = "三维模型数据文件中%s重复或与所连的连层三角形不符，未读取，当前工程保持不变。";
const char* const kModelFileBadValue =
    "三维模型数据文件中%s的数值不是有限数或绝对值超过1000000000，未读取，当前工程保持不变。";
const char* const kModelFileUnsavableValue =
    "%s的数值不是有限数或绝对值超过1000000000，三维模型数据未保存，原有文件保持不变。";

}  // namespace stratomill

namespace {

using boreframe::CRecordNumber;

// Steps of the progress windows.
constexpr int kSaveSteps = 15;
constexpr int kReadSteps = 16;

// Parts of the file, as the refusal messages name them.
const char* const kPartVersion = "版本及工程信息";
const char* const kPartCodeMap = "地层编码";
const char* const kPartStrata = "地层";
const char* const kPartBoreholes = "钻孔";
const char* const kPartSamples = "取样";
const char* const kPartOutline = "场地边界";
const char* const kPartFaults = "断层";
const char* const kPartSettings = "参数设置";
const char* const kPartRule = "连层规则";
const char* const kPartEdges = "连层边";
const char* const kPartTriangles = "连层三角形";
const char* const kPartEnd = "文件末尾";

void WriteProjectLine(FILE* fp, const CAppGeoInfo& p) {
  // The source text goes out without any password: a model file is copied and handed around.
  CString source = boreframe::EncodeRecordText(boreframe::StripConnectionSecret(p.m_strSource));
  CString name = boreframe::EncodeRecordText(p.m_strGCMC);
  const CRecordNumber x0(p.m_dX0), y0(p.m_dY0), z0(p.m_dZ0);
  CString fixed;
  fixed.Format(",%d,,%s,%s,%s", p.m_nGCSY, x0.Text(), y0.Text(), z0.Text());
  CString* texts[] = {&source, &name};
  boreframe::FitRecordTexts(fixed.GetLength(), texts, 2);
  std::fprintf(fp, "%s,%d,%s,%s,%s,%s\n", static_cast<const char*>(source), p.m_nGCSY,
               static_cast<const char*>(name), x0.Text(), y0.Text(), z0.Text());
}

void WriteSettingsLine(FILE* fp, const CAppGeoInfo& p) {
  std::fprintf(fp, "%s,%s,%d,%d,%d,%d,%d,%d,%s,%s,%s,%d,%d,%d,%d\n", CRecordNumber(p.m_dOutlineDist).Text(),
               CRecordNumber(p.m_dShuiWeiStep).Text(), p.m_bChaZhi, p.m_nChaZhiDensity, p.m_nChaZhiMethod,
               p.m_bAddTerrain, p.m_bBoolean, p.m_nLinkMethod, CRecordNumber(p.m_dReserve1).Text(),
               CRecordNumber(p.m_dReserve2).Text(), CRecordNumber(p.m_dReserve3).Text(), p.m_nTextureMode,
               p.m_bAutoNormal, p.m_bShuiWei, p.m_bLinked);
}

// Reads the sections of a model file into a fresh project. Every line the file must have is checked: a
// missing line (the file ends early), a framing line with fields missing or not numbers, or a negative
// count stops the reading with the part named.
class CModelFileParser {
 public:
  CModelFileParser(FILE* fp, CAppGeoInfo& into, CKvProgressWnd* progress)
      : m_fp(fp), m_p(into), m_progress(progress) {}

  /// \return "" when the whole file was read, else the part where it failed, or the record ("地层素填土")
  ///         whose own list count was negative or not a number, or a line of which lacks a field
  CString Parse();

 private:
  /// Reads the next line. A line that ran into the end of the stream without its line end was cut short,
  /// unless it is in the last part, where a missing final line end is tolerated.
  bool Line() { return boreframe::ReadRecordLine(m_fp, m_line) && (m_lastPart || !RecordCut()); }
  /// A line "%d" with a count of 0 or more.
  bool Count(int& n) {
    n = -1;
    return Line() && widgetry::CFieldReader(m_line).Int(n).Stored() == 1 && n >= 0;  // "%d\n"
  }
  /// True when an entity record ran into the end of the stream (or a read error): a model file always
  /// goes on after each of them.
  bool RecordCut() const { return std::feof(m_fp) != 0 || std::ferror(m_fp) != 0; }
  void Step() {
    if (m_progress != nullptr) m_progress->StepIt();
  }
  bool ProjectLine(const char* line);
  /// Room to reserve for a list whose record gives `count` items: the count itself, but no more than a
  /// damaged count could make the reader allocate before the file runs out.
  static size_t Reserved(int count) { return static_cast<size_t>(count < kMaxReserved ? count : kMaxReserved); }
  static constexpr int kMaxReserved = 4096;
  /// The same for the project's lists of records (boreholes, linking edges and triangles), which a model
  /// of a hundred thousand prisms fills with tens of thousands: room for their pointers at once instead of
  /// a list copied at every doubling, within a bound that keeps a damaged count's room at half a megabyte.
  static size_t ReservedRecords(int count) {
    return static_cast<size_t>(count < kMaxReservedRecords ? count : kMaxReservedRecords);
  }
  static constexpr int kMaxReservedRecords = 1 << 16;

  FILE* m_fp;
  CAppGeoInfo& m_p;
  CKvProgressWnd* m_progress;
  bool m_lastPart = false;
  char m_line[boreframe::kRecordBufferSize] = {};
};

bool CModelFileParser::ProjectLine(const char* line) {
  boreframe::CRecordTextField source, name;
  if (widgetry::vsscanf(line, "%s,%ld,%s,%g,%g,%g\n", source.Buffer(), &m_p.m_nGCSY, name.Buffer(), &m_p.m_dX0,
                        &m_p.m_dY0, &m_p.m_dZ0) != 6)
    return false;
  source.DecodeInto(m_p.m_strSource);
  name.DecodeInto(m_p.m_strGCMC);
  return true;
}

// The record `name` of the part `part`, as a refusal names it ("钻孔ZK2").
CString Named(const char* part, const CString& name) {
  CString where;
  where.Format("%s%s", part, static_cast<const char*>(name));
  return where;
}

CString CModelFileParser::Parse() {
  // Version line, or the project line of the oldest form. The version texts compare as GBK bytes.
  if (!Line()) return kPartVersion;
  const std::string first(m_line, std::strcspn(m_line, ",\n"));
  const bool current = first == boreframe::kGeoVersionCurrent;
  const bool form2014 = first == boreframe::kGeoVersion2014;
  if (current || form2014) {
    m_p.m_strVersion = first.c_str();
    if (!Line() || !ProjectLine(m_line)) return kPartVersion;
  } else {
    m_p.m_strVersion.Empty();
    if (!ProjectLine(m_line)) return kPartVersion;
  }
  if (current) {
    if (m_p.m_cDCMap.Load_Data(m_fp) == 0 || RecordCut()) return kPartCodeMap;
  }
  Step();

  int n = 0;
  if (!Count(n)) return kPartStrata;
  for (int i = 0; i < n; ++i) {
    CKvGeoDiCeng* s = new CKvGeoDiCeng;
    m_p.m_vecDiCeng.push_back(s);
    const int whole = s->Load_Data(m_fp, m_p.m_strVersion);
    if (RecordCut()) return kPartStrata;
    if (whole == 0) return Named(kPartStrata, s->m_strName);  // a list count below 0, a line cut short
    if (!current) m_p.m_cDCMap.SetAt(s->m_nZCBH, s->m_nYCBH, s->m_nCYCBH);  // no map in the file
  }
  Step();

  if (!Line() || widgetry::vsscanf(m_line, "%d,%d\n", &m_p.m_nZKCount, &n) != 2 || n < 0) return kPartBoreholes;
  m_p.m_vecZuanKong.reserve(ReservedRecords(n));
  for (int i = 0; i < n; ++i) {
    CKvGeoZuanKong* zk = new CKvGeoZuanKong;
    m_p.m_vecZuanKong.push_back(zk);
    const int whole = zk->Load_Data(m_fp);
    if (RecordCut()) return kPartBoreholes;
    if (whole == 0) return Named(kPartBoreholes, zk->m_strName);  // a layer count below 0, a line cut short
  }
  Step();

  int withSamples = 0;
  if (!Line() || widgetry::vsscanf(m_line, "%d,%d\n", &n, &withSamples) < 1 || n < 0) return kPartSamples;
  if (withSamples == 1) {
    for (int i = 0; i < n; ++i) {
      CKvGeoDiCengQuYang* q = new CKvGeoDiCengQuYang;
      m_p.m_vecQuYang.push_back(q);
      if (q->Load_Data(m_fp) == 0 || RecordCut()) return kPartSamples;
    }
  }
  Step();

  m_p.m_cOutline.Clear();
  if (!Count(n)) return kPartOutline;
  for (int i = 0; i < n; ++i) {
    double x = 0.0, y = 0.0, z = 0.0;
    if (!Line() || widgetry::vsscanf(m_line, "%g,%g,%g\n", &x, &y, &z) != 3) return kPartOutline;
    m_p.m_cOutline.AddVertex(CGeoVertex(x, y, z));
  }
  Step();

  if (!Count(n)) return kPartFaults;
  for (int i = 0; i < n; ++i) {
    CKvGeoFault* f = new CKvGeoFault;
    m_p.m_vecFault.push_back(f);
    const int whole = f->Load_Data(m_fp);
    if (RecordCut()) return kPartFaults;
    if (whole == 0) return Named(kPartFaults, f->m_strName);  // a point count below 0, a line cut short
  }
  Step();

  if (!Line() || widgetry::vsscanf(m_line, "%g,%g,%d,%d,%d,%d,%d,%d,%g,%g,%g,%d,%d,%d,%d\n", &m_p.m_dOutlineDist,
                                   &m_p.m_dShuiWeiStep, &m_p.m_bChaZhi, &m_p.m_nChaZhiDensity, &m_p.m_nChaZhiMethod,
                                   &m_p.m_bAddTerrain, &m_p.m_bBoolean, &m_p.m_nLinkMethod, &m_p.m_dReserve1,
                                   &m_p.m_dReserve2, &m_p.m_dReserve3, &m_p.m_nTextureMode, &m_p.m_bAutoNormal,
                                   &m_p.m_bShuiWei, &m_p.m_bLinked) != 15)
    return kPartSettings;
  Step();

  if (m_p.m_cLianCengRule.Load_Data(m_fp) == 0 || RecordCut()) return kPartRule;
  Step();
  Step();

  if (!Count(n)) return kPartEdges;
  m_p.m_vecEdgeZK.reserve(ReservedRecords(n));
  for (int i = 0; i < n; ++i) {
    tagGeoEdgeZK* e = new tagGeoEdgeZK;
    m_p.m_vecEdgeZK.push_back(e);
    int m = 0;
    // "%d,%d,%d\n"
    if (!Line() || widgetry::CFieldReader(m_line).Int(e->nZK[0]).Int(e->nZK[1]).Int(m).Stored() != 3 || m < 0)
      return kPartEdges;
    e->vecTri.reserve(Reserved(m));
    for (int k = 0; k < m; ++k) {
      int t = -1;
      if (!Line() || widgetry::CFieldReader(m_line).Int(t).Stored() != 1) return kPartEdges;  // "%d\n"
      e->vecTri.push_back(t);
    }
  }
  Step();

  m_lastPart = true;
  if (!Count(n)) return kPartTriangles;
  m_p.m_vecTriZK.reserve(ReservedRecords(n));
  for (int i = 0; i < n; ++i) {
    tagGeoTriZK* t = new tagGeoTriZK;
    m_p.m_vecTriZK.push_back(t);
    int m = 0;
    // "%d,%d,%d,%d\n"
    if (!Line() || widgetry::CFieldReader(m_line).Int(t->nZK[0]).Int(t->nZK[1]).Int(t->nZK[2]).Int(m).Stored() != 4 ||
        m < 0)
      return kPartTriangles;
    t->vecPrism.reserve(Reserved(m));
    for (int k = 0; k < m; ++k) {
      int stratum = -1, prism = -1;
      // "%d,%d\n"
      if (!Line() || widgetry::CFieldReader(m_line).Int(stratum).Int(prism).Stored() != 2) return kPartTriangles;
      t->vecPrism.emplace_back(stratum, prism);
    }
  }
  Step();

  // Nothing but blank lines may follow: more records mean a count was damaged and the sections above
  // were read out of step.
  while (Line()) {
    if (m_line[std::strspn(m_line, " \t\n")] != '\0') return kPartEnd;
  }
  if (std::ferror(m_fp) != 0) return kPartEnd;
  return CString();
}

bool InRange(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// The linking records are used later as list positions (section panels, the section editor, model
// building): every borehole, triangle, stratum and prism index must name an item of the file.
// \return null when all do, else the part holding the first that does not
const char* CheckLinkIndices(const CAppGeoInfo& p) {
  const size_t nZK = p.m_vecZuanKong.size();
  const size_t nTri = p.m_vecTriZK.size();
  for (const tagGeoEdgeZK* e : p.m_vecEdgeZK) {
    if (!InRange(e->nZK[0], nZK) || !InRange(e->nZK[1], nZK)) return kPartEdges;
    for (int t : e->vecTri)
      if (!InRange(t, nTri)) return kPartEdges;
  }
  for (const tagGeoTriZK* t : p.m_vecTriZK) {
    for (int k = 0; k < 3; ++k)
      if (!InRange(t->nZK[k], nZK)) return kPartTriangles;
    for (const auto& pair : t->vecPrism) {
      if (!InRange(pair.first, p.m_vecDiCeng.size())) return kPartTriangles;
      if (!InRange(pair.second, p.m_vecDiCeng[static_cast<size_t>(pair.first)]->m_vecPrism.size()))
        return kPartTriangles;
    }
  }
  return nullptr;
}

// The linking records as linking makes them: each edge joins two boreholes, no two edges the same two (in
// either order); an edge names a linking triangle at most once and only triangles that have it as a side;
// a triangle lists each (stratum, prism) pair at most once. The section model makes a panel per edge and
// pair of the edge's first triangle; held to this, its panels are at most three per pair line of the file,
// where repeated records (a thousand edges naming one triangle of a thousand pairs) would make a million
// from a small file.
// \return "" when they are, else the first record that is not ("连层边第3条")
CString CheckLinkRecords(const CAppGeoInfo& p) {
  CString where;
  std::unordered_set<uint64_t> edges;
  edges.reserve(p.m_vecEdgeZK.size());
  std::vector<int> seen;
  for (size_t i = 0; i < p.m_vecEdgeZK.size(); ++i) {
    const tagGeoEdgeZK* e = p.m_vecEdgeZK[i];
    const uint32_t a = static_cast<uint32_t>(std::min(e->nZK[0], e->nZK[1]));
    const uint32_t b = static_cast<uint32_t>(std::max(e->nZK[0], e->nZK[1]));
    bool sound = a != b && edges.insert(uint64_t{a} << 32 | b).second;
    seen.assign(e->vecTri.begin(), e->vecTri.end());
    std::sort(seen.begin(), seen.end());
    sound = sound && std::adjacent_find(seen.begin(), seen.end()) == seen.end();
    for (int t : e->vecTri) {
      const int* zk = p.m_vecTriZK[static_cast<size_t>(t)]->nZK;
      for (int end : e->nZK) sound = sound && (zk[0] == end || zk[1] == end || zk[2] == end);
    }
    if (!sound) {
      where.Format("%s第%d条", kPartEdges, static_cast<int>(i + 1));
      return where;
    }
  }
  std::vector<std::pair<int, int>> pairs;
  for (size_t i = 0; i < p.m_vecTriZK.size(); ++i) {
    pairs.assign(p.m_vecTriZK[i]->vecPrism.begin(), p.m_vecTriZK[i]->vecPrism.end());
    std::sort(pairs.begin(), pairs.end());
    if (std::adjacent_find(pairs.begin(), pairs.end()) != pairs.end()) {
      where.Format("%s第%d个", kPartTriangles, static_cast<int>(i + 1));
      return where;
    }
  }
  return where;
}

// True for a number within the bound all readers of outside files share (platform::IsInputValue), in one
// comparison that NaN and both infinities fail: a model file holds hundreds of thousands of numbers.
inline bool Usable(double v) { return std::fabs(v) <= platform::kMaxInputValue; }

bool UsableValues(const CKvGeoDiCengValue& values) {
  bool usable = true;
  for (double v : values.m_dValue) usable &= Usable(v);
  return usable;
}

bool UsableAttitude(const CKvGeoAttitude& a) {
  return Usable(a.m_dValue) && Usable(a.m_dDipDirection) && Usable(a.m_dDipAngle);
}

bool UsablePrisms(const std::vector<CKvGeoPrism*>& prisms) {
  bool usable = true;
  for (const CKvGeoPrism* prism : prisms) {
    for (int i = 0; i < 3; ++i) {
      usable &= Usable(prism->m_dValue[i]);
      for (double c : prism->m_dCorner[i]) usable &= Usable(c);
    }
  }
  return usable;
}

bool UsableBody(const std::vector<tagGeoTri*>& body) {
  bool usable = true;
  for (const tagGeoTri* t : body) {
    for (int i = 0; i < 3; ++i) usable &= Usable(t->x[i]) & Usable(t->y[i]) & Usable(t->z[i]) & Usable(t->v[i]);
  }
  return usable;
}

bool UsableStratum(const CKvGeoDiCeng& s) {
  bool usable = UsableValues(s.m_cValue);
  for (float c : s.m_fColor) usable &= Usable(static_cast<double>(c));
  return usable && UsablePrisms(s.m_vecPrism) && UsableBody(s.m_vecDCBody) && UsablePrisms(s.m_vecSubPrism) &&
         UsableBody(s.m_vecSubDCBody) && UsablePrisms(s.m_vecInSubPrism) && UsableBody(s.m_vecInSubDCBody);
}

bool UsableBorehole(const CKvGeoZuanKong& zk) {
  bool usable = Usable(zk.m_dX) && Usable(zk.m_dY) && Usable(zk.m_dLevel) && Usable(zk.m_dDepth) &&
                Usable(zk.m_dWaterLevel) && Usable(zk.m_dYeHua);
  for (const CKvGeoZuanKongDC* dc : zk.m_vecDC) {
    usable = usable && Usable(dc->m_dTop) && Usable(dc->m_dBottom) && Usable(dc->m_dRadius) &&
             UsableAttitude(dc->m_cAttitude) && UsableValues(dc->m_cValue);
  }
  return usable;
}

// A number of a settings record with the name a refusal gives it. The whole numbers are held exactly.
struct NamedNumber {
  NamedNumber(const char* n, double v) : name(n), value(v) {}
  NamedNumber(const char* n, int v) : name(n), value(v) {}
  const char* name;
  double value;
};

// "参数设置（曲面插值密度）": the record and, inside it, the first number that is not usable; "" when all are.
CString FirstUnusable(const char* part, const NamedNumber* numbers, size_t count) {
  CString where;
  for (size_t i = 0; i < count; ++i) {
    if (!Usable(numbers[i].value)) {
      where.Format("%s（%s）", part, numbers[i].name);
      break;
    }
  }
  return where;
}

// The settings line's fields in their order, under the labels the options dialogs show them with (names
// of their own for the fields no dialog shows).
CString UnusableSetting(const CAppGeoInfo& p) {
  const NamedNumber fields[] = {
      {"轮廓搜索角度", p.m_dOutlineDist},
      {"水位面网格间距", p.m_dShuiWeiStep},
      {"是否进行曲面插值处理", p.m_bChaZhi},
      {"曲面插值密度", p.m_nChaZhiDensity},
      {"曲面插值方法", p.m_nChaZhiMethod},
      {"叠加地形", p.m_bAddTerrain},
      {"地层布尔运算", p.m_bBoolean},
      {"连层方法", p.m_nLinkMethod},
      {"保留参数1", p.m_dReserve1},
      {"保留参数2", p.m_dReserve2},
      {"保留参数3", p.m_dReserve3},
      {"纹理显示方式", p.m_nTextureMode},
      {"自动计算面法线", p.m_bAutoNormal},
      {"生成水位面", p.m_bShuiWei},
      {"连层标志", p.m_bLinked},
  };
  return FirstUnusable(kPartSettings, fields, sizeof fields / sizeof fields[0]);
}

// The linking rule's fields in their order, under the labels of the linking rule dialog (names of their
// own for the pinch-out picture and the maximum dip, which it shows as no row).
CString UnusableRule(const CKvGeoAutoLianCengRule& r) {
  const NamedNumber fields[] = {
      {"尖灭方式", r.m_nPinchMode},
      {"尖灭点距离比", r.m_dPinchRatio},
      {"尖灭角度允许最小值(度)", r.m_dMinAngle},
      {"顶部亚层处理", r.m_bFollowTop},
      {"底部亚层处理", r.m_bFollowBottom},
      {"地形条件", r.m_nTerrainType},
      {"最大倾角", r.m_dMaxDip},
  };
  return FirstUnusable(kPartRule, fields, sizeof fields / sizeof fields[0]);
}

// Every number the file gives must be one the model can hold: finite and within the bound all readers of
// outside files share. A NaN or an infinity would otherwise reach the model building as coordinates that
// compare false with everything, or as plan cells and extents no integer or float holds. The save holds
// the project to the same rule before it writes, so that no file it writes is one this reader refuses.
// \return "" when all are, else the record holding the first that is not ("钻孔ZK2", "场地边界第3点",
// "参数设置（曲面插值密度）")
CString CheckValues(const CAppGeoInfo& p) {
  CString where;
  if (!Usable(p.m_dX0) || !Usable(p.m_dY0) || !Usable(p.m_dZ0)) return kPartVersion;
  for (const CKvGeoDiCeng* s : p.m_vecDiCeng) {
    if (!UsableStratum(*s)) {
      where.Format("%s%s", kPartStrata, static_cast<const char*>(s->m_strName));
      return where;
    }
  }
  for (const CKvGeoZuanKong* zk : p.m_vecZuanKong) {
    if (!UsableBorehole(*zk)) {
      where.Format("%s%s", kPartBoreholes, static_cast<const char*>(zk->m_strName));
      return where;
    }
  }
  for (size_t i = 0; i < p.m_vecQuYang.size(); ++i) {
    const CKvGeoDiCengQuYang* q = p.m_vecQuYang[i];
    if (!Usable(q->m_dX) || !Usable(q->m_dY) || !Usable(q->m_dZ) || !UsableValues(q->m_cValue)) {
      where.Format("第%d个%s", static_cast<int>(i + 1), kPartSamples);
      return where;
    }
  }
  for (int i = 0; i < p.m_cOutline.GetVertexCount(); ++i) {
    const CGeoVertex& v = p.m_cOutline.GetVertex(i);
    if (!Usable(v.x) || !Usable(v.y) || !Usable(v.z)) {
      where.Format("%s第%d点", kPartOutline, i + 1);
      return where;
    }
  }
  for (const CKvGeoFault* f : p.m_vecFault) {
    for (const CKvGeoJLD* j : f->m_vecJLD) {
      if (!Usable(j->m_dX) || !Usable(j->m_dY) || !Usable(j->m_dTop) || !Usable(j->m_dBottom) ||
          !UsableAttitude(j->m_cAttitude)) {
        where.Format("%s%s", kPartFaults, static_cast<const char*>(f->m_strName));
        return where;
      }
    }
  }
  where = UnusableSetting(p);
  if (!where.IsEmpty()) return where;
  return UnusableRule(p.m_cLianCengRule);
}

// The model file ReadModelFile is reading (GBK path), named in a refusal; null while a bare stream is read.
const char* g_readingModelFile = nullptr;

void Refuse(const char* format, const char* part) {
  CString text;
  text.Format(format, part);
  if (g_readingModelFile != nullptr) {
    CString file;
    file.Format("\n文件：%s", g_readingModelFile);
    text += file;
  }
  AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}

}  // namespace

int CAppGeoInfo::Save_Data(FILE* fp) {
  if (fp == nullptr) return 0;
  platform::CNumericLocaleGuard numeric;
  CKvProgressWnd* progress = new CKvProgressWnd;
  progress->Begin(kSaveSteps, m_pFrame);
  progress->SetText("正在保存数据...");

  std::fprintf(fp, "%s\n", boreframe::kGeoVersionCurrent);
  WriteProjectLine(fp, *this);
  m_cDCMap.Save_Data(fp);
  progress->StepIt();

  std::fprintf(fp, "%d\n", static_cast<int>(m_vecDiCeng.size()));
  for (const CKvGeoDiCeng* s : m_vecDiCeng) s->Save_Data(fp);
  progress->StepIt();

  std::fprintf(fp, "%d,%d\n", m_nZKCount, static_cast<int>(m_vecZuanKong.size()));
  for (const CKvGeoZuanKong* zk : m_vecZuanKong) zk->Save_Data(fp);
  progress->StepIt();

  std::fprintf(fp, "%d,1\n", static_cast<int>(m_vecQuYang.size()));
  for (const CKvGeoDiCengQuYang* q : m_vecQuYang) q->Save_Data(fp);
  progress->StepIt();

  std::fprintf(fp, "%d\n", m_cOutline.GetVertexCount());
  for (const CGeoVertex& v : m_cOutline.GetVertices())
    std::fprintf(fp, "%s,%s,%s\n", CRecordNumber(v.x).Text(), CRecordNumber(v.y).Text(), CRecordNumber(v.z).Text());
  progress->StepIt();

  std::fprintf(fp, "%d\n", static_cast<int>(m_vecFault.size()));
  for (const CKvGeoFault* f : m_vecFault) f->Save_Data(fp);
  progress->StepIt();

  WriteSettingsLine(fp, *this);
  progress->StepIt();

  m_cLianCengRule.Save_Data(fp);
  progress->StepIt();
  progress->StepIt();

  std::fprintf(fp, "%d\n", static_cast<int>(m_vecEdgeZK.size()));
  for (const tagGeoEdgeZK* e : m_vecEdgeZK) {
    std::fprintf(fp, "%d,%d,%d\n", e->nZK[0], e->nZK[1], static_cast<int>(e->vecTri.size()));
    for (int t : e->vecTri) std::fprintf(fp, "%d\n", t);
  }
  progress->StepIt();

  std::fprintf(fp, "%d\n", static_cast<int>(m_vecTriZK.size()));
  for (const tagGeoTriZK* t : m_vecTriZK) {
    std::fprintf(fp, "%d,%d,%d,%d\n", t->nZK[0], t->nZK[1], t->nZK[2], static_cast<int>(t->vecPrism.size()));
    for (const auto& pair : t->vecPrism) std::fprintf(fp, "%d,%d\n", pair.first, pair.second);
  }
  progress->StepIt();
  progress->End();
  return 1;
}

int CAppGeoInfo::Load_Data(FILE* fp) { return ReadContent(fp, {}); }

int CAppGeoInfo::ReadContent(FILE* fp, const std::function<void()>& withNewContent) {
  if (fp == nullptr) return 0;
  platform::CNumericLocaleGuard numeric;
  // The window closes however the read ends.
  std::unique_ptr<CKvProgressWnd> progress(new CKvProgressWnd);
  progress->Begin(kReadSteps, m_pFrame);
  progress->SetText("正在读取数据...");

  // Everything is read into a fresh project, and the models made from it are made there too: a refused
  // file, or a read stopped by an exception (memory running short), never touches this one.
  CAppGeoInfo read;
  read.m_pFrame = m_pFrame;
  // The stream stays locked for the whole parse: the line reader then re-enters the lock it holds rather
  // than taking it afresh for each of the file's lines.
  flockfile(fp);
  CString damaged;
  try {
    damaged = CModelFileParser(fp, read, progress.get()).Parse();
  } catch (...) {
    funlockfile(fp);
    throw;
  }
  funlockfile(fp);
  const char* badIndex = damaged.IsEmpty() ? CheckLinkIndices(read) : nullptr;
  const CString badLink = damaged.IsEmpty() && badIndex == nullptr ? CheckLinkRecords(read) : CString();
  const CString badValue =
      damaged.IsEmpty() && badIndex == nullptr && badLink.IsEmpty() ? CheckValues(read) : CString();
  if (!damaged.IsEmpty() || badIndex != nullptr || !badLink.IsEmpty() || !badValue.IsEmpty()) {
    progress.reset();
    if (!damaged.IsEmpty()) {
      Refuse(stratomill::kModelFileDamaged, damaged);
    } else if (badIndex != nullptr) {
      Refuse(stratomill::kModelFileBadIndex, badIndex);
    } else if (!badLink.IsEmpty()) {
      Refuse(stratomill::kModelFileBadLink, badLink);
    } else {
      Refuse(stratomill::kModelFileBadValue, badValue);
    }
    return 0;
  }
  progress->StepIt();

  // The survey-borehole model of the boreholes read, its columns laid out in the colours of the strata read
  // (this project's strata are still the old ones); the exchange below points them at this project.
  read.m_pZuanKongData = read.MakeZuanKongModel(read.m_vecZuanKong).release();
  read.m_pZuanKongData->CalExtent();
  progress->StepIt();
  // The linking-section model is made from the records read when it is first needed.
  read.m_bPouMianAsked = true;

  // The file's content and its models move over in one exchange that cannot fail; the old content, with
  // every model made from it, goes with `read` once the read is over. The terrain points go (the terrain
  // model stays), as does the current linking triangle.
  SwapContent(read);
  progress.release()->End();
  if (withNewContent) {
    try {
      withNewContent();
    } catch (...) {
      SwapContent(read);
      throw;
    }
  }
  return 1;
}

namespace stratomill {

namespace {

void ReportSave(const char* format, const CString& path, int error) {
  CString text;
  text.Format(format, static_cast<const char*>(path), static_cast<const char*>(platform::SaveErrorReason(error)));
  AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}

}  // namespace

bool IsModelFileValue(double value) { return Usable(value); }

CString ModelFileBadValue(const CAppGeoInfo& project) { return CheckValues(project); }

int SaveModelFile(CAppGeoInfo& project, const CString& path) {
  // A number the reader would refuse is refused before anything is written: the earlier file stays, and
  // no file is made that the program could not read again.
  const CString bad = CheckValues(project);
  if (!bad.IsEmpty()) {
    CString text;
    text.Format(kModelFileUnsavableValue, static_cast<const char*>(bad));
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
    return 0;
  }
  // Written beside the target and renamed over it when whole (a link is followed, the old file's
  // permissions carry over): a failed save keeps an earlier file.
  platform::SafeFileWriter out;
  if (!out.Open(path)) {
    ReportSave(kModelFileCreateFailed, path, out.Error());
    return 0;
  }
  project.Save_Data(out.Stream());
  if (!out.Commit()) {
    ReportSave(kModelFileWriteFailed, path, out.Error());
    return 0;
  }
  return 1;
}

int ReadModelFile(CAppGeoInfo& project, const CString& path, const std::function<void()>& withNewContent) {
  FILE* fp = platform::FopenGbk(path, "r");
  if (fp == nullptr) return 0;  // passed over without a message, as every command does
  // The stream is closed, and the file forgotten, however the read ends.
  struct Reading {
    FILE* fp;
    ~Reading() {
      g_readingModelFile = nullptr;
      std::fclose(fp);
    }
  } reading{fp};
  // A model file runs to tens of megabytes: read it in larger blocks than the default, with fewer calls
  // into the system. The buffer outlives the stream (declared before the guard that closes it).
  constexpr size_t kReadBlock = 64 * 1024;
  std::unique_ptr<char[]> block(new char[kReadBlock]);
  std::setvbuf(fp, block.get(), _IOFBF, kReadBlock);
  g_readingModelFile = path.Str().c_str();
  return project.ReadContent(fp, withNewContent);
}

}  // namespace stratomill
