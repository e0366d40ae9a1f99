// The project edition's project folder under the toolkit (xvfb-run): "project.ini" written by Python's
// configparser in GBK, stratum solids from DXF files of 3DFACEs written by ezdxf and from 3DS files
// written by our model export and by assimp, stratum textures, names that would leave their folder, the
// import run twice, and the frame's commands: the strata import, the structure import and the section
// along the site box.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gj_water_jichu.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/model_road_fixtures.h"
#include "platform/core/bmp_file.h"
#include "platform/core/encoding.h"
#include "platform/core/jpeg_writer.h"
#include "platform/core/rgb_image.h"
#include "scenecore/components/basic_kinds.h"
#include "stratomill/project_edition.h"
#include "stratomill/tests/frame_fixture.h"
#include "stratomill/tests/project_folder_fixture.h"
#include "stratomill/workspace_bar.h"
#include "utilkit/rgb_surface.h"
#include "widgetry/acad_color.h"

namespace {

namespace fs = std::filesystem;
using foldertest::Box;
using foldertest::FolderScriptCommand;
using foldertest::Quoted;
using roadtest::Solids;
using stratomill::ProjectIni;

// A site at survey coordinates whose float spacing is coarse (0.25 m at y 3e6): the solids must arrive at
// survey coordinates less the plan origin all the same. Corners are exact in single precision.
constexpr double kMinX = 500100.0, kMaxX = 500140.0;
constexpr double kMinY = 3000200.0, kMaxY = 3000260.0;
constexpr double kMinZ = -30.0, kMaxZ = 10.0;
constexpr double kX0 = (kMinX + kMaxX) / 2.0, kY0 = (kMinY + kMaxY) / 2.0;

/// Runs a shell command. \return its exit status
int RunShell(const std::string& command) { return std::system(command.c_str()); }

/// The box of a solid's member corners.
Box BoxOf(const CGjDiCeng3D& solid) {
  Box b{{HUGE_VAL, HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}};
  for (const CGjTri3D* t : solid.m_vecTri)
    for (int k = 0; k < 3; ++k) {
      const double p[3] = {t->m_pPt[k]->GetX(), t->m_pPt[k]->GetY(), t->m_pPt[k]->GetZ()};
      for (int a = 0; a < 3; ++a) {
        b.lo[a] = std::min(b.lo[a], p[a]);
        b.hi[a] = std::max(b.hi[a], p[a]);
      }
    }
  return b;
}

void ExpectBox(const Box& got, const Box& want, double tolerance) {
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(got.lo[a], want.lo[a], tolerance) << "axis " << a;
    EXPECT_NEAR(got.hi[a], want.hi[a], tolerance) << "axis " << a;
  }
}

/// A box in survey coordinates and the same box in model coordinates.
Box Survey(double x1, double y1, double z1, double x2, double y2, double z2) { return {{x1, y1, z1}, {x2, y2, z2}}; }
Box Model(const Box& survey) {
  return {{survey.lo[0] - kX0, survey.lo[1] - kY0, survey.lo[2]}, {survey.hi[0] - kX0, survey.hi[1] - kY0, survey.hi[2]}};
}

