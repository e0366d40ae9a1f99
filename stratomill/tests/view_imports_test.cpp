// The frame's import commands on the main view: terrain points and terrain contours through the two filters
// of one dialog (with the skipped-lines message), the client map's inserts on layer "GCD" handed to the point
// reader in memory, faults shown on the survey-borehole model, and the terrain's surface image. Every file
// is made by the test; each command is also cancelled.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_terrain3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "frame_fixture.h"

#ifndef TERRAIN_DATA_DIR
#error "TERRAIN_DATA_DIR names the folder of the terrain suite's DXF files"
#endif

namespace {

/// The scripted provider that also answers which filter the user left chosen in a file dialog.
class CFilterUi : public platform::CScriptedUi {
 public:
  void QueueFilter(int filter) { m_filters.push_back(filter); }
  bool FileDialogEx(const platform::FileDialogRequest& request, CString& chosen, int& filterIndex) override {
    const bool chosenFile = platform::CScriptedUi::FileDialogEx(request, chosen, filterIndex);
    if (!m_filters.empty()) {
      filterIndex = m_filters.front();
      m_filters.pop_front();
    }
    return chosenFile;
  }

 private:
  std::deque<int> m_filters;
};

// Survey-sized plan origin: a float would keep only a quarter metre of it.
constexpr double kX0 = 3512345.125;
constexpr double kY0 = 512345.5;

class ViewImports : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    platform::SetUiProvider(&fui);
    Open();
  }

  /// The menus offer the terrain and fault imports once the project holds a borehole: one is added.
  void AddBorehole() {
    auto* zk = new CKvGeoZuanKong;
    zk->m_strName = "ZK1";
    g_pGeoInfo->m_vecZuanKong.push_back(zk);
  }

  std::string Write(const char* name, const std::string& text) {
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  /// The file-dialog events recorded so far.
  std::vector<platform::CScriptedUi::Event> FileDialogs() const {
    std::vector<platform::CScriptedUi::Event> out;
    for (const auto& e : fui.Events())
      if (e.kind == platform::CScriptedUi::kFileDialog) out.push_back(e);
    return out;
  }
  size_t TerrainPoints() const { return g_pGeoInfo->m_vecTerrain.size(); }

  CFilterUi fui;
};

const char* const kPointFile =
    "x,y,z\n"               // a header line
    "100,200,10\n"
    "110,200,11\n"
    "100,210,12\n"
    "105,205,broken\n"      // a damaged line
    "110,210,13\n";

