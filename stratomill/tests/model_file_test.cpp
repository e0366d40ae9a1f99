// The model file ".g3d": the text of a fresh project, the framing of a populated one, round trips (the
// linked example project included), the 2014 and oldest forms, the samples flag, refused files (truncated in
// each part, damaged lines, indices out of range, numbers beyond the input bound) that leave the project as
// it was, values the dialogs set at their limits saved and read back, and saves that fail, with the system's
// reason, or refuse a number the read would refuse, without harming the file already there.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "boreframe/data/record_text.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/model3d/zuankong3d.h"
#include "boreframe/tests/geo_fixtures.h"
#include "platform/core/encoding.h"
#include "platform/core/safe_file.h"
#include "platform/core/ui_provider.h"
#include "scenecore/tests/component_fixtures.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "stratomill/model_file.h"
#include "stratomill/stratomill_view.h"

#ifdef EXAMPLE_SURVEY_DB
#include "stratomill/tests/project_fixtures.h"
#endif

namespace {

namespace fs = std::filesystem;
using geotest::Lines;
using geotest::TextStream;
using geotest::WriteText;

std::string Saved(CAppGeoInfo& p) {
  return WriteText([&](FILE* f) { EXPECT_EQ(p.Save_Data(f), 1); });
}

int Load(CAppGeoInfo& p, const std::string& text) {
  TextStream in(text);
  return p.Load_Data(in.get());
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void PutFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Parts of the file, in order.
enum Part { kVersion, kProject, kMap, kStrata, kBoreholes, kSamples, kOutline, kFaults, kSettings, kRule, kEdges,
            kTriangles, kPartCount };

/// A small linked project with every part of the file in use: texts with ',', '%', ';' and GBK, a password
/// in the data source, three boreholes of which two were surveyed, samples, an outline, a fault, settings
/// and rule away from their defaults, one linking triangle with its edges and prism pairs.
void Populate(CAppGeoInfo& p) {
  p.m_strSource = "Driver={SQLite3};Database=/data/勘察,2024.sqlite;Pwd=secret;";
  p.m_nGCSY = 7;
  p.m_strGCMC = "名称,含%号";
  p.m_dX0 = 1000.5;
  p.m_dY0 = 2000.25;
  p.m_dZ0 = 3.0;
  CKvGeoDiCeng* top = geotest::Stratum(1, -1, -1, "素填土");
  top->m_strDescription = ";灰色,松散\r\n含碎石";
  CKvGeoDiCeng* lens = geotest::Stratum(2, 1, -1, "粉质黏土");
  p.m_vecDiCeng = {top, lens};
  for (int i = 0; i < 2; ++i) {
    CKvGeoDiCeng* s = p.m_vecDiCeng[static_cast<size_t>(i)];
    p.m_cDCMap.SetAt(s->m_nZCBH, s->m_nYCBH, s->m_nCYCBH);
    CKvGeoPrism* prism = new CKvGeoPrism;
    prism->m_nDiCengIndex = i;
    s->AddPrism(prism, 0, 1, 2);
  }
  p.m_vecZuanKong = {geotest::Borehole("ZK1", -10.0, -5.0, 12.5, {{0, 10.0}, {1, 6.5}}),
                     geotest::Borehole("ZK2", 10.0, -5.0, 12.0, {{0, 9.0}}),
                     geotest::Borehole("推测孔,1", 0.0, 8.0, 11.0, {{0, 8.5}, {1, 7.0}})};
  p.m_nZKCount = 2;
  for (int i = 0; i < 2; ++i) {
    CKvGeoDiCengQuYang* q = new CKvGeoDiCengQuYang;
    q->m_dX = i;
    q->m_dY = -i;
    q->m_dZ = 9.5 - i;
    q->m_cValue.m_dValue[3] = 21.5 + i;
    p.m_vecQuYang.push_back(q);
  }
  for (const CGeoVertex& v : {CGeoVertex(-10.0, -5.0, 12.5), CGeoVertex(10.0, -5.0, 12.0), CGeoVertex(0.0, 8.0, 11.0)})
    p.m_cOutline.AddVertex(v);
  CKvGeoFault* fault = new CKvGeoFault;
  fault->m_strName = "F1,北";
  for (int i = 0; i < 2; ++i) {
    CKvGeoJLD* point = new CKvGeoJLD;
    point->m_dX = i * 3.0;
    point->m_dTop = 10.0;
    point->m_dBottom = -20.0;
    fault->m_vecJLD.push_back(point);
  }
  p.m_vecFault.push_back(fault);
  p.m_dOutlineDist = 7.5;
  p.m_dShuiWeiStep = 2.0;
  p.m_bChaZhi = 1;
  p.m_nChaZhiDensity = 250;
  p.m_nChaZhiMethod = 2;
  p.m_bAddTerrain = 1;
  p.m_bBoolean = 0;
  p.m_nLinkMethod = 1;
  p.m_dReserve1 = 1.5;
  p.m_dReserve2 = 2.5;
  p.m_dReserve3 = 3.5;
  p.m_nTextureMode = 2;
  p.m_bAutoNormal = 1;
  p.m_bShuiWei = 1;
  p.m_bLinked = 1;
  p.m_cLianCengRule.m_nPinchMode = 3;
  p.m_cLianCengRule.m_dPinchRatio = 0.75;
  tagGeoTriZK* tri = new tagGeoTriZK(0, 1, 2);
  tri->vecPrism = {{0, 0}, {1, 0}};
  p.m_vecTriZK.push_back(tri);
  for (int k = 0; k < 3; ++k) {
    tagGeoEdgeZK* e = new tagGeoEdgeZK(k, (k + 1) % 3);
    e->vecTri.push_back(0);
    p.m_vecEdgeZK.push_back(e);
  }
}

/// The parts of the populated project's file, each built here from the entity records.
std::vector<std::string> PartsOf(CAppGeoInfo& p) {
  std::vector<std::string> part(kPartCount);
  part[kVersion] = "StratomillData1.1\n";
  part[kProject] = "Driver={SQLite3};Database=/data/勘察%2C2024.sqlite;,7,名称%2C含%25号,1000.500000,2000.250000,3.000000\n";
  part[kMap] = WriteText([&](FILE* f) { p.m_cDCMap.Save_Data(f); });
  part[kStrata] = "2\n";
  for (CKvGeoDiCeng* s : p.m_vecDiCeng) part[kStrata] += WriteText([&](FILE* f) { s->Save_Data(f); });
  part[kBoreholes] = "2,3\n";
  for (CKvGeoZuanKong* zk : p.m_vecZuanKong) part[kBoreholes] += WriteText([&](FILE* f) { zk->Save_Data(f); });
  part[kSamples] = "2,1\n";
  for (CKvGeoDiCengQuYang* q : p.m_vecQuYang) part[kSamples] += WriteText([&](FILE* f) { q->Save_Data(f); });
  part[kOutline] = "3\n-10.000000,-5.000000,12.500000\n10.000000,-5.000000,12.000000\n0.000000,8.000000,11.000000\n";
  part[kFaults] = "1\n" + WriteText([&](FILE* f) { p.m_vecFault[0]->Save_Data(f); });
  part[kSettings] = "7.500000,2.000000,1,250,2,1,0,1,1.500000,2.500000,3.500000,2,1,1,1\n";
  part[kRule] = WriteText([&](FILE* f) { p.m_cLianCengRule.Save_Data(f); });
  part[kEdges] = "3\n0,1,1\n0\n1,2,1\n0\n2,0,1\n0\n";
  part[kTriangles] = "1\n0,1,2,2\n0,0\n1,0\n";
  return part;
}

bool Shown(const std::vector<CString>& texts, const char* text) {
  return std::find(texts.begin(), texts.end(), CString(text)) != texts.end();
}

std::string Join(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& s : parts) text += s;
  return text;
}

/// The text without its last `n` lines.
std::string DropLastLines(const std::string& text, int n) {
  size_t end = text.size();
  for (int i = 0; i < n; ++i) end = text.rfind('\n', end - 2) + 1;
  return text.substr(0, end);
}

class ModelFile : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&ui);
    dir = fs::path(::testing::TempDir()) / ("model_file_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    platform::SetUiProvider(nullptr);
    fs::remove_all(dir);
  }
  /// The texts of the message boxes shown so far.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : ui.Boxes()) out.emplace_back(static_cast<const char*>(b.text));
    return out;
  }
  static std::string Message(const char* format, const char* part) {
    CString text;
    text.Format(format, part);
    return static_cast<const char*>(text);
  }

  platform::CScriptedUi ui;
  fs::path dir;
};