/// The project folder "proj/" below a program folder of the test's own.
class ProjectFolderTest : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    program = platform::PathFromNative((folder.string() + "/").c_str());
    projectFolder = program + "proj/";
    MakeDir("proj/地层");
    MakeDir("texture");
    geo.m_strAppPath = program;
  }

  void MakeDir(const char* relativeGbk) { fs::create_directories(Native(relativeGbk)); }
  /// Native path of a GBK path relative to the program folder.
  std::string Native(const char* relativeGbk) const { return platform::PathToNative(program + relativeGbk); }

  /// "project.ini" of the project folder, written by configparser.
  void WriteIni(const std::vector<std::string>& items) {
    const std::string command = FolderScriptCommand("ini", projectFolder + stratomill::kProjectIniName, items);
    ASSERT_EQ(RunShell(command), 0) << command;
  }
  /// The site box and n strata named by `names` with rock types `rocks`, the other lists of length n.
  void WriteStrataIni(const std::vector<std::string>& names, const std::vector<std::string>& rocks,
                      const char* style, const std::vector<std::string>& colours = {}) {
    auto join = [](const std::vector<std::string>& v, const char* fallback, size_t n) {
      std::string s;
      for (size_t i = 0; i < n; ++i) s += (i ? " , " : "") + (i < v.size() ? v[i] : std::string(fallback));
      return s;
    };
    const size_t n = names.size();
    std::vector<std::string> items = {
        "CanShu.fMinX=" + std::to_string(kMinX), "CanShu.fMaxX=" + std::to_string(kMaxX),
        "CanShu.fMinY=" + std::to_string(kMinY), "CanShu.fMaxY=" + std::to_string(kMaxY),
        "CanShu.fMinZ=" + std::to_string(kMinZ), "CanShu.fMaxZ=" + std::to_string(kMaxZ),
        "CanShu.nDC=" + std::to_string(n),       "CanShu.strDCMC=" + join(names, "", n),
        "CanShu.nColorDC=" + join(colours, "1", n), "CanShu.FCCZ=" + join({}, "150.5", n),
        "CanShu.strYTLX=" + join(rocks, "", n),  "CanShu.strXCSD=" + join({}, "Q4", n),
        "CanShu.strDZCY=" + join({}, "al", n)};
    if (style != nullptr) items.push_back(std::string("Setting.Style=") + style);
    WriteIni(items);
  }
  /// "<rock>.dxf" in the strata folder, one 3DFACE per face.
  void WriteDxf(const std::string& rock, const std::vector<std::string>& faces) {
    const std::string command =
        FolderScriptCommand("dxf", projectFolder + stratomill::kStrataFolder + rock.c_str() + ".dxf", faces);
    ASSERT_EQ(RunShell(command), 0) << command;
  }
  /// "<rock>.3ds" in the strata folder by our writer, one body per box (none: a file without mesh), the
  /// boxes in the file's axes, its third axis up.
  void Write3DS(const std::string& rock, const std::vector<Box>& boxes) {
    ASSERT_TRUE(foldertest::WriteBoxes3DS(projectFolder + stratomill::kStrataFolder + rock.c_str() + ".3ds", boxes));
  }
  /// A 3DS file by assimp from an OBJ file of the box.
  void WriteAssimp3DS(const CString& gbkPath, const Box& box) {
    const std::string obj = Native("box.obj");
    {
      std::ofstream out(obj);
      out.precision(17);
      for (const auto& c : box.Corners()) out << "v " << c[0] << " " << c[1] << " " << c[2] << "\n";
      for (const auto& f : Box::Faces()) out << "f " << f[0] + 1 << " " << f[1] + 1 << " " << f[2] + 1 << "\n";
    }
    const std::string command = "assimp export " + Quoted(obj) + " " + Quoted(platform::PathToNative(gbkPath)) +
                                " > /dev/null";
    ASSERT_EQ(RunShell(command), 0) << command;
  }
  /// The face "x,y,z;..." of survey corners.
  static std::string Face(const std::vector<std::array<double, 3>>& corners) {
    std::string s;
    char buf[128];
    for (const auto& c : corners) {
      std::snprintf(buf, sizeof buf, "%s%.6f,%.6f,%.6f", s.empty() ? "" : ";", c[0], c[1], c[2]);
      s += buf;
    }
    return s;
  }

  stratomill::StrataImportResult Import() {
    return stratomill::ImportProjectStrata(geo, model, projectFolder, kX0, kY0, nullptr);
  }
  std::vector<CString> BoxTexts() const {
    std::vector<CString> texts;
    for (const auto& box : ui.Boxes()) texts.push_back(box.text);
    return texts;
  }

  CString program, projectFolder;
  CAppGeoInfo geo;
  CStratomillData model;
};

// ---- Project folder and "project.ini" -----------------------------------------------------------------------

TEST(ProjectFolder, EntryOfTheFolderNamesBelowTheProgramFolderUnsafeOrMissingEntriesGiveNoFolder) {
  CStringArray names;
  for (const char* n : {"一期", "../other", "a/b", "..", "c\\d", "", "俓土"}) names.Add(n);
  const CString program = "/opt/sm/";
  EXPECT_EQ(stratomill::ProjectFolderOf(program, names, 0), CString("/opt/sm/一期/"));
  for (int i : {1, 2, 3, 4}) EXPECT_EQ(stratomill::ProjectFolderOf(program, names, i), CString()) << i;
  EXPECT_EQ(stratomill::ProjectFolderOf(program, names, 5), CString("/opt/sm//"));
  // The last byte of "俓" is the byte of '\': a character, no separator.
  EXPECT_EQ(stratomill::ProjectFolderOf(program, names, 6), CString("/opt/sm/俓土/"));
  EXPECT_EQ(stratomill::ProjectFolderOf(program, names, 7), CString());
  EXPECT_EQ(stratomill::ProjectFolderOf(program, names, -1), CString());
  EXPECT_EQ(stratomill::ProjectNameOf(names, 0), CString("一期"));
  EXPECT_EQ(stratomill::ProjectNameOf(names, 9), CString());
}