TEST_F(ViewImports, TerrainPointsAndContoursThroughTheTwoFiltersAndCancel) {
  // Without a borehole the import is disabled, and a disabled command does not run.
  EXPECT_FALSE(Enabled(ID_IMPORT_TERRAIN));
  AddBorehole();
  EXPECT_TRUE(Enabled(ID_IMPORT_TERRAIN));
  const std::string pnt = Write("ground.pnt", kPointFile);

  // First filter: the point reader; two skipped lines are told.
  fui.QueueFile(pnt.c_str());
  fui.QueueFilter(1);
  Command(ID_IMPORT_TERRAIN);
  ASSERT_EQ(FileDialogs().size(), 1u);
  EXPECT_EQ(FileDialogs()[0].value, 1);  // an open dialog
  EXPECT_EQ(FileDialogs()[0].caption, "地形数据文件(*.pnt)|*.pnt|地形数据文件 R12/LT2 (*.dxf)|*.dxf||");
  EXPECT_EQ(TerrainPoints(), 4u);
  ASSERT_NE(g_pGeoInfo->m_pTerrainData, nullptr);
  EXPECT_EQ(frame->ShownModel(), g_pGeoInfo->m_pTerrainData);
  ASSERT_EQ(fui.Boxes().size(), 1u);
  EXPECT_EQ(fui.Boxes()[0].text, "地形数据文件中有2行不是三个数值，已跳过。");

  // Second filter: the contour reader on a DXF file; no lines are skipped, no message.
  fui.ClearRecords();
  fui.QueueFile(TERRAIN_DATA_DIR "/contours_lw.dxf");
  fui.QueueFilter(2);
  Command(ID_IMPORT_TERRAIN);
  EXPECT_EQ(TerrainPoints(), 6u);  // an open and a closed line of three vertices each
  EXPECT_EQ(frame->ShownModel(), g_pGeoInfo->m_pTerrainData);
  EXPECT_TRUE(fui.Boxes().empty());

  // A point file chosen under the DXF filter is refused with a message naming it; the terrain stays.
  fui.ClearRecords();
  fui.QueueFile(pnt.c_str());
  fui.QueueFilter(2);
  Command(ID_IMPORT_TERRAIN);
  EXPECT_EQ(TerrainPoints(), 6u);
  ASSERT_EQ(fui.Boxes().size(), 1u);
  EXPECT_EQ(fui.Boxes()[0].text.Str(), "文件“" + pnt + "”不是可读的DXF文件，地形未导入，原有地形保持不变。");

  // Files the readers refuse under either filter: one message naming the file and the line or polyline;
  // the terrain stays.
  struct Refused { const char* what; const char* name; std::string text; int filter; std::string told; };
  auto told = [](const char* format, const std::string& path, int n) {
    CString text;
    if (n > 0)
      text.Format(format, path.c_str(), n);
    else
      text.Format(format, path.c_str());
    return std::string(text.Str());
  };
  const std::string twoPoints = (folder / "two.pnt").string(), beyond = (folder / "beyond.pnt").string();
  const std::string empty = (folder / "empty.dxf").string(), far = (folder / "far.dxf").string();
  const Refused refused[] = {
      {"two points", "two.pnt", "0,0,1\n5,5,2\n", 1, told(CAppGeoInfo::kTerrainTooFewPointsIn, twoPoints, 0)},
      {"a value beyond the limit", "beyond.pnt", "0,0,1\n5,0,2\n0,5,1e10\n", 1,
       told(CAppGeoInfo::kTerrainBadValueIn, beyond, 3)},
      {"a drawing without polylines", "empty.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n", 2,
       told(CAppGeoInfo::kContourTooFewPointsIn, empty, 0)},
      {"a vertex beyond the limit", "far.dxf",
       "  0\nSECTION\n  2\nENTITIES\n  0\nPOLYLINE\n  8\n0\n 66\n1\n 70\n8\n"
       "  0\nVERTEX\n  8\n0\n 10\n0\n 20\n0\n 30\n1\n 70\n32\n"
       "  0\nVERTEX\n  8\n0\n 10\n2e9\n 20\n0\n 30\n1\n 70\n32\n"
       "  0\nVERTEX\n  8\n0\n 10\n0\n 20\n5\n 30\n1\n 70\n32\n"
       "  0\nSEQEND\n  0\nENDSEC\n  0\nEOF\n",
       2, told(CAppGeoInfo::kContourBadLineIn, far, 29)},  // line 29: the group code of the 2e9
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    fui.ClearRecords();
    const std::string path = Write(r.name, r.text);
    fui.QueueFile(path.c_str());
    fui.QueueFilter(r.filter);
    Command(ID_IMPORT_TERRAIN);
    EXPECT_EQ(TerrainPoints(), 6u);
    EXPECT_EQ(frame->ShownModel(), g_pGeoInfo->m_pTerrainData);
    ASSERT_EQ(fui.Boxes().size(), 1u);
    EXPECT_EQ(fui.Boxes()[0].text.Str(), r.told);
    EXPECT_GE(fui.Boxes()[0].text.Find(("“" + path + "”").c_str()), 0);
  }

  // Cancel: nothing read, nothing said.
  fui.ClearRecords();
  fui.QueueFile("");
  Command(ID_IMPORT_TERRAIN);
  EXPECT_EQ(FileDialogs().size(), 1u);
  EXPECT_EQ(TerrainPoints(), 6u);
  EXPECT_TRUE(fui.Boxes().empty());
}

/// Writes a client map with ezdxf: inserts on "GCD" (survey-sized), on "gcd", on another layer, and a
/// line on "GCD".
std::string WriteClientMap(const std::filesystem::path& folder) {
  const std::string path = (folder / "client.dxf").string();
  const std::string script = (folder / "client.py").string();
  std::ofstream(script) << "import ezdxf, sys\n"
                           "X0, Y0 = 3512345.125, 512345.5\n"
                           "doc = ezdxf.new('R12')\n"
                           "doc.blocks.new(name='PT').add_point((0, 0))\n"
                           "msp = doc.modelspace()\n"
                           "for x, y, z in [(10.25, 20.5, 5.125), (30.75, 20.5, 6.5), (20.5, 40.25, 7.75)]:\n"
                           "    msp.add_blockref('PT', (X0 + x, Y0 + y, z), dxfattribs={'layer': 'GCD'})\n"
                           "msp.add_blockref('PT', (X0 + 50, Y0 + 50, 99), dxfattribs={'layer': 'gcd'})\n"
                           "msp.add_blockref('PT', (X0 + 60, Y0 + 60, 99), dxfattribs={'layer': 'TEXT'})\n"
                           "msp.add_line((X0, Y0, 99), (X0 + 1, Y0 + 1, 99), dxfattribs={'layer': 'GCD'})\n"
                           "doc.saveas(sys.argv[1])\n";
  const std::string command = "/usr/bin/python3 '" + script + "' '" + path + "'";
  if (std::system(command.c_str()) != 0) return std::string();
  return path;
}