TEST_F(ModelFile, FreshProjectText) {
  CAppGeoInfo p;
  EXPECT_EQ(Saved(p),
            "StratomillData1.1\n"
            ",-1,,0.000000,0.000000,0.000000\n"
            "0\n0\n0\n"                      // layer-code map: three empty levels
            "0\n"                            // strata
            "0,0\n"                          // surveyed boreholes, boreholes
            "0,1\n"                          // samples
            "0\n"                            // outline
            "0\n"                            // faults
            "5.000000,5.000000,0,100,0,0,1,0,100.000000,3.000000,100.000000,0,0,0,0\n"
            "2,0.500000,5.000000,1,1,1,45.000000\n"
            "0\n"                            // edges
            "0\n");                          // triangles
  EXPECT_EQ(p.Save_Data(nullptr), 0);
  EXPECT_EQ(p.Load_Data(nullptr), 0);
}

TEST_F(ModelFile, WriterFramingAndRoundTrip) {
  CAppGeoInfo p;
  Populate(p);
  const std::string text = Saved(p);
  // Every part in order; the password never reaches the file; ',', '%', ';' and line breaks are escaped.
  EXPECT_EQ(text, Join(PartsOf(p)));
  EXPECT_EQ(text.find("secret"), std::string::npos);
  EXPECT_TRUE(Shown(ui.ProgressTexts(), "正在保存数据..."));

  // Read into a project that holds older content: faults, a layer code, terrain points, a model tree.
  CAppGeoInfo q;
  q.m_vecFault.push_back(new CKvGeoFault);
  q.m_cDCMap.SetCode(CDCMap::LEVEL_MAIN, 9, "⑨");
  q.m_vecTerrain.push_back(new CDPoint(1, 2, 3));
  tagGeoModelNode* node = new tagGeoModelNode;
  node->m_pData = new CStratomillData;
  node->m_itNode = q.m_ModelTree.insert(nullptr, node);
  q.m_pCurModelNode = node;
  // The view port shows the built model, which the read frees.
  CMainFrame frame;
  fixtures::CountingViewPort port;
  frame.m_pActiveViewPort = &port;
  q.m_pFrame = &frame;
  port.m_pDataBase = node->m_pData;

  ui.ClearRecords();
  ASSERT_EQ(Load(q, text), 1);
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_TRUE(Shown(ui.ProgressTexts(), "正在读取数据..."));
  EXPECT_EQ(q.m_strVersion, CString("StratomillData1.1"));
  EXPECT_EQ(q.m_nZKCount, 2);
  ASSERT_EQ(q.m_vecFault.size(), 1u);  // the old fault is gone, not kept beside the file's
  geotest::ExpectSameFault(*p.m_vecFault[0], *q.m_vecFault[0]);
  CString code;
  EXPECT_FALSE(q.m_cDCMap.LookupText(CDCMap::LEVEL_MAIN, 9, code));
  EXPECT_TRUE(q.m_vecTerrain.empty());
  EXPECT_TRUE(q.m_ModelTree.empty());
  EXPECT_EQ(q.m_pCurModelNode, nullptr);
  EXPECT_EQ(port.m_pDataBase, nullptr);  // the freed model is no longer shown
  EXPECT_EQ(q.m_strSource, CString("Driver={SQLite3};Database=/data/勘察,2024.sqlite;"));
  EXPECT_EQ(q.m_strGCMC, p.m_strGCMC);
  EXPECT_EQ(q.m_vecDiCeng[0]->m_strDescription, p.m_vecDiCeng[0]->m_strDescription);
  EXPECT_EQ(q.m_vecZuanKong[2]->m_strName, CString("推测孔,1"));
  // The origin belongs to the project; the view port follows it.
  EXPECT_EQ(q.m_dX0, 1000.5);
  EXPECT_EQ(q.m_dY0, 2000.25);
  EXPECT_EQ(q.m_dZ0, 3.0);
  EXPECT_EQ(port.m_dCoorOrigin[0], 1000.5);
  EXPECT_EQ(port.m_dCoorOrigin[1], 2000.25);
  EXPECT_EQ(port.m_dCoorOrigin[2], 3.0);
  ASSERT_NE(q.m_pZuanKongData, nullptr);
  EXPECT_EQ(q.m_pZuanKongData->m_pFrame, &frame);
  // Everything else: the project read writes the same file again.
  EXPECT_EQ(Saved(q), text);
  // Reading it once more replaces rather than adds; a copy made on Windows (CR LF) reads the same.
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ASSERT_EQ(Load(q, crlf), 1);
  EXPECT_EQ(q.m_vecFault.size(), 1u);
  EXPECT_EQ(Saved(q), text);
}