TEST_F(ProjectFolderTest, ProjectIniReadsTheBoxTheTrimmedListsAndTheStyleCuttingLongTexts) {
  ProjectIni ini;
  ini.nDC = 7;
  EXPECT_FALSE(stratomill::ReadProjectIni(projectFolder + "project.ini", ini));
  EXPECT_EQ(ini.nDC, -1);
  EXPECT_EQ(ini.fMaxX, 0.0);
  EXPECT_EQ(ini.Style, 0);

  const std::string longName(1100, 'x');
  WriteIni({"CanShu.fMinX=500100.125", "CanShu.fMaxY=3000260.5", "CanShu.nDC=2", "CanShu.strDCMC= 粘土 ,砂岩 ",
            "CanShu.nColorDC=1, 3", "CanShu.FCCZ=120,  80.5", "CanShu.strYTLX=粘土类,砂岩类",
            "CanShu.strXCSD=Q4,Q3", "CanShu.strDZCY=al,el", "CanShu.strDZCY=" + longName, "Setting.Style=1"});
  ASSERT_TRUE(stratomill::ReadProjectIni(projectFolder + "project.ini", ini));
  EXPECT_EQ(ini.fMinX, 500100.125);
  EXPECT_EQ(ini.fMaxY, 3000260.5);
  EXPECT_EQ(ini.fMaxX, 0.0);  // missing
  EXPECT_EQ(ini.nDC, 2);
  ASSERT_EQ(ini.strDCMC.GetSize(), 2);
  EXPECT_EQ(ini.strDCMC[0], CString("粘土"));
  EXPECT_EQ(ini.strDCMC[1], CString("砂岩"));
  EXPECT_EQ(ini.FCCZ[1], CString("80.5"));
  ASSERT_EQ(ini.strDZCY.GetSize(), 1);
  EXPECT_EQ(ini.strDZCY[0].GetLength(), stratomill::kMaxProjectText);
  EXPECT_EQ(ini.Style, 1);
}

// One table: what the import says for each "project.ini", in the order the lists are checked.
TEST_F(ProjectFolderTest, ImportStopsAtTheCountOrTheFirstListOfAnotherLengthWithoutCreatingStrata) {
  struct Case {
    const char* what;
    std::vector<std::string> items;  // empty: no file
    const char* message;
  };
  const std::string full[6] = {"CanShu.strDCMC=a,b,c", "CanShu.nColorDC=1,2,3", "CanShu.FCCZ=1,2,3",
                               "CanShu.strYTLX=r,s,t", "CanShu.strXCSD=Q4,Q4,Q3", "CanShu.strDZCY=al,al,el"};
  const std::string shortened[6] = {"CanShu.strDCMC=a,b", "CanShu.nColorDC=1,2", "CanShu.FCCZ=1,2,3,4",
                                    "CanShu.strYTLX=r", "CanShu.strXCSD=", "CanShu.strDZCY=al,al"};
  std::vector<Case> cases = {{"no file", {}, stratomill::kStrataCountFailed},
                             {"nDC 0", {"CanShu.nDC=0", full[0]}, stratomill::kStrataCountFailed},
                             {"nDC missing", {full[0]}, stratomill::kStrataCountFailed}};
  for (int k = 0; k < 6; ++k) {
    Case c{"list", {"CanShu.nDC=3"}, stratomill::kListMismatch[k]};
    for (int j = 0; j < 6; ++j) c.items.push_back(j == k ? shortened[j] : full[j]);
    // A later list of another length too: the first one in the order speaks.
    if (k < 5) c.items.back() = shortened[5];
    if (k == 4) c.items.back() = full[5];
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what + std::string(" ") + c.message);
    fs::remove(Native("proj/project.ini"));
    if (!c.items.empty()) WriteIni(c.items);
    ui.ClearRecords();
    const stratomill::StrataImportResult result = Import();
    EXPECT_EQ(result.message, CString(c.message));
    EXPECT_EQ(BoxTexts(), std::vector<CString>{c.message});
    EXPECT_EQ(result.strata, 0);
    EXPECT_TRUE(geo.m_vecDiCeng.empty());
    EXPECT_TRUE(Solids(model).empty());
  }
}