TEST_F(ViewImports, ClientMapTakesTheInsertsOfLayerGcdInMemory) {
  // Without a borehole the import is disabled, and a disabled command does not run.
  EXPECT_FALSE(Enabled(ID_IMPORT_CLIENT_TERRAIN));
  AddBorehole();
  EXPECT_TRUE(Enabled(ID_IMPORT_CLIENT_TERRAIN));
  const std::string map = WriteClientMap(folder);
  ASSERT_FALSE(map.empty()) << "ezdxf could not write the client map";
  g_pGeoInfo->m_dX0 = kX0;
  g_pGeoInfo->m_dY0 = kY0;

  // The program folder holds the map and its script before; afterwards it holds nothing more.
  std::vector<std::string> before;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) before.push_back(entry.path().string());

  fui.QueueFile(map.c_str());
  Command(ID_IMPORT_CLIENT_TERRAIN);
  ASSERT_EQ(FileDialogs().size(), 1u);
  EXPECT_EQ(FileDialogs()[0].caption, "地形数据文件(*.dxf)|*.dxf||");
  ASSERT_EQ(TerrainPoints(), 3u);
  const double expected[3][3] = {{10.25, 20.5, 5.125}, {30.75, 20.5, 6.5}, {20.5, 40.25, 7.75}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(g_pGeoInfo->m_vecTerrain[i]->x, expected[i][0], 1e-3);
    EXPECT_NEAR(g_pGeoInfo->m_vecTerrain[i]->y, expected[i][1], 1e-3);
    EXPECT_NEAR(g_pGeoInfo->m_vecTerrain[i]->z, expected[i][2], 1e-3);
  }
  EXPECT_EQ(frame->ShownModel(), g_pGeoInfo->m_pTerrainData);
  EXPECT_TRUE(fui.Boxes().empty());
  bool saidReading = false;
  for (const CString& text : fui.ProgressTexts()) saidReading = saidReading || text == CString("读取地形模型...");
  EXPECT_TRUE(saidReading);
  std::vector<std::string> after;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) after.push_back(entry.path().string());
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
  EXPECT_FALSE(std::filesystem::exists(folder / "terraintmp.dat"));

  // A map without inserts on "GCD" keeps the terrain and says so.
  fui.ClearRecords();
  const std::string other = (folder / "other.dxf").string();
  const std::string command = "/usr/bin/python3 -c \"import ezdxf, sys; d = ezdxf.new('R12'); "
                              "d.blocks.new(name='PT'); d.modelspace().add_blockref('PT', (1, 2, 3), "
                              "dxfattribs={'layer': 'TEXT'}); d.saveas(sys.argv[1])\" '" + other + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  fui.QueueFile(other.c_str());
  Command(ID_IMPORT_CLIENT_TERRAIN);
  EXPECT_EQ(TerrainPoints(), 3u);
  ASSERT_EQ(fui.Boxes().size(), 1u);
  EXPECT_EQ(fui.Boxes()[0].text, CMainFrame::kClientMapNoPoints);

  // A file the DXF reader refuses (no drawing, a coordinate beyond the bound, a NaN, a cut file) changes
  // nothing and says why, naming the file and the line; a cancelled dialog says nothing.
  const auto insert = [](const char* x) {
    return "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\nGCD\n2\nPT\n10\n" + std::string(x) + "\n20\n2\n30\n3\n";
  };
  const struct {
    const char* file;
    std::string text;
    const char* says;
  } refused[] = {
      {"not.dxf", "this is no drawing\n", "第1行"},
      {"far.dxf", insert("1e12") + "0\nENDSEC\n0\nEOF\n", "第11行"},
      {"nan.dxf", insert("nan") + "0\nENDSEC\n0\nEOF\n", "第11行"},
      {"cut.dxf", insert("1"), "第"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.file);
    fui.ClearRecords();
    const std::string path = Write(r.file, r.text);
    fui.QueueFile(path.c_str());
    Command(ID_IMPORT_CLIENT_TERRAIN);
    EXPECT_EQ(TerrainPoints(), 3u);
    ASSERT_EQ(fui.Boxes().size(), 1u);
    CString heading;
    heading.Format(CMainFrame::kClientMapUnreadable, path.c_str());
    EXPECT_EQ(fui.Boxes()[0].text.Find(heading + "\n"), 0) << fui.Boxes()[0].text.Str();
    EXPECT_GE(fui.Boxes()[0].text.Find(r.says), 0) << fui.Boxes()[0].text.Str();
  }
  fui.ClearRecords();
  fui.QueueFile("");
  Command(ID_IMPORT_CLIENT_TERRAIN);
  EXPECT_EQ(TerrainPoints(), 3u);
  EXPECT_TRUE(fui.Boxes().empty());
}