TEST_F(ModelFile, OlderFormsRebuildTheMap) {
  CAppGeoInfo p;
  Populate(p);
  const std::string current = Saved(p);
  std::vector<std::string> parts = PartsOf(p);
  parts[kMap].clear();
  // The 2014 form: its own version line, no map. Its text is GBK, compared byte for byte.
  std::vector<std::string> form2014 = parts;
  form2014[kVersion] = "Kelvo三维地质软件数据保存2014年04月10日版\n";
  ASSERT_EQ(form2014[kVersion], std::string(boreframe::kGeoVersion2014) + "\n");
  // The oldest form: no version line, strata without their four sub-layer lists (all empty here).
  std::vector<std::string> oldest = parts;
  oldest[kVersion].clear();
  oldest[kStrata] = "2\n";
  for (CKvGeoDiCeng* s : p.m_vecDiCeng) oldest[kStrata] += DropLastLines(WriteText([&](FILE* f) { s->Save_Data(f); }), 4);

  struct Case {
    const char* name;
    std::string text;
    const char* version;
  } cases[] = {{"2014", Join(form2014), boreframe::kGeoVersion2014}, {"oldest", Join(oldest), ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAppGeoInfo q;
    q.m_cDCMap.SetCode(CDCMap::LEVEL_SUB, 5, "五");  // emptied before the map is rebuilt
    ASSERT_EQ(Load(q, c.text), 1);
    EXPECT_EQ(q.m_strVersion, CString(c.version));
    for (const CKvGeoDiCeng* s : q.m_vecDiCeng) {
      CString text;
      EXPECT_TRUE(q.m_cDCMap.LookupText(CDCMap::LEVEL_MAIN, s->m_nZCBH, text));
      EXPECT_EQ(text, CString(std::to_string(s->m_nZCBH).c_str()));
    }
    EXPECT_EQ(Saved(q), current);  // the map rebuilt is the identity map the project had
  }
}

TEST_F(ModelFile, SamplesFlagOtherThanOne) {
  CAppGeoInfo p;
  Populate(p);
  std::vector<std::string> parts = PartsOf(p);
  parts[kSamples] = "2,0\n";  // no sample records follow
  CAppGeoInfo q;
  ASSERT_EQ(Load(q, Join(parts)), 1);
  EXPECT_TRUE(q.m_vecQuYang.empty());
  EXPECT_EQ(q.m_cOutline.GetVertexCount(), 3);
  EXPECT_EQ(q.m_vecFault.size(), 1u);
  EXPECT_EQ(q.m_vecTriZK.size(), 1u);
}

// A refused file leaves the project exactly as it was, and says which part failed.
class RefusedFile : public ModelFile {
 protected:
  void ExpectRefused(const std::string& text, const char* format, const char* part) {
    ui.ClearRecords();
    EXPECT_EQ(Load(project, text), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Message(format, part)});
    EXPECT_EQ(Saved(project), before);
    EXPECT_EQ(project.m_ModelTree.size(), 1u);
    EXPECT_EQ(project.m_vecTerrain.size(), 1u);
  }
  /// The save refuses what the read refuses, before writing: the message names the value and the
  /// earlier file stays as it was, with nothing left beside it.
  void ExpectSaveRefused(CAppGeoInfo& bad, const char* named) {
    const fs::path target = dir / "kept.g3d";
    PutFile(target, "old\n");
    ui.ClearRecords();
    EXPECT_EQ(stratomill::SaveModelFile(bad, platform::PathFromNative(target.c_str())), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Message(stratomill::kModelFileUnsavableValue, named)});
    EXPECT_EQ(stratomill::ModelFileBadValue(bad), CString(named));
    EXPECT_EQ(FileText(target), "old\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }
  /// A project at the bound is saved and read back as it was.
  void ExpectSavedAndRead(CAppGeoInfo& atBound) {
    const CString path = platform::PathFromNative((dir / "kept.g3d").c_str());
    ASSERT_EQ(stratomill::SaveModelFile(atBound, path), 1);
    CAppGeoInfo read;
    ASSERT_EQ(stratomill::ReadModelFile(read, path), 1);
    EXPECT_EQ(Saved(read), Saved(atBound));
  }
  void SetUp() override {
    ModelFile::SetUp();
    Populate(project);
    tagGeoModelNode* node = new tagGeoModelNode;
    node->m_pData = new CStratomillData;
    node->m_itNode = project.m_ModelTree.insert(nullptr, node);
    project.m_vecTerrain.push_back(new CDPoint(1, 2, 3));
    before = Saved(project);
    parts = PartsOf(project);
  }
  CAppGeoInfo project;
  std::string before;
  std::vector<std::string> parts;
};

TEST_F(RefusedFile, TruncatedInEachPart) {
  struct Case {
    Part part;
    const char* named;
  } cases[] = {{kVersion, "版本及工程信息"}, {kProject, "版本及工程信息"}, {kMap, "地层编码"},
               {kStrata, "地层"}, {kBoreholes, "钻孔"}, {kSamples, "取样"}, {kOutline, "场地边界"},
               {kFaults, "断层"}, {kSettings, "参数设置"}, {kRule, "连层规则"}, {kEdges, "连层边"},
               {kTriangles, "连层三角形"}};
  for (const Case& c : cases) {
    const std::string head = Join(std::vector<std::string>(parts.begin(), parts.begin() + c.part));
    const std::string& own = parts[c.part];
    // The file ends after the part's first line when it has several, else before it; and in the middle
    // of the part's last line.
    const size_t firstEnd = own.find('\n') + 1;
    const std::string atLine = head + (firstEnd < own.size() ? own.substr(0, firstEnd) : "");
    const std::string inLine = head + own.substr(0, own.size() - 3);
    for (const std::string& text : {atLine, inLine}) {
      SCOPED_TRACE(std::string(c.named) + " cut after " + std::to_string(text.size()) + " bytes");
      ExpectRefused(text, stratomill::kModelFileDamaged, c.named);
    }
  }
}

TEST_F(RefusedFile, DamagedLines) {
  struct Case {
    Part part;
    std::string text;
    const char* named;
  } cases[] = {
      {kVersion, "不是模型文件\n", "版本及工程信息"},
      {kStrata, "x\n", "地层"},
      {kStrata, "-1\n", "地层"},
      {kBoreholes, "3\n", "钻孔"},
      {kSettings, "7.5,2,1,250,2,1,0,1,1.5,2.5,3.5,2,1,1\n", "参数设置"},
      {kEdges, "1\n0,1\n", "连层边"},
      {kTriangles, "1\n0,1,2,1\n0\n", "连层三角形"},
      // A count too small: the rest of the file is read out of step and cannot end where it should.
      {kTriangles, "0\n0,1,2,2\n0,0\n1,0\n", "文件末尾"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> damaged = parts;
    if (c.part == kVersion) damaged[kProject].clear();
    damaged[c.part] = c.text;
    ExpectRefused(Join(damaged), stratomill::kModelFileDamaged, c.named);
  }
  // A prism count far beyond the file (the reader makes room by it): the prisms run into the end of the
  // file.
  std::vector<std::string> damaged = parts;
  const size_t count = damaged[kStrata].find("\n1\n0,0,1,2,");
  ASSERT_NE(count, std::string::npos);
  damaged[kStrata].replace(count + 1, 1, "2000000000");
  ExpectRefused(Join(damaged), stratomill::kModelFileDamaged, "地层");
}

// Every kind of record line cut after each of its fields (a line of one field left empty): the fields it
// lacks are not taken at their defaults; the file is refused, naming the record, and the project stays as
// it was.
TEST_F(RefusedFile, RecordLinesCutAfterEachFieldNameTheRecord) {
  tagGeoTri* body = new tagGeoTri;  // a body triangle, so that the file holds its line
  body->x[1] = 1.0, body->y[2] = 1.0, body->nMark = 2;
  project.m_vecDiCeng[0]->m_vecDCBody.push_back(body);
  before = Saved(project);
  parts = PartsOf(project);
  struct Case {
    Part part;
    size_t line;    ///< its index among the part's lines
    size_t fields;  ///< how many fields it has whole
    const char* record;
    const char* named;
  } cases[] = {
      {kMap, 1, 2, "layer code", "地层编码"},
      {kStrata, 1, 13, "stratum numbers and colour", "地层素填土"},
      {kStrata, 2, 5, "stratum texture", "地层素填土"},
      {kStrata, 3, 3, "stratum name, age and genesis", "地层素填土"},
      {kStrata, 5, 1, "stratum value, first", "地层素填土"},
      {kStrata, 24, 1, "stratum value, last", "地层素填土"},
      {kStrata, 26, 8, "prism", "地层素填土"},
      {kStrata, 27, 4, "prism corner, first", "地层素填土"},
      {kStrata, 29, 4, "prism corner, last", "地层素填土"},
      {kStrata, 31, 13, "body triangle", "地层素填土"},
      {kBoreholes, 1, 10, "borehole", "钻孔ZK1"},
      {kBoreholes, 2, 5, "layer", "钻孔ZK1"},
      {kBoreholes, 3, 3, "layer attitude", "钻孔ZK1"},
      {kBoreholes, 4, 1, "layer value", "钻孔ZK1"},
      {kSamples, 1, 3, "sample", "取样"},
      {kSamples, 2, 1, "sample value", "取样"},
      {kFaults, 1, 2, "fault", "断层F1,北"},
      {kFaults, 2, 5, "fault point", "断层F1,北"},
      {kFaults, 3, 3, "fault point attitude", "断层F1,北"},
      {kRule, 0, 7, "linking rule", "连层规则"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = Lines(parts[c.part]);
    ASSERT_LT(c.line, lines.size()) << c.record;
    const std::string& whole = lines[c.line];
    ASSERT_EQ(static_cast<size_t>(std::count(whole.begin(), whole.end(), ',')) + 1, c.fields) << c.record << ": " << whole;
    // Kept: the first k fields, for every k short of all of them (none, for a line of one field).
    size_t end = c.fields == 1 ? 0 : whole.find(',');
    for (size_t kept = c.fields == 1 ? 0 : 1; kept < c.fields; ++kept, end = whole.find(',', end + 1)) {
      std::vector<std::string> cut = lines;
      cut[c.line] = whole.substr(0, end);
      std::string text;
      for (const std::string& l : cut) text += l + "\n";
      std::vector<std::string> damaged = parts;
      damaged[c.part] = text;
      SCOPED_TRACE(std::string(c.record) + " cut to \"" + cut[c.line] + "\"");
      ExpectRefused(Join(damaged), stratomill::kModelFileDamaged, c.named);
    }
  }
  // The whole file is read.
  CAppGeoInfo read;
  EXPECT_EQ(Load(read, Join(parts)), 1);
  EXPECT_EQ(Saved(read), before);
}

TEST_F(RefusedFile, IndicesOutOfRange) {
  struct Case {
    Part part;
    const char* text;
    const char* named;
  } cases[] = {
      {kEdges, "1\n0,3,1\n0\n", "连层边"},          // borehole 3 of 3
      {kEdges, "1\n0,1,1\n1\n", "连层边"},          // triangle 1 of 1
      {kTriangles, "1\n-1,1,2,0\n", "连层三角形"},  // borehole -1
      {kTriangles, "1\n0,1,2,1\n2,0\n", "连层三角形"},  // stratum 2 of 2
      {kTriangles, "1\n0,1,2,1\n1,1\n", "连层三角形"},  // prism 1 of the stratum's 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> bad = parts;
    bad[c.part] = c.text;
    ExpectRefused(Join(bad), stratomill::kModelFileBadIndex, c.named);
  }
}

// Linking records as linking never makes them: an edge repeated (in either order), a triangle named twice
// by an edge, an edge naming a triangle that does not have it as a side, a prism pair listed twice by a
// triangle. The section model would make a panel for each repeat.
TEST_F(RefusedFile, LinkingRecordsThatRepeatOrDoNotMatch) {
  struct Case {
    const char* edges;
    const char* triangles;
    const char* named;
  } cases[] = {
      {"4\n0,1,1\n0\n1,2,1\n0\n2,0,1\n0\n1,0,1\n0\n", nullptr, "连层边第4条"},
      {"3\n0,1,1\n0\n1,2,1\n0\n0,1,1\n0\n", nullptr, "连层边第3条"},
      {"4\n0,1,1\n0\n1,2,1\n0\n2,0,1\n0\n2,2,1\n0\n", nullptr, "连层边第4条"},
      {"3\n0,1,2\n0\n0\n1,2,1\n0\n2,0,1\n0\n", nullptr, "连层边第1条"},
      {"3\n0,1,1\n0\n1,2,1\n1\n2,0,1\n0\n", "2\n0,1,2,2\n0,0\n1,0\n0,1,1,0\n", "连层边第2条"},
      {nullptr, "1\n0,1,2,3\n0,0\n1,0\n0,0\n", "连层三角形第1个"},
      {nullptr, "2\n0,1,2,2\n0,0\n1,0\n0,1,2,2\n1,0\n1,0\n", "连层三角形第2个"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    std::vector<std::string> bad = parts;
    if (c.edges != nullptr) bad[kEdges] = c.edges;
    if (c.triangles != nullptr) bad[kTriangles] = c.triangles;
    ExpectRefused(Join(bad), stratomill::kModelFileBadLink, c.named);
  }
  // At the size of a hostile file: twenty thousand edges naming the one triangle, which lists one pair
  // 65,536 times (edges times pairs would be 1.3e9 panels).
  std::vector<std::string> huge = parts;
  huge[kEdges] = "20000\n";
  for (int i = 0; i < 20000; ++i) huge[kEdges] += "0,1,1\n0\n";
  huge[kTriangles] = "1\n0,1,2,65536\n";
  for (int i = 0; i < 65536; ++i) huge[kTriangles] += "0,0\n";
  ExpectRefused(Join(huge), stratomill::kModelFileBadLink, "连层边第2条");
  huge[kEdges] = parts[kEdges];
  ExpectRefused(Join(huge), stratomill::kModelFileBadLink, "连层三角形第1个");
  // Two triangles listing the same pair, and an edge with both its triangles, are what linking makes.
  std::vector<std::string> good = parts;
  good[kEdges] = "3\n0,1,2\n0\n1\n1,2,1\n0\n2,0,1\n0\n";
  good[kTriangles] = "2\n0,1,2,2\n0,0\n1,0\n1,0,2,1\n0,0\n";
  CAppGeoInfo read;
  EXPECT_EQ(Load(read, Join(good)), 1);
}

/// The text with the `field`th comma-separated field (from 0) of the first line starting with `line`
/// replaced by `value`.
std::string WithField(std::string text, const std::string& line, int field, const std::string& value) {
  size_t at = text.find("\n" + line) + 1;
  EXPECT_NE(at, 0u) << line;
  for (int i = 0; i < field; ++i) at = text.find(',', at) + 1;
  const size_t end = text.find_first_of(",\n", at);
  return text.replace(at, end - at, value);
}

// Whole numbers are read at full width: a count beyond 32 bits, or below 0, is never taken for a small one.
// A count below 0 refuses the record holding it; one beyond the records present runs into the end of the
// file. A setting beyond 32 bits is beyond the input bound.
TEST_F(RefusedFile, CountsBelowZeroOrBeyondTheRecordsName) {
  const std::string stratum = WriteText([&](FILE* f) { project.m_vecDiCeng[0]->Save_Data(f); });
  const std::string rest = Join(parts).substr(Join(std::vector<std::string>(parts.begin(), parts.begin() + kStrata + 1)).size());
  const std::string head = Join(std::vector<std::string>(parts.begin(), parts.begin() + kStrata));
  // The first stratum's lists: its last six count lines are main body, sub prisms, sub body, in-sub prisms,
  // in-sub body (all 0); its prism count "1" is before its one prism's four lines.
  auto withStratumLine = [&](int fromEnd, const std::string& value) {
    std::vector<std::string> lines = Lines(stratum);
    lines[lines.size() - static_cast<size_t>(fromEnd)] = value;
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    std::string strata = parts[kStrata];
    strata.replace(strata.find(stratum), stratum.size(), text);
    return head + strata + rest;
  };
  struct Case {
    std::string text;
    const char* format;
    const char* named;
  } cases[] = {
      {withStratumLine(5, "-1"), stratomill::kModelFileDamaged, "地层素填土"},
      {withStratumLine(2, "-2147483648"), stratomill::kModelFileDamaged, "地层素填土"},
      {withStratumLine(5, "2147483648"), stratomill::kModelFileDamaged, "地层"},
      {withStratumLine(5, "9223372036854775808"), stratomill::kModelFileDamaged, "地层"},
      {withStratumLine(10, "4294967297"), stratomill::kModelFileDamaged, "地层"},
      {WithField(Join(parts), "ZK2,", 4, "-1"), stratomill::kModelFileDamaged, "钻孔ZK2"},
      {WithField(Join(parts), "F1%2C北,", 1, "-2"), stratomill::kModelFileDamaged, "断层F1,北"},
      {Join(std::vector<std::string>(parts.begin(), parts.begin() + kMap)) + "-1\n" +
           parts[kMap].substr(parts[kMap].find('\n') + 1) + Join(std::vector<std::string>(parts.begin() + kStrata, parts.end())),
       stratomill::kModelFileDamaged, "地层编码"},
      {WithField(Join(parts), "7.500000,", 3, "4294967297"), stratomill::kModelFileBadValue, "参数设置（曲面插值密度）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    ExpectRefused(c.text, c.format, c.named);
  }
}

// Every number of the file is held to the input bound: a NaN, an infinity or a number beyond 1e9 in any
// family of fields refuses the file, naming the record that holds it (and the field, in the settings line
// and the rule). The save holds a project to the same rule: it refuses such a project before writing.
TEST_F(RefusedFile, NumbersBeyondTheBound) {
  struct Case {
    const char* field;
    const char* named;
    std::function<void(CAppGeoInfo&, double)> set;
  };
  const auto top = [](CAppGeoInfo& p) { return p.m_vecDiCeng[0]; };
  const Case cases[] = {
      {"prism corner", "地层素填土", [&](CAppGeoInfo& p, double v) { top(p)->m_vecPrism[0]->m_dCorner[1][2] = v; }},
      {"prism value", "地层素填土", [&](CAppGeoInfo& p, double v) { top(p)->m_vecPrism[0]->m_dValue[2] = v; }},
      {"sub-layer prism", "地层粉质黏土",
       [](CAppGeoInfo& p, double v) {
         CKvGeoPrism* prism = new CKvGeoPrism;
         prism->m_dCorner[2][0] = v;
         p.m_vecDiCeng[1]->AddSubPrism(prism, 0, 1, 2);
       }},
      {"body triangle", "地层素填土",
       [&](CAppGeoInfo& p, double v) {
         tagGeoTri* t = new tagGeoTri;
         t->z[1] = v;
         top(p)->m_vecDCBody.push_back(t);
       }},
      {"body triangle value", "地层粉质黏土",
       [](CAppGeoInfo& p, double v) {
         tagGeoTri* t = new tagGeoTri;
         t->v[2] = v;
         p.m_vecDiCeng[1]->m_vecInSubDCBody.push_back(t);
       }},
      {"stratum values", "地层素填土", [&](CAppGeoInfo& p, double v) { top(p)->m_cValue.m_dValue[7] = v; }},
      {"outline distance", "参数设置（轮廓搜索角度）", [](CAppGeoInfo& p, double v) { p.m_dOutlineDist = v; }},
      {"water step", "参数设置（水位面网格间距）", [](CAppGeoInfo& p, double v) { p.m_dShuiWeiStep = v; }},
      {"reserved setting", "参数设置（保留参数3）", [](CAppGeoInfo& p, double v) { p.m_dReserve3 = v; }},
      {"linking rule", "连层规则（最大倾角）", [](CAppGeoInfo& p, double v) { p.m_cLianCengRule.m_dMaxDip = v; }},
      {"layer radius", "钻孔ZK1", [](CAppGeoInfo& p, double v) { p.m_vecZuanKong[0]->m_vecDC[0]->m_dRadius = v; }},
      {"layer attitude", "钻孔ZK2",
       [](CAppGeoInfo& p, double v) { p.m_vecZuanKong[1]->m_vecDC[0]->m_cAttitude.m_dDipAngle = v; }},
      {"layer values", "钻孔推测孔,1",
       [](CAppGeoInfo& p, double v) { p.m_vecZuanKong[2]->m_vecDC[1]->m_cValue.m_dValue[19] = v; }},
      {"liquefaction index", "钻孔ZK2", [](CAppGeoInfo& p, double v) { p.m_vecZuanKong[1]->m_dYeHua = v; }},
      {"sample values", "第2个取样", [](CAppGeoInfo& p, double v) { p.m_vecQuYang[1]->m_cValue.m_dValue[0] = v; }},
      {"fault attitude", "断层F1,北",
       [](CAppGeoInfo& p, double v) { p.m_vecFault[0]->m_vecJLD[1]->m_cAttitude.m_dDipDirection = v; }},
  };
  const double inf = std::numeric_limits<double>::infinity();
  for (const Case& c : cases) {
    for (double v : {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1e300, -1.5e9}) {
      SCOPED_TRACE(std::string(c.field) + " = " + std::to_string(v));
      CAppGeoInfo bad;
      Populate(bad);
      c.set(bad, v);
      ExpectRefused(Saved(bad), stratomill::kModelFileBadValue, c.named);
      ExpectSaveRefused(bad, c.named);
    }
    // The bound itself is a number the file may hold.
    SCOPED_TRACE(c.field);
    CAppGeoInfo atBound;
    Populate(atBound);
    c.set(atBound, -1e9);
    CAppGeoInfo read;
    EXPECT_EQ(Load(read, Saved(atBound)), 1);
    EXPECT_EQ(Saved(read), Saved(atBound));
    ExpectSavedAndRead(atBound);
  }
  // Whole numbers of the settings line and the rule: an interpolation density of 2e9 is refused too.
  const std::function<void(CAppGeoInfo&, int)> whole[] = {
      [](CAppGeoInfo& p, int v) { p.m_nChaZhiDensity = v; },
      [](CAppGeoInfo& p, int v) { p.m_nTextureMode = v; },
      [](CAppGeoInfo& p, int v) { p.m_cLianCengRule.m_nPinchMode = v; },
  };
  const char* wholeNamed[] = {"参数设置（曲面插值密度）", "参数设置（纹理显示方式）", "连层规则（尖灭方式）"};
  for (int i = 0; i < 3; ++i) {
    for (int v : {2000000000, -2000000000}) {
      SCOPED_TRACE(std::to_string(i) + ": " + std::to_string(v));
      CAppGeoInfo bad;
      Populate(bad);
      whole[i](bad, v);
      ExpectRefused(Saved(bad), stratomill::kModelFileBadValue, wholeNamed[i]);
      ExpectSaveRefused(bad, wholeNamed[i]);
    }
    CAppGeoInfo atBound;
    Populate(atBound);
    whole[i](atBound, 1000000000);
    ExpectSavedAndRead(atBound);
  }
}

// Every value the options dialogs and the display scales can set, at the limits they take, is saved and
// read back as it was; a diameter scale whose radius the file could not keep reaches no column.
TEST_F(ModelFile, ValuesTheDialogsSetAtTheirLimitsAreSavedAndReadBack) {
  struct Limit {
    const char* what;
    std::function<void(CAppGeoInfo&)> set;
    std::function<double(const CAppGeoInfo&)> get;
  };
  const auto radius = [](const CAppGeoInfo& p) { return p.m_vecZuanKong[0]->m_vecDC[0]->m_dRadius; };
  const auto diameterScale = [](double scale) {
    return [scale](CAppGeoInfo& p) {
      p.FormZuanKongModel();
      EXPECT_GT(CStratomillView::ApplyBoreholeDiameterScale(p.m_pZuanKongData, scale), 0);
    };
  };
  const auto rule = [](const CAppGeoInfo& p) -> const CKvGeoAutoLianCengRule& { return p.m_cLianCengRule; };
  const Limit limits[] = {
      {"density 1", [](CAppGeoInfo& p) { p.m_nChaZhiDensity = 1; },
       [](const CAppGeoInfo& p) { return p.m_nChaZhiDensity; }},
      {"density 10000", [](CAppGeoInfo& p) { p.m_nChaZhiDensity = CKvGeoInfoBase::kMaxChaZhiDensity; },
       [](const CAppGeoInfo& p) { return p.m_nChaZhiDensity; }},
      {"first method", [](CAppGeoInfo& p) { p.m_nChaZhiMethod = 0; },
       [](const CAppGeoInfo& p) { return p.m_nChaZhiMethod; }},
      {"switches off", [](CAppGeoInfo& p) { p.m_bChaZhi = p.m_bAddTerrain = p.m_bShuiWei = p.m_bAutoNormal = 0; },
       [](const CAppGeoInfo& p) { return p.m_bChaZhi + p.m_bAddTerrain + p.m_bShuiWei + p.m_bAutoNormal; }},
      {"no texture mode chosen", [](CAppGeoInfo& p) { p.m_nTextureMode = -1; },
       [](const CAppGeoInfo& p) { return p.m_nTextureMode; }},
      {"first pinch picture", [](CAppGeoInfo& p) { p.m_cLianCengRule.m_nPinchMode = 0; },
       [&](const CAppGeoInfo& p) { return rule(p).m_nPinchMode; }},
      {"ratio 0", [](CAppGeoInfo& p) { p.m_cLianCengRule.m_dPinchRatio = 0.0f; },
       [&](const CAppGeoInfo& p) { return rule(p).m_dPinchRatio; }},
      {"ratio 1", [](CAppGeoInfo& p) { p.m_cLianCengRule.m_dPinchRatio = 1.0f; },
       [&](const CAppGeoInfo& p) { return rule(p).m_dPinchRatio; }},
      {"angle 0", [](CAppGeoInfo& p) { p.m_cLianCengRule.m_dMinAngle = 0.0f; },
       [&](const CAppGeoInfo& p) { return rule(p).m_dMinAngle; }},
      {"angle 90", [](CAppGeoInfo& p) { p.m_cLianCengRule.m_dMinAngle = 90.0f; },
       [&](const CAppGeoInfo& p) { return rule(p).m_dMinAngle; }},
      {"sub-layers wedge out, mountain area",
       [](CAppGeoInfo& p) {
         p.m_cLianCengRule.m_bFollowTop = p.m_cLianCengRule.m_bFollowBottom = p.m_cLianCengRule.m_nTerrainType = 0;
       },
       [&](const CAppGeoInfo& p) { return rule(p).m_bFollowTop + rule(p).m_bFollowBottom + rule(p).m_nTerrainType; }},
      {"diameter scale 0.0001", diameterScale(0.0001), radius},
      {"diameter scale 10000", diameterScale(10000.0), radius},
  };
  const CString path = platform::PathFromNative((dir / "limits.g3d").c_str());
  for (const Limit& l : limits) {
    SCOPED_TRACE(l.what);
    CAppGeoInfo p;
    Populate(p);
    l.set(p);
    ASSERT_EQ(stratomill::SaveModelFile(p, path), 1);
    CAppGeoInfo q;
    ASSERT_EQ(stratomill::ReadModelFile(q, path), 1);
    EXPECT_DOUBLE_EQ(l.get(q), l.get(p));
    EXPECT_EQ(Saved(q), Saved(p));
  }
  EXPECT_TRUE(ui.Boxes().empty());

  // Beyond the file's bound a diameter scale is no radius for any column.
  CAppGeoInfo p;
  Populate(p);
  p.FormZuanKongModel();
  const std::string before = Saved(p);
  for (double scale : {1.25e9 + 1e3, 2.5e9, -2.5e9, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(scale);
    EXPECT_EQ(CStratomillView::ApplyBoreholeDiameterScale(p.m_pZuanKongData, scale), 0);
    EXPECT_EQ(Saved(p), before);
  }
}

TEST_F(ModelFile, FilesSavedAsideAndRead) {
  CAppGeoInfo p;
  Populate(p);
  const CString path = platform::PathFromNative(dir.c_str()) + "/工程 1.g3d";  // GBK inside, UTF-8 on disk
  const fs::path target = platform::PathToNative(path);
  PutFile(target, "old\n");
  ::chmod(target.c_str(), 0640);
  ASSERT_EQ(stratomill::SaveModelFile(p, path), 1);
  EXPECT_EQ(FileText(target), Saved(p));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // nothing left aside

  // Through a link the file it names is replaced; the link stays.
  const fs::path link = dir / "link.g3d";
  fs::create_symlink(target, link);
  p.m_nGCSY = 8;
  ASSERT_EQ(stratomill::SaveModelFile(p, platform::PathFromNative(link.c_str())), 1);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(FileText(target), Saved(p));

  CAppGeoInfo q;
  ASSERT_EQ(stratomill::ReadModelFile(q, path), 1);
  EXPECT_EQ(q.m_nGCSY, 8);
  // A file that cannot be opened is passed over in silence.
  EXPECT_EQ(stratomill::ReadModelFile(q, platform::PathFromNative((dir / "missing.g3d").c_str())), 0);
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(q.m_nGCSY, 8);
}

// A file saved while the columns were drawn at another diameter scale keeps their radii. Reading it leaves the
// process's diameter scale alone: only the display-scale command sets it (the dialog starts from the radii
// drawn, which the display-scale suite pins).
TEST_F(ModelFile, ReadingKeepsTheColumnRadiiAndLeavesTheDiameterScale) {
  struct Case {
    double first, others, scaleBefore;
  };
  for (const Case& c : {Case{1.6, 1.6, 1.0}, Case{0.8, 0.8, 3.0}, Case{0.4, 1.2, 1.5}}) {
    SCOPED_TRACE(c.first);
    CAppGeoInfo p;
    Populate(p);
    bool first = true;
    for (CKvGeoZuanKong* zk : p.m_vecZuanKong)
      for (CKvGeoZuanKongDC* layer : zk->m_vecDC) {
        layer->m_dRadius = first ? c.first : c.others;
        first = false;
      }
    const CString path = platform::PathFromNative((dir / "scaled.g3d").c_str());
    ASSERT_EQ(stratomill::SaveModelFile(p, path), 1);
    g_dZKDiameterScale = c.scaleBefore;
    CAppGeoInfo q;
    ASSERT_EQ(stratomill::ReadModelFile(q, path), 1);
    EXPECT_EQ(g_dZKDiameterScale, c.scaleBefore);
    EXPECT_EQ(Saved(q), Saved(p));  // the radii as they were
    bool read = false;
    for (const CKvGeoZuanKong* zk : q.m_vecZuanKong)
      for (const CKvGeoZuanKongDC* layer : zk->m_vecDC) {
        EXPECT_EQ(layer->m_dRadius, read ? c.others : c.first);
        read = true;
      }
    EXPECT_TRUE(read);
  }
  g_dZKDiameterScale = 1.0;
}

// The borehole columns of a read file take the colours of the strata read, whatever strata the project held
// before (none in a program just started, others in one that had imported a survey), and refer to the
// project that now holds those strata.
TEST_F(ModelFile, ReadColumnsTakeTheColoursOfTheStrataRead) {
  CAppGeoInfo p;
  Populate(p);
  const float colours[2][3] = {{0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}};
  for (size_t i = 0; i < 2; ++i)
    for (int c = 0; c < 3; ++c) p.m_vecDiCeng[i]->m_fColor[c] = colours[i][c];
  const CString path = platform::PathFromNative((dir / "coloured.g3d").c_str());
  ASSERT_EQ(stratomill::SaveModelFile(p, path), 1);

  for (const bool heldStrata : {false, true}) {
    SCOPED_TRACE(heldStrata ? "a project with other strata" : "a fresh project");
    CAppGeoInfo q;
    if (heldStrata) {
      CKvGeoDiCeng* other = geotest::Stratum(9, -1, -1, "中风化泥岩");
      for (float& c : other->m_fColor) c = 0.25f;
      q.m_vecDiCeng = {other};
    }
    ASSERT_EQ(stratomill::ReadModelFile(q, path), 1);
    ASSERT_NE(q.m_pZuanKongData, nullptr);
    q.m_pZuanKongData->FormGjAry(kTypeZuanKong3D);
    const CGouJian3DArray& columns = q.m_pZuanKongData->m_aryGouJian[kTypeZuanKong3D];
    ASSERT_EQ(columns.GetSize(), static_cast<int>(q.m_vecZuanKong.size()));
    int layers = 0;
    for (int k = 0; k < columns.GetSize(); ++k) {
      auto* column = dynamic_cast<CGjZuanKong3D*>(columns[k]);
      ASSERT_NE(column, nullptr);
      EXPECT_EQ(column->m_pGeoInfo, &q);
      ASSERT_EQ(column->GetColumnCount(), static_cast<int>(column->m_pZuanKong->m_vecDC.size()));
      CColumn3DZK* drawn = column->Columns();
      for (int i = 0; i < column->GetColumnCount(); ++i, ++layers) {
        const int stratum = column->m_pZuanKong->m_vecDC[static_cast<size_t>(i)]->m_nDiCengIndex;
        EXPECT_GT(drawn[i].m_nVertexNum, 0) << column->m_pZuanKong->m_strName << " layer " << i;
        for (int c = 0; c < 3; ++c) EXPECT_EQ(drawn[i].m_fFacesColor[c], colours[stratum][c]);
      }
    }
    EXPECT_EQ(layers, 5);
  }
}

TEST_F(ModelFile, FailedSavesKeepTheOldFileAndSayWhy) {
  CAppGeoInfo p;
  Populate(p);
  const auto told = [](const char* format, const CString& path, int error) {
    CString text;
    text.Format(format, static_cast<const char*>(path), static_cast<const char*>(platform::SaveErrorReason(error)));
    return std::string(static_cast<const char*>(text));
  };
  std::vector<std::string> expected;
  // No folder to write in.
  const CString missing = platform::PathFromNative((dir / "no such folder" / "a.g3d").c_str());
  EXPECT_EQ(stratomill::SaveModelFile(p, missing), 0);
  expected.push_back(told(stratomill::kModelFileCreateFailed, missing, ENOENT));
  // The target is a folder: no file can take its place.
  fs::create_directory(dir / "folder.g3d");
  const CString folder = platform::PathFromNative((dir / "folder.g3d").c_str());
  EXPECT_EQ(stratomill::SaveModelFile(p, folder), 0);
  EXPECT_TRUE(fs::is_directory(dir / "folder.g3d"));
  expected.push_back(told(stratomill::kModelFileCreateFailed, folder, EISDIR));
  // The disk fills up while writing (a file size limit stands in): the old file stays as it was.
  const fs::path target = dir / "full.g3d";
  PutFile(target, "old\n");
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  const rlimit small{200, limit.rlim_max};
  auto* previous = ::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &small);
  const CString full = platform::PathFromNative(target.c_str());
  const int saved = stratomill::SaveModelFile(p, full);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::signal(SIGXFSZ, previous);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(FileText(target), "old\n");
  expected.push_back(told(stratomill::kModelFileWriteFailed, full, EFBIG));
  // A read-only folder (a mount the system refuses as read-only stands in where the test runs with the
  // rights to write anywhere), a full disk and a sync that fails keep the old file too.
  const fs::path locked = dir / "locked";
  fs::create_directory(locked);
  PutFile(locked / "a.g3d", "old\n");
  const CString lockedFile = platform::PathFromNative((locked / "a.g3d").c_str());
  if (::geteuid() != 0) {
    ::chmod(locked.c_str(), 0555);
    EXPECT_EQ(stratomill::SaveModelFile(p, lockedFile), 0);
    ::chmod(locked.c_str(), 0755);
    expected.push_back(told(stratomill::kModelFileCreateFailed, lockedFile, EACCES));
  }
  {
    platform::WriteFaultScope readOnly(platform::WriteFaultStage::kOpen, EROFS);
    EXPECT_EQ(stratomill::SaveModelFile(p, lockedFile), 0);
    expected.push_back(told(stratomill::kModelFileCreateFailed, lockedFile, EROFS));
  }
  {
    platform::WriteFaultScope diskFull(platform::WriteFaultStage::kWrite, ENOSPC, 100);
    EXPECT_EQ(stratomill::SaveModelFile(p, lockedFile), 0);
    expected.push_back(told(stratomill::kModelFileWriteFailed, lockedFile, ENOSPC));
  }
  {
    platform::WriteFaultScope syncFails(platform::WriteFaultStage::kSync, EIO);
    EXPECT_EQ(stratomill::SaveModelFile(p, lockedFile), 0);
    expected.push_back(told(stratomill::kModelFileWriteFailed, lockedFile, EIO));
  }
  EXPECT_EQ(FileText(locked / "a.g3d"), "old\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);  // nothing left aside

  EXPECT_EQ(BoxTexts(), expected);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);  // nothing left aside
  // The reasons are the program's own words, not the bare message.
  EXPECT_NE(expected[0].find("文件夹不存在"), std::string::npos);
  EXPECT_NE(expected[2].find("文件太大"), std::string::npos);
}

#ifdef EXAMPLE_SURVEY_DB
/// The example survey project imported and linked (p, in its own view), saved, and read back into a second
/// project (q, in another view).
struct LinkedExampleReadBack {
  projecttest::FrameWithPort view, otherView;
  CAppGeoInfo p, q;

  void Run(const fs::path& file) {
    p.m_pFrame = &view.frame;
    ASSERT_EQ(projecttest::Import(p, EXAMPLE_SURVEY_DB), 1);
    ASSERT_EQ(p.FormPrismLianCeng(nullptr, 1), 1);
    const CString path = platform::PathFromNative(file.c_str());
    ASSERT_EQ(stratomill::SaveModelFile(p, path), 1);
    q.m_pFrame = &otherView.frame;
    ASSERT_EQ(stratomill::ReadModelFile(q, path), 1);
  }
};

// The example survey project, imported by the project's survey import (model coordinates, origin, layer-code
// map, surveyed boreholes) and linked, survives the file.
TEST_F(ModelFile, LinkedExampleProjectRoundTrip) {
  LinkedExampleReadBack r;
  ASSERT_NO_FATAL_FAILURE(r.Run(dir / "example.g3d"));
  CAppGeoInfo& p = r.p;
  CAppGeoInfo& q = r.q;
  ASSERT_FALSE(p.m_vecTriZK.empty());
  ASSERT_FALSE(p.m_vecQuYang.empty());
  ASSERT_NE(p.m_dX0, 0.0);
  const auto& otherView = r.otherView;
  EXPECT_EQ(q.m_strVersion, CString(boreframe::kGeoVersionCurrent));
  EXPECT_EQ(q.m_dX0, p.m_dX0);
  EXPECT_EQ(q.m_dY0, p.m_dY0);
  EXPECT_EQ(otherView.port.m_dCoorOrigin[0], p.m_dX0);
  EXPECT_EQ(otherView.port.m_dCoorOrigin[1], p.m_dY0);
  EXPECT_GT(p.m_nZKCount, 0);
  EXPECT_EQ(q.m_nZKCount, p.m_nZKCount);
  EXPECT_EQ(q.m_bLinked, 1);
  geotest::ExpectSameList(p.m_vecDiCeng, q.m_vecDiCeng, geotest::ExpectSameStratum);
  geotest::ExpectSameList(p.m_vecZuanKong, q.m_vecZuanKong, geotest::ExpectSameBorehole);
  geotest::ExpectSameList(p.m_vecQuYang, q.m_vecQuYang, geotest::ExpectSameSample);
  ASSERT_EQ(q.m_vecTriZK.size(), p.m_vecTriZK.size());
  for (size_t i = 0; i < p.m_vecTriZK.size(); ++i) EXPECT_EQ(q.m_vecTriZK[i]->vecPrism, p.m_vecTriZK[i]->vecPrism);
  EXPECT_EQ(q.m_vecEdgeZK.size(), p.m_vecEdgeZK.size());
  EXPECT_EQ(q.m_cOutline.GetVertexCount(), p.m_cOutline.GetVertexCount());
  EXPECT_EQ(Saved(q), Saved(p));  // every part, to the last written digit
  // The survey-borehole model is rebuilt with one column per borehole; the linking-section model is asked
  // for, and made when first needed.
  ASSERT_NE(q.m_pZuanKongData, nullptr);
  q.m_pZuanKongData->FormGjAry(kTypeZuanKong3D);
  EXPECT_EQ(q.m_pZuanKongData->m_aryGouJian[kTypeZuanKong3D].GetSize(), static_cast<int>(q.m_vecZuanKong.size()));
  EXPECT_TRUE(q.HasPouMianModel());
  ASSERT_NE(q.PouMianModel(), nullptr);
  q.MadePouMianModel()->FormGjAry(kTypeDiCeng3D);
  EXPECT_GT(q.MadePouMianModel()->m_aryGouJian[kTypeDiCeng3D].GetSize(), 0);
  EXPECT_TRUE(ui.Boxes().empty());
}

// The linking-section model a read asks for is made by the first that needs it, as a rebuild right after
// the read would have made it (the same text, component for component), once; the view port keeps showing
// what it showed. Dropping the model drops the request.
TEST_F(ModelFile, TheSectionModelAReadAsksForIsMadeWhenFirstNeeded) {
  LinkedExampleReadBack r;
  ASSERT_NO_FATAL_FAILURE(r.Run(dir / "sections.g3d"));
  CAppGeoInfo& q = r.q;
  EXPECT_EQ(q.MadePouMianModel(), nullptr);
  ASSERT_TRUE(q.HasPouMianModel());

  projecttest::FrameWithPort view;
  CAppGeoInfo at;  // the same file read again, its model rebuilt at once
  at.m_pFrame = &view.frame;
  ASSERT_EQ(stratomill::ReadModelFile(at, platform::PathFromNative((dir / "sections.g3d").c_str())), 1);
  at.FormPouMianModel();
  ASSERT_NE(at.MadePouMianModel(), nullptr);

  r.otherView.port.m_pDataBase = q.m_pZuanKongData;
  CStratomillData* made = q.PouMianModel();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(r.otherView.port.m_pDataBase, q.m_pZuanKongData);
  EXPECT_EQ(projecttest::ModelText(*made), projecttest::ModelText(*at.MadePouMianModel()));
  EXPECT_EQ(q.PouMianModel(), made);  // made once

  q.DropPouMianModel();
  EXPECT_FALSE(q.HasPouMianModel());
  EXPECT_EQ(q.PouMianModel(), nullptr);
  at.m_pFrame = nullptr;
}

// Every command that changes the boreholes takes one step for the linking-section model a read asked for:
// a change that keeps the linking has it made first, from the boreholes the linking was made from (as a
// rebuild right after the read makes it); one that drops the linking forms it again after the change; a
// completion drops it with its request. A model already made is kept, formed again or dropped the same way.
TEST_F(ModelFile, EveryBoreholeChangeTakesOneStepForTheSectionModel) {
  using Change = CAppGeoInfo::BoreholeChange;
  LinkedExampleReadBack r;
  ASSERT_NO_FATAL_FAILURE(r.Run(dir / "changes.g3d"));
  const std::string asRead = projecttest::ModelText(*r.q.PouMianModel());
  struct Case {
    Change change;
    bool madeFirst;  ///< the model was made before the step
    bool has;        ///< a model after the step
    bool same;       ///< the very model made before the step stays
  } cases[] = {{Change::kBeforeChangeKeepingLinking, false, true, false},   {Change::kBeforeChangeKeepingLinking, true, true, true},
               {Change::kAfterLinkingDropped, false, true, false}, {Change::kAfterLinkingDropped, true, true, false},
               {Change::kAfterModelsDropped, false, false, false},  {Change::kAfterModelsDropped, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.change) << (c.madeFirst ? " made" : " asked for"));
    CAppGeoInfo& q = r.q;
    q.FormPouMianModelWhenNeeded();  // as the read left it
    const CStratomillData* before = c.madeFirst ? q.PouMianModel() : nullptr;
    q.OnBoreholesChange(c.change);
    EXPECT_EQ(c.has, q.HasPouMianModel());
    EXPECT_EQ(c.has, q.MadePouMianModel() != nullptr);  // made or formed by the step itself
    if (c.same) {
      EXPECT_EQ(before, q.MadePouMianModel());
    }
    // Nothing changed the boreholes here: whatever the step made is the model the read asked for.
    if (c.has) {
      EXPECT_EQ(asRead, projecttest::ModelText(*q.MadePouMianModel()));
    }
  }
}

// A read is no step to undo: the two models it rebuilds (the linking-section model when first needed) hold
// no undo record of their making, and a user's later changes to them are recorded, undone and redone as
// ever, leaving the rebuilt components in place.
TEST_F(ModelFile, ARebuildAfterAReadRecordsNoStepAndLaterChangesUndo) {
  LinkedExampleReadBack r;
  ASSERT_NO_FATAL_FAILURE(r.Run(dir / "undo.g3d"));
  CAppGeoInfo& q = r.q;
  for (CStratomillData* model : {q.m_pZuanKongData, q.PouMianModel()}) {
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->CanUndo(), 0);
    EXPECT_EQ(model->CanRedo(), 0);
    EXPECT_TRUE(model->GetContain()->RecordsAdditions());
    const int count = model->m_Contain.GetCount();
    ASSERT_GT(count, 0);
    // A user's deletion, then an addition, each a step of its own.
    CGouJian3D* first = model->m_Contain.GetHead();
    const DWORD firstId = first->m_dwGouJianID;
    model->Start();
    ASSERT_EQ(model->DeleteGouJian(first), 1);
    model->Start();
    CGjPoint3D* added = model->AddPointDirect(CDPoint(1.0, 2.0, 3.0), nullptr);
    ASSERT_NE(added, nullptr);
    const DWORD addedId = added->m_dwGouJianID;
    EXPECT_EQ(model->m_Contain.GetCount(), count);
    EXPECT_EQ(model->CanUndo(), 1);
    model->Undo(nullptr);
    EXPECT_EQ(model->FindGouJian(addedId), nullptr);
    model->Undo(nullptr);
    EXPECT_EQ(model->FindGouJian(firstId), first);
    EXPECT_EQ(model->CanUndo(), 0);  // the making of the model is not undone
    EXPECT_EQ(model->m_Contain.GetCount(), count);
    model->Redo(nullptr);
    EXPECT_EQ(model->FindGouJian(firstId), nullptr);
    model->Redo(nullptr);
    EXPECT_NE(model->FindGouJian(addedId), nullptr);
    EXPECT_EQ(model->m_Contain.GetCount(), count);
  }
  EXPECT_TRUE(ui.Boxes().empty());
}
#endif

}  // namespace