// A bearing capacity that is not finite or lies beyond the input bound refuses "project.ini" like a site-box
// value; a refused file, as every refusal of the import, keeps the strata of an earlier import.
TEST_F(ProjectFolderTest, ABearingCapacityBeyondTheBoundRefusesTheFileAndKeepsTheStrata) {
  WriteStrataIni({"粘土", "砂岩"}, {"", ""}, nullptr);
  ui.ClearRecords();
  ASSERT_EQ(Import().strata, 2);
  const std::vector<CKvGeoDiCeng*> before = geo.m_vecDiCeng;
  const std::string common[] = {"CanShu.nDC=2", "CanShu.strDCMC=a,b", "CanShu.nColorDC=1,2", "CanShu.strYTLX=r,s",
                                "CanShu.strXCSD=Q4,Q3", "CanShu.strDZCY=al,el"};
  CString badValue;
  badValue.Format(stratomill::kProjectIniBadValue, static_cast<const char*>(projectFolder + "project.ini"), "FCCZ");
  const struct {
    const char* fccz;
    CString message;
  } cases[] = {{"120,nan", badValue},
               {"inf,80", badValue},
               {"120,1e300", badValue},
               {"-1000000001,80", badValue},
               {"120", stratomill::kListMismatch[2]}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fccz);
    std::vector<std::string> items(std::begin(common), std::end(common));
    items.push_back(std::string("CanShu.FCCZ=") + c.fccz);
    fs::remove(Native("proj/project.ini"));
    WriteIni(items);
    ProjectIni ini;
    CString problem;
    EXPECT_EQ(stratomill::ReadProjectIni(projectFolder + "project.ini", ini, &problem), c.message != badValue);
    ui.ClearRecords();
    const stratomill::StrataImportResult result = Import();
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(BoxTexts(), std::vector<CString>{c.message});
    EXPECT_EQ(result.strata, 0);
    EXPECT_EQ(geo.m_vecDiCeng, before);
  }
  // The bound itself is a bearing capacity.
  std::vector<std::string> items(std::begin(common), std::end(common));
  items.push_back("CanShu.FCCZ=1000000000,80");
  fs::remove(Native("proj/project.ini"));
  WriteIni(items);
  ui.ClearRecords();
  EXPECT_EQ(Import().strata, 2);
  ASSERT_EQ(geo.m_vecDiCeng.size(), 2u);
  EXPECT_EQ(geo.m_vecDiCeng[0]->m_cValue.m_dValue[0], 1e9);
}

// ---- Stratum solids ---------------------------------------------------------------------------------------