const char* const kTwoFaults =
    "2\n"
    "断层一,2\n"
    "PD1,3512355.375,512340.5,12.5,-30.25\n"
    "1,120,60\n"
    "PD2,3512365.125,512350.5,11,-31\n"
    "0,135.5,70\n"
    "F2,2\n"
    "PE1,3512356,512341,10,-20\n"
    "0,90,45\n"
    "PE2,3512366,512352,10,-20\n"
    "0,90,45\n";

TEST_F(ViewImports, FaultsAreReadShownOnTheSurveyModelAndARefusedFileKeepsThem) {
  // Without a borehole the import is disabled, and a disabled command does not run.
  EXPECT_FALSE(Enabled(ID_IMPORT_FAULT));
  AddBorehole();
  EXPECT_TRUE(Enabled(ID_IMPORT_FAULT));
  g_pGeoInfo->m_dX0 = kX0;
  g_pGeoInfo->m_dY0 = kY0;
  fui.QueueFile(Write("faults.ggz", kTwoFaults).c_str());
  Command(ID_IMPORT_FAULT);
  ASSERT_EQ(FileDialogs().size(), 1u);
  EXPECT_EQ(FileDialogs()[0].caption, "构造数据文件(*.ggz)|*.ggz||");
  ASSERT_EQ(g_pGeoInfo->m_vecFault.size(), 2u);
  ASSERT_NE(g_pGeoInfo->m_pZuanKongData, nullptr);
  EXPECT_EQ(frame->ShownModel(), g_pGeoInfo->m_pZuanKongData);
  EXPECT_EQ(g_pGeoInfo->m_pZuanKongData->m_mapGouJian[kTypeFault3D].GetCount(), 2);
  EXPECT_TRUE(fui.Boxes().empty());

  // The same file again: two fault surfaces, not four.
  fui.QueueFile(Write("faults.ggz", kTwoFaults).c_str());
  Command(ID_IMPORT_FAULT);
  EXPECT_EQ(g_pGeoInfo->m_pZuanKongData->m_mapGouJian[kTypeFault3D].GetCount(), 2);

  // A truncated file: the reader's message, faults and surfaces as they were.
  fui.ClearRecords();
  fui.QueueFile(Write("short.ggz", "3\nF1,0\n").c_str());
  Command(ID_IMPORT_FAULT);
  EXPECT_EQ(fui.Boxes().size(), 1u);
  EXPECT_EQ(g_pGeoInfo->m_vecFault.size(), 2u);
  EXPECT_EQ(g_pGeoInfo->m_pZuanKongData->m_mapGouJian[kTypeFault3D].GetCount(), 2);

  // Cancel.
  fui.ClearRecords();
  fui.QueueFile("");
  Command(ID_IMPORT_FAULT);
  EXPECT_EQ(g_pGeoInfo->m_vecFault.size(), 2u);
  EXPECT_TRUE(fui.Boxes().empty());
}

TEST_F(ViewImports, SurfaceImageGoesToTheTerrainAndNowhereWithoutOne) {
  // The menu offers the image only once there is a terrain model; a disabled command does not run.
  EXPECT_FALSE(Enabled(ID_IMPORT_SURFACEIMAGE));
  const std::string image = Write("ground.jpg", "not really an image");
  Command(ID_IMPORT_SURFACEIMAGE);
  EXPECT_TRUE(FileDialogs().empty());

  // The handler itself, without terrain: the image has nowhere to go.
  fui.QueueFile(image.c_str());
  frame->OnImportSurfaceImage();
  EXPECT_EQ(g_pGeoInfo->m_pTerrainData, nullptr);

  AddBorehole();

  fui.QueueFile(Write("ground.pnt", kPointFile).c_str());
  Command(ID_IMPORT_TERRAIN);
  ASSERT_NE(g_pGeoInfo->m_pTerrain, nullptr);
  EXPECT_TRUE(Enabled(ID_IMPORT_SURFACEIMAGE));
  fui.ClearRecords();
  fui.QueueFile(image.c_str());
  Command(ID_IMPORT_SURFACEIMAGE);
  ASSERT_EQ(FileDialogs().size(), 1u);
  EXPECT_EQ(FileDialogs()[0].caption, "图片文件(*.jpg)|*.jpg||");
  EXPECT_EQ(g_pGeoInfo->m_pTerrain->m_strTexture, CString(image.c_str()));
  view->SendMessage(WM_PAINT);  // drawing with an unreadable image must not fail

  // Cancel keeps the image.
  fui.QueueFile("");
  Command(ID_IMPORT_SURFACEIMAGE);
  EXPECT_EQ(g_pGeoInfo->m_pTerrain->m_strTexture, CString(image.c_str()));
}

}  // namespace