TEST_F(ProjectFolderTest, DxfFacesArriveInModelCoordinatesAndQuadrilateralsKeepTheirSecondTriangle) {
  // Rock type "粘土类": one triangle and one quadrilateral (a 10 x 20 rectangle, 200 m²); the two strata
  // "粘土" and "粉质粘土" share it and each get a solid of their own.
  const double z = 5.0;
  WriteDxf("粘土类", {Face({{kMinX, kMinY, z}, {kMinX + 10, kMinY, z}, {kMinX, kMinY + 10, z}}),
                      Face({{kMinX + 20, kMinY, z}, {kMinX + 30, kMinY, z}, {kMinX + 30, kMinY + 20, z},
                            {kMinX + 20, kMinY + 20, z}})});
  WriteDxf("砂岩类", {Face({{kMaxX, kMaxY, kMinZ}, {kMaxX - 1, kMaxY, kMinZ}, {kMaxX, kMaxY - 1, kMinZ}})});
  WriteStrataIni({"粘土", "粉质粘土", "砂岩"}, {"粘土类", "粘土类", "砂岩类"}, nullptr, {"1", "3", "5"});

  const stratomill::StrataImportResult result = Import();
  EXPECT_EQ(result.message, CString());
  EXPECT_EQ(result.strata, 3);
  EXPECT_EQ(result.solids, 3);
  const std::vector<CGjDiCeng3D*> solids = Solids(model);
  ASSERT_EQ(solids.size(), 3u);
  ASSERT_EQ(geo.m_vecDiCeng.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const CGjDiCeng3D* solid = solids[static_cast<size_t>(i)];
    EXPECT_EQ(solid->m_nDiCengIndex, i);
    EXPECT_EQ(solid->m_pDiCeng, geo.m_vecDiCeng[static_cast<size_t>(i)]);
    EXPECT_EQ(solid->m_bTwoSide, 1);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(solid->m_fColor[c], geo.m_vecDiCeng[static_cast<size_t>(i)]->m_fColor[c]);
  }
  for (int i = 0; i < 2; ++i) {
    const CGjDiCeng3D& solid = *solids[static_cast<size_t>(i)];
    EXPECT_EQ(solid.m_vecTri.size(), 3u);  // the triangle and both halves of the quadrilateral
    double area = 0.0;
    for (const CGjTri3D* t : solid.m_vecTri) {
      const double ax = t->m_pPt[1]->GetX() - t->m_pPt[0]->GetX(), ay = t->m_pPt[1]->GetY() - t->m_pPt[0]->GetY();
      const double bx = t->m_pPt[2]->GetX() - t->m_pPt[0]->GetX(), by = t->m_pPt[2]->GetY() - t->m_pPt[0]->GetY();
      area += (ax * by - ay * bx) / 2.0;  // every triangle turns the same way
    }
    EXPECT_NEAR(area, 50.0 + 200.0, 1e-6);
    ExpectBox(BoxOf(solid), Model(Survey(kMinX, kMinY, z, kMinX + 30, kMinY + 20, z)), 1e-6);
  }
  ExpectBox(BoxOf(*solids[2]), Model(Survey(kMaxX - 1, kMaxY - 1, kMinZ, kMaxX, kMaxY, kMinZ)), 1e-6);

  // The records: numbers, names, value, colour of the AutoCAD index.
  const CKvGeoDiCeng& second = *geo.m_vecDiCeng[1];
  EXPECT_EQ(second.m_strName, CString("粉质粘土"));
  EXPECT_EQ(second.m_nZCBH, 2);
  EXPECT_EQ(second.m_nYCBH, 0);
  EXPECT_EQ(second.m_nCYCBH, 0);
  EXPECT_EQ(second.m_nColorIndex, 2);
  EXPECT_EQ(second.m_strAge, CString("Q4"));
  EXPECT_EQ(second.m_strGenesis, CString("al"));
  EXPECT_EQ(second.m_cValue.m_dValue[0], 150.5);
  EXPECT_EQ(second.m_nAcadColor, 3);
  int r = 0, g = 0, b = 0;
  Get_AcadRGB(3, r, g, b);
  EXPECT_FLOAT_EQ(second.m_fColor[0], static_cast<float>(r / 255.0));
  EXPECT_FLOAT_EQ(second.m_fColor[1], static_cast<float>(g / 255.0));
  EXPECT_FLOAT_EQ(second.m_fColor[2], static_cast<float>(b / 255.0));
}

TEST_F(ProjectFolderTest, ThreeDSSolidsOfBothWritersArriveAtSurveyCoordinatesLessThePlanOrigin) {
  // Style 1 reads the ".3ds" files; a ".dxf" of the same rock type is not looked at.
  const Box ours = Survey(kMinX + 2, kMinY + 4, -20, kMinX + 12, kMinY + 10, -5);
  const Box theirs = Survey(kMaxX - 8, kMaxY - 6.5, -28, kMaxX - 0.25, kMaxY - 0.75, 2);
  Write3DS("粘土类", {ours, theirs});  // only the first mesh is the solid
  WriteAssimp3DS(projectFolder + stratomill::kStrataFolder + "砂岩类.3ds", theirs);
  WriteDxf("粘土类", {Face({{kMinX, kMinY, 0}, {kMinX + 1, kMinY, 0}, {kMinX, kMinY + 1, 0}})});
  WriteStrataIni({"粘土", "砂岩"}, {"粘土类", "砂岩类"}, "1");

  const stratomill::StrataImportResult result = Import();
  EXPECT_EQ(result.solids, 2);
  const std::vector<CGjDiCeng3D*> solids = Solids(model);
  ASSERT_EQ(solids.size(), 2u);
  ExpectBox(BoxOf(*solids[0]), Model(ours), 1e-6);
  EXPECT_EQ(solids[0]->m_vecTri.size(), 12u);
  ExpectBox(BoxOf(*solids[1]), Model(theirs), 1e-6);
  EXPECT_EQ(solids[1]->m_nDiCengIndex, 1);
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(ProjectFolderTest, AFileWithoutMeshAMissingFileAndUnsafeNamesGiveNoSolidOnlyTheMeshlessOneIsTold) {
  Write3DS("空", {});
  Write3DS("好", {Survey(kMinX, kMinY, 0, kMinX + 1, kMinY + 1, 1)});
  // A solid and a texture outside their folders, which unsafe names would reach.
  Write3DS("../../外", {Survey(kMinX, kMinY, 0, kMinX + 1, kMinY + 1, 1)});
  ASSERT_TRUE(fs::exists(Native("外.3ds")));
  ASSERT_TRUE(platform::WriteBmpFile(program + "外-0.bmp", platform::RgbImage(2, 2, RGB(1, 2, 3))));
  WriteStrataIni({"空层", "缺层", "外层", "../外", "好层"}, {"空", "缺", "../../外", "好", "好"}, "1");

  const stratomill::StrataImportResult result = Import();
  EXPECT_EQ(result.strata, 5);
  EXPECT_EQ(result.solids, 2);  // "../外" and "好层" share the good file
  const std::vector<CGjDiCeng3D*> solids = Solids(model);
  ASSERT_EQ(solids.size(), 2u);
  EXPECT_EQ(solids[0]->m_nDiCengIndex, 3);
  EXPECT_EQ(solids[1]->m_nDiCengIndex, 4);
  CString told;
  told.Format(stratomill::kNo3DSMesh, static_cast<const char*>(projectFolder + "地层/空.3ds"));
  EXPECT_EQ(BoxTexts(), std::vector<CString>{told});
  // The unsafe stratum name looks for no texture.
  EXPECT_EQ(geo.m_vecDiCeng[3]->m_pTextureImage, nullptr);
  EXPECT_EQ(geo.m_vecDiCeng[3]->m_bTextureLoaded, 0);
}

TEST_F(ProjectFolderTest, ADamagedDxfFileIsToldAndGivesNoSolid) {
  { std::ofstream(Native("proj/地层/坏.dxf")) << "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n10\nnot a number\n"; }
  WriteDxf("好", {Face({{kMinX, kMinY, 0}, {kMinX + 1, kMinY, 0}, {kMinX, kMinY + 1, 0}})});
  WriteStrataIni({"坏层", "好层"}, {"坏", "好"}, "0");
  const stratomill::StrataImportResult result = Import();
  EXPECT_EQ(result.strata, 2);
  EXPECT_EQ(result.solids, 1);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_NE(ui.Boxes()[0].text.Find(projectFolder + "地层/坏.dxf"), -1);
}

TEST_F(ProjectFolderTest, TexturesTakeTheJpgElseTheBmpAndAMissingOneIsShownInTheProgress) {
  geo.m_nTextureMode = 2;
  ASSERT_TRUE(platform::WriteJpegFile(program + "texture/粘土-2.jpg", platform::RgbImage(4, 2, RGB(10, 200, 30))));
  ASSERT_TRUE(platform::WriteBmpFile(program + "texture/粘土-2.bmp", platform::RgbImage(3, 5, RGB(1, 2, 3))));
  ASSERT_TRUE(platform::WriteBmpFile(program + "texture/砂岩-2.bmp", platform::RgbImage(3, 5, RGB(255, 0, 0))));
  WriteStrataIni({"粘土", "砂岩", "卵石"}, {"a", "b", "c"}, "0");

  Import();
  ASSERT_EQ(geo.m_vecDiCeng.size(), 3u);
  const CKvGeoDiCeng& jpg = *geo.m_vecDiCeng[0];
  ASSERT_NE(jpg.m_pTextureImage, nullptr);
  EXPECT_EQ(jpg.m_bTextureLoaded, 1);
  EXPECT_EQ(jpg.m_nTextureWidth, 4);
  EXPECT_EQ(jpg.m_nTextureHeight, 2);
  EXPECT_EQ(jpg.m_strTextureFile, program + "texture/粘土-2.jpg");
  const CKvGeoDiCeng& bmp = *geo.m_vecDiCeng[1];
  ASSERT_NE(bmp.m_pTextureImage, nullptr);
  EXPECT_EQ(bmp.m_nTextureWidth, 3);
  EXPECT_EQ(bmp.m_nTextureHeight, 5);
  const BYTE* pixel = bmp.m_pTextureImage->GetPixels();
  ASSERT_NE(pixel, nullptr);
  EXPECT_EQ(pixel[0], 255);  // red first, ready for GL_RGB
  EXPECT_EQ(pixel[2], 0);
  EXPECT_EQ(geo.m_vecDiCeng[2]->m_pTextureImage, nullptr);

  const std::vector<CString>& texts = ui.ProgressTexts();
  auto shown = [&](const CString& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  EXPECT_TRUE(shown("加载纹理:" + program + "texture/粘土-2.jpg"));
  EXPECT_TRUE(shown("地层卵石，纹理不存在"));
  EXPECT_FALSE(shown("地层粘土，纹理不存在"));
  EXPECT_TRUE(shown("正在加载砂岩..."));
}

// ---- Frame commands ---------------------------------------------------------------------------------------

class ProjectFrameTest : public ProjectFolderTest {
 protected:
  void OpenProject() {
    frametest::Start start;
    start.edition = 2;
    start.menu = IDR_MENU_PROJECT;
    Open(start);
    ASSERT_FALSE(HasFatalFailure());
    g_pGeoInfo->m_strAppPath = program;
    view->m_strProjectFolder = projectFolder;
    view->m_strProjectName = "滨江一期";
  }
  void WriteTwoStrata() {
    Write3DS("上", {Survey(kMinX, kMinY, -5, kMaxX, kMaxY, kMaxZ)});
    Write3DS("下", {Survey(kMinX, kMinY, kMinZ, kMaxX, kMaxY, -5)});
    WriteStrataIni({"粘土", "砂岩"}, {"上", "下"}, "1");
  }
  tagGeoModelNode* Root() const {
    return g_pGeoInfo->m_ModelTree.begin() != nullptr ? g_pGeoInfo->m_ModelTree.begin()->data : nullptr;
  }
};

TEST_F(ProjectFrameTest, StrataImportShowsTheProjectModelAndRunningItAgainNeverDoublesTheStrata) {
  OpenProject();
  ASSERT_FALSE(HasFatalFailure());
  WriteTwoStrata();
  const int ruler = view->m_nRulerTextSize;
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    Command(ID_PROJECT_STRATA_IMPORT);
    EXPECT_EQ(g_pGeoInfo->m_dX0, kX0);
    EXPECT_EQ(g_pGeoInfo->m_dY0, kY0);
    EXPECT_EQ(frame->m_pActiveViewPort->m_dCoorOrigin[0], kX0);
    EXPECT_EQ(frame->m_pActiveViewPort->m_dCoorOrigin[1], kY0);
    ASSERT_EQ(g_pGeoInfo->m_ModelTree.size(), 1u);
    tagGeoModelNode* node = Root();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_strName, CString("滨江一期"));
    EXPECT_EQ(g_pGeoInfo->m_pCurModelNode, node);
    EXPECT_EQ(frame->ShownModel(), node->m_pData);
    EXPECT_EQ(frame->m_wndWorkspace.GetSelectedNode(), node);
    // Strata never double, and every solid's index names its own record.
    ASSERT_EQ(g_pGeoInfo->m_vecDiCeng.size(), 2u);
    const std::vector<CGjDiCeng3D*> solids = Solids(*node->m_pData);
    ASSERT_EQ(solids.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(solids[static_cast<size_t>(i)]->m_nDiCengIndex, i);
      EXPECT_EQ(solids[static_cast<size_t>(i)]->m_pDiCeng, g_pGeoInfo->m_vecDiCeng[static_cast<size_t>(i)]);
    }
    ExpectBox(BoxOf(*solids[1]), Model(Survey(kMinX, kMinY, kMinZ, kMaxX, kMaxY, -5)), 1e-6);
    EXPECT_EQ(view->m_bShowRuler, 1);
    EXPECT_EQ(view->m_nRulerTextSize, ruler + 6 * run);
  }
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(ProjectFrameTest, StructureImportReplacesTheFoundationModelAndAFileWithoutMeshKeepsIt) {
  OpenProject();
  ASSERT_FALSE(HasFatalFailure());
  WriteTwoStrata();
  Command(ID_PROJECT_STRATA_IMPORT);
  const Box pier = Survey(kX0 - 2, kY0 - 3, -12, kX0 + 2, kY0 + 3, 4);
  Write3DS("桥墩", {pier});
  Write3DS("空", {});
  CStratomillData* before = g_pGeoInfo->m_pJiChuData;

  ui.QueueFile(projectFolder + "地层/桥墩.3ds");
  Command(ID_IMPORT_STRUCTURES);
  CStratomillData* structure = g_pGeoInfo->m_pJiChuData;
  ASSERT_NE(structure, nullptr);
  EXPECT_NE(structure, before);
  structure->FormGjAry(kTypeJiChu3D);
  ASSERT_EQ(structure->m_aryGouJian[kTypeJiChu3D].GetSize(), 1);
  const CGjDiCeng3D* body = static_cast<CGjDiCeng3D*>(structure->m_aryGouJian[kTypeJiChu3D][0]);
  ExpectBox(BoxOf(*body), Model(pier), 1e-6);
  EXPECT_FALSE(body->m_vecOutLine.empty());
  EXPECT_NEAR(structure->m_Extent.zmax, 4.0, 1e-9);
  EXPECT_TRUE(ui.Boxes().empty());

  // A second structure replaces the first; a file without mesh is told and changes nothing.
  ui.QueueFile(projectFolder + "地层/空.3ds");
  Command(ID_IMPORT_STRUCTURES);
  EXPECT_EQ(g_pGeoInfo->m_pJiChuData, structure);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_NE(ui.Boxes()[0].text.Find("空.3ds"), -1);
  // An empty file and a file that is no 3DS file are told as well, and change nothing.
  { std::ofstream(Native("proj/地层/零.3ds")); }
  { std::ofstream(Native("proj/地层/文本.3ds")) << "not a 3ds file\n"; }
  for (const char* name : {"零.3ds", "文本.3ds"}) {
    SCOPED_TRACE(name);
    ui.ClearRecords();
    ui.QueueFile(projectFolder + "地层/" + name);
    Command(ID_IMPORT_STRUCTURES);
    EXPECT_EQ(g_pGeoInfo->m_pJiChuData, structure);
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_NE(ui.Errors()[0].text.Find("未读入任何实体"), -1) << ui.Errors()[0].text.Str();
    EXPECT_NE(ui.Errors()[0].text.Find(name), -1);
  }
  ui.QueueFile(projectFolder + "地层/桥墩.3ds");
  Command(ID_IMPORT_STRUCTURES);
  EXPECT_NE(g_pGeoInfo->m_pJiChuData, nullptr);
  g_pGeoInfo->m_pJiChuData->FormGjAry(kTypeJiChu3D);
  EXPECT_EQ(g_pGeoInfo->m_pJiChuData->m_aryGouJian[kTypeJiChu3D].GetSize(), 1);
}

TEST_F(ProjectFrameTest, SiteBoxSectionCutsTheCurrentModelAlongThePlanDiagonal) {
  OpenProject();
  ASSERT_FALSE(HasFatalFailure());
  // Without a current model node nothing happens.
  Command(ID_SITE_BOX_SECTION);
  EXPECT_EQ(g_pGeoInfo->m_ModelTree.size(), 0u);

  WriteTwoStrata();
  Command(ID_PROJECT_STRATA_IMPORT);
  tagGeoModelNode* node = Root();
  ASSERT_NE(node, nullptr);
  Command(ID_SITE_BOX_SECTION);
  const double hx = (kMaxX - kMinX) / 2.0, hy = (kMaxY - kMinY) / 2.0;
  const double want[4][3] = {{hx, hy, kMinZ}, {hx, hy, kMaxZ}, {-hx, -hy, kMaxZ}, {-hx, -hy, kMinZ}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(node->m_pData->m_PlaneCorner[k].x, want[k][0]) << k;
    EXPECT_EQ(node->m_pData->m_PlaneCorner[k].y, want[k][1]) << k;
    EXPECT_EQ(node->m_pData->m_PlaneCorner[k].z, want[k][2]) << k;
  }
  // Two results below the node; the "-2" one is current and selected.
  EXPECT_EQ(g_pGeoInfo->m_ModelTree.size(), 3u);
  ASSERT_NE(g_pGeoInfo->m_pCurModelNode, node);
  EXPECT_EQ(g_pGeoInfo->m_pCurModelNode->m_strName, CString(CAppGeoInfo::kShuQieName2));
  EXPECT_EQ(frame->m_wndWorkspace.GetSelectedNode(), g_pGeoInfo->m_pCurModelNode);
  // Each half holds a piece of both strata.
  for (tagGeoModelNode* half : {g_pGeoInfo->m_pCurModelNode}) EXPECT_EQ(Solids(*half->m_pData).size(), 2u);
}

TEST_F(ProjectFrameTest, WithoutAProjectFolderNoRouteFileIsOpenedFromTheWorkingFolder) {
  OpenProject();
  ASSERT_FALSE(HasFatalFailure());
  // An unsafe or missing "FolderName" entry leaves the folder empty: "XLLC.txt" of the working folder is
  // no route of the project.
  view->m_strProjectFolder.Empty();
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  { std::ofstream(folder / "XLLC.txt") << "0\n100\n2\n0,0,0\n100,0,0\n"; }
  int start = -1, end = -1;
  std::vector<OldType::CGeoVector> route;
  const bool read = view->ReadRoute(start, end, route);
  fs::current_path(before);
  EXPECT_FALSE(read);
  EXPECT_TRUE(route.empty());
}

}  // namespace
