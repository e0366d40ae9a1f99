// Readers of outside files against hostile input: the files kept from fuzzing with NaN, infinite or absurd
// numbers are refused with a message naming the file and the line or record, and nothing of them is
// loaded; every reader takes the same bound (a value at 1e9 is read, one beyond or not finite is not);
// every fuzz target's seeds load and every input a fuzz target ever crashed or hung on is read again to a
// clean refusal or load.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "platform/core/archive.h"
#include "platform/core/bmp_file.h"
#include "platform/core/file.h"
#include "platform/core/jpeg_reader.h"
#include "platform/core/rgb_image.h"
#include "platform/core/ui_provider.h"
#include "scenecore/components/3ds_scene.h"
#include "scenecore/components/dpoint.h"
#include "scenecore/components/file_sys.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/model_file.h"
#include "stratomill/project_edition.h"
#include "stratomill/stratomill_view.h"
#include "widgetry/dxf_model.h"
#include "widgetry/fregion.h"
#include "widgetry/shape_font.h"

#ifndef STRATOMILL_TESTDATA
#error "STRATOMILL_TESTDATA names the repository's testdata folder"
#endif

namespace fs = std::filesystem;

namespace {

const fs::path kTestData = STRATOMILL_TESTDATA;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

/// A scene keeping what the 3DS reader hands over.
class CountingScene : public IScene {
 public:
  class Mesh : public IMesh {
   public:
    Mesh(int v, int f) : vertices(v), faces(f) {}
    int getVertCnt() override { return vertices; }
    int getFaceCnt() override { return faces; }
    void setVertex(int, float x, float y, float z) override {
      finite = finite && std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
    }
    void setFace(int, int, int, int) override {}
    int vertices, faces;
    bool finite = true;
  };
  ~CountingScene() override {
    for (Mesh* m : meshes) delete m;
  }
  IMesh* addMesh(const char*, int v, int f) override {
    meshes.push_back(new Mesh(v, f));
    return meshes.back();
  }
  void remMesh(const char*) override {}
  std::vector<Mesh*> meshes;
};

/// What a reader made of a file: whether it loaded, and the refusal it gave (box, report or problem text).
struct Outcome {
  bool loaded = false;
  CString message;
  bool says = true;  ///< the reader gives a text with each refusal (the image and archive readers give none)
};

/// Feeds the file to the reader the fuzz target `target` drives, the same way.
Outcome Feed(const std::string& target, const fs::path& path, platform::CScriptedUi& ui) {
  Outcome o;
  const std::string p = path.string();
  auto lastBox = [&] { return ui.Boxes().empty() ? CString() : ui.Boxes().back().text; };
  // The project readers: a refusal shows one box and leaves the project as it was; a whole load shows none
  // (and a model file's linking-section model is then made, as the section editor makes it).
  auto stream = [&](auto load) {
    FILE* fp = std::fopen(p.c_str(), "rb");
    if (fp == nullptr) return;
    CAppGeoInfo project;
    project.m_dX0 = 3512000.0;
    project.m_dY0 = 401000.0;
    o.loaded = load(project, fp) == 1;
    std::fclose(fp);
    o.message = lastBox();
    if (!o.loaded) {
      if (target == "model_text") {
        EXPECT_EQ(ui.Boxes().size(), 1u) << p;
      }
      EXPECT_TRUE(project.m_vecDiCeng.empty() && project.m_vecZuanKong.empty() && project.m_vecFault.empty() &&
                  project.m_vecEdgeZK.empty() && project.m_vecTriZK.empty() && project.m_vecTerrain.empty())
          << p;
      EXPECT_EQ(project.m_dX0, 3512000.0) << p;
    } else if (target == "model_text") {
      EXPECT_TRUE(ui.Boxes().empty()) << p;
      EXPECT_NE(project.PouMianModel(), nullptr) << p;
      EXPECT_TRUE(ui.Boxes().empty()) << p;
    }
  };
  if (target == "route") {
    int start = 0, end = 0;
    std::vector<OldType::CGeoVector> points;
    o.loaded = CStratomillView::ReadRouteFile(p.c_str(), 0.0, 0.0, start, end, points, &o.message);
    if (!o.loaded) {
      EXPECT_TRUE(points.empty()) << p;
    }
  } else if (target == "settings") {
    stratomill::ProjectIni ini;
    o.loaded = stratomill::ReadProjectIni(p.c_str(), ini, &o.message);
    if (!o.loaded) {
      EXPECT_EQ(ini.nDC, -1) << p;
    }
  } else if (target == "model_text") {
    stream([](CAppGeoInfo& g, FILE* f) { return g.Load_Data(f); });
  } else if (target == "fault_points") {
    stream([](CAppGeoInfo& g, FILE* f) { return g.LoadFault(f); });
  } else if (target == "terrain_pnt") {
    stream([&](CAppGeoInfo& g, FILE* f) { return g.LoadTerrainPnt(f, p.c_str()); });
  } else if (target == "terrain_dxf") {
    o.says = false;  // the command reading it says why
    stream([&](CAppGeoInfo& g, FILE* f) { return g.LoadTerrainDxf(f, p.c_str()); });
  } else if (target == "dxf") {
    DXF dxf;
    dxf.New_MemDxf();
    DxfReadReport report;
    const std::string bytes = Slurp(path);
    o.loaded = dxf.Read_Dxf_Buffer(bytes.data(), bytes.size(), 0.0, 0.0, &report) == 1;
    if (!o.loaded) {
      EXPECT_TRUE(dxf.GetEntities().empty()) << p;
      o.message.Format("%d: %s", report.nLine, static_cast<const char*>(report.strError));
    }
  } else if (target == "3ds") {
    CountingScene scene;
    o.loaded = FileSys::load3ds(p.c_str(), -1, &scene) == 1;
    if (!o.loaded) {
      EXPECT_TRUE(scene.meshes.empty()) << p;
    }
    for (const CountingScene::Mesh* m : scene.meshes) EXPECT_TRUE(m->finite) << p;
    o.message = ui.Events().empty() ? CString() : ui.Events().back().text;
  } else if (target == "shape_font") {
    CShx font;
    const std::string bytes = Slurp(path);
    o.loaded = font.LoadShxBytes(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()) == 1;
    o.message = font.m_strError;
  } else if (target == "image") {
    const std::string bytes = Slurp(path);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    platform::RgbImage image;
    o.says = false;
    o.loaded = platform::DecodeBmpFile(data, bytes.size(), image) == platform::DibStatus::kOk ||
               (platform::IsJpegData(data, bytes.size()) && platform::DecodeJpeg(data, bytes.size(), image));
  } else if (target == "archive") {
    CFile file(p.c_str(), CFile::modeRead | CFile::typeBinary);
    CArchive ar(&file, CArchive::load);
    CFRegion region;
    o.says = false;
    region.Serialize(ar);
    o.loaded = !ar.HasError();
    if (ar.HasError()) {
      EXPECT_EQ(region.GetSize(), 0) << p;
    }
  } else {
    ADD_FAILURE() << "no reader for the fuzz target " << target;
  }
  return o;
}

class OutsideInputs : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&ui); }
  void TearDown() override { platform::SetUiProvider(nullptr); }
  platform::CScriptedUi ui;
};

}  // namespace

TEST_F(OutsideInputs, KeptBadInputsAreRefusedNamingTheFileAndTheLineOrRecord) {
  const struct {
    const char* file;
    const char* reader;
    std::vector<const char*> says;  // texts the refusal must hold
  } cases[] = {
      {"route_nan.txt", "route", {"route_nan.txt", "第5行", "有限数"}},
      {"project_ini_nan.ini", "settings", {"project_ini_nan.ini", "fMinX", "有限数"}},
      {"g3d_nan_borehole.g3d", "model_text", {"钻孔ZK2", "有限数", "未读取"}},
      {"g3d_nan_origin.g3d", "model_text", {"版本及工程信息", "有限数", "未读取"}},
      {"dxf_huge_coordinate.dxf", "dxf", {"11:", "坐标", "有限数"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ui.ClearRecords();
    const Outcome o = Feed(c.reader, kTestData / "bad-inputs" / c.file, ui);
    EXPECT_FALSE(o.loaded);
    for (const char* text : c.says) EXPECT_GE(o.message.Find(text), 0) << text << " in " << o.message.Str();
  }
}

// Read through the frame's reader, the refusal also names the file.
TEST_F(OutsideInputs, AModelFileRefusalNamesTheFile) {
  CAppGeoInfo project;
  ui.ClearRecords();
  const std::string path = (kTestData / "bad-inputs" / "g3d_nan_origin.g3d").string();
  EXPECT_EQ(stratomill::ReadModelFile(project, CString(path.c_str())), 0);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_GE(ui.Boxes()[0].text.Find("版本及工程信息"), 0) << ui.Boxes()[0].text.Str();
  EXPECT_GE(ui.Boxes()[0].text.Find(path.c_str()), 0) << ui.Boxes()[0].text.Str();
}

TEST_F(OutsideInputs, AModelFileWithANanBoreholeLeavesTheProjectAsItWas) {
  CAppGeoInfo project;
  const std::string good = Slurp(kTestData / "bad-inputs" / "g3d_nan_borehole.g3d");
  const size_t at = good.find(",nan,");
  ASSERT_NE(at, std::string::npos);
  std::string fixed = good;
  fixed.replace(at, 5, ",401234.5,");
  FILE* fp = fmemopen(fixed.data(), fixed.size(), "r");
  ASSERT_EQ(project.Load_Data(fp), 1);
  std::fclose(fp);
  const size_t holes = project.m_vecZuanKong.size();
  ASSERT_GT(holes, 0u);

  const std::string bad = good;
  fp = fmemopen(const_cast<char*>(bad.data()), bad.size(), "r");
  EXPECT_EQ(project.Load_Data(fp), 0);
  std::fclose(fp);
  ASSERT_EQ(project.m_vecZuanKong.size(), holes);
  for (const CKvGeoZuanKong* zk : project.m_vecZuanKong) EXPECT_TRUE(std::isfinite(zk->m_dY));
}

// Every reader takes the same bound on its numbers: a coordinate of 1e9 is read, one beyond it, an
// infinity or NaN refuses the file.
TEST_F(OutsideInputs, EveryReaderTakesTheSameBound) {
  const fs::path folder = fs::temp_directory_path() / ("outside-inputs-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const struct {
    const char* reader;
    const char* name;
    const char* text;  // "%s" is the value
  } readers[] = {
      {"route", "XLLC.txt", "0\n100\n2\n3512000,401000,0\n3512050,%s,1\n"},
      {"settings", "project.ini", "[CanShu]\nfMinX=3512000\nfMaxX=%s\nfMinY=0\nfMaxY=1\nfMinZ=0\nfMaxZ=1\n"},
      {"fault_points", "f.ggz", "1\nF1,1\nP1,3512000,%s,10,-10\n30,120,60\n"},
      {"dxf", "d.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n%s\n30\n0\n11\n1\n21\n1\n31\n0\n0\nENDSEC\n0\nEOF\n"},
  };
  const struct {
    const char* value;
    bool loaded;
  } values[] = {{"1000000000", true}, {"-999999999.5", true}, {"1000000001", false}, {"1e300", false},
                {"inf", false},       {"-inf", false},        {"nan", false}};
  for (const auto& r : readers) {
    for (const auto& v : values) {
      SCOPED_TRACE(std::string(r.reader) + " " + v.value);
      char text[512];
      std::snprintf(text, sizeof text, r.text, v.value);
      const fs::path path = folder / r.name;
      std::ofstream(path, std::ios::binary) << text;
      ui.ClearRecords();
      const Outcome o = Feed(r.reader, path, ui);
      EXPECT_EQ(o.loaded, v.loaded) << o.message.Str();
      if (!v.loaded) {
        EXPECT_FALSE(o.message.IsEmpty());
      }
    }
  }
  fs::remove_all(folder);
}

// The terrain readers of the same kept files: blank lines are skipped (the three points after the blank first
// line load); a contour at 1e300 and a drawing without polylines are refused.
TEST_F(OutsideInputs, KeptTerrainInputsEndCleanly) {
  const struct {
    const char* file;
    bool loaded;
  } cases[] = {{"terrain_blank_first_line.pnt", true},
               {"terrain_contour_1e300.dxf", false},
               {"terrain_no_polylines.dxf", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string name = c.file;
    ui.ClearRecords();
    const Outcome o =
        Feed(name.substr(name.size() - 3) == "pnt" ? "terrain_pnt" : "terrain_dxf", kTestData / "bad-inputs" / name, ui);
    EXPECT_EQ(o.loaded, c.loaded) << o.message.Str();
  }
}

namespace {

/// The fuzz targets' names, from their one list (fuzz/targets.cmake: name:library pairs outside comments).
std::set<std::string> FuzzTargets(const fs::path& list) {
  std::set<std::string> names;
  std::ifstream in(list);
  std::string line;
  const std::regex pair("([a-z0-9_]+):[a-z_]+");
  while (std::getline(in, line)) {
    if (line.find('#') != std::string::npos) line.erase(line.find('#'));
    for (std::sregex_iterator m(line.begin(), line.end(), pair), end; m != end; ++m) names.insert((*m)[1].str());
  }
  return names;
}

/// The regular files directly inside `folder`, sorted (none when it does not exist).
std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

// Every fuzz target's seeds (fuzz/seeds/<target>/) and every input a fuzz target ever crashed or hung on
// (testdata/fuzz-regressions/<target>/), read again by that target's reader: each seed loads, each kept
// input ends in a clean refusal or load. The kept inputs' folder must exist, every target must have a seed,
// and every folder of seeds or kept inputs must name a target.
TEST_F(OutsideInputs, FuzzRegressionsEndInACleanRefusalOrLoad) {
  const fs::path fuzz = kTestData.parent_path() / "fuzz";
  const std::set<std::string> targets = FuzzTargets(fuzz / "targets.cmake");
  ASSERT_FALSE(targets.empty()) << "no fuzz target is listed in " << fuzz / "targets.cmake";
  const fs::path seeds = fuzz / "seeds";
  const fs::path kept = kTestData / "fuzz-regressions";
  ASSERT_TRUE(fs::is_directory(kept)) << "the folder of kept fuzz inputs " << kept << " is missing";

  for (const fs::path& root : {seeds, kept}) {
    std::error_code ec;
    for (const fs::directory_entry& folder : fs::directory_iterator(root, ec)) {
      if (!folder.is_directory()) continue;
      EXPECT_EQ(targets.count(folder.path().filename().string()), 1u)
          << folder.path() << " names no fuzz target";
    }
  }

  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    EXPECT_TRUE(fs::exists(fuzz / (target + ".cpp"))) << "the target's source is missing";
    const std::vector<fs::path> seedFiles = FilesIn(seeds / target);
    EXPECT_FALSE(seedFiles.empty()) << "the fuzz target " << target << " has no seed in " << seeds / target;
    for (const fs::path& seed : seedFiles) {
      SCOPED_TRACE(seed.string());
      ui.ClearRecords();
      const Outcome o = Feed(target, seed, ui);
      EXPECT_TRUE(o.loaded) << o.message.Str();
    }
    for (const fs::path& input : FilesIn(kept / target)) {
      SCOPED_TRACE(input.string());
      ui.ClearRecords();
      // Feed checks what a refusal leaves behind; a refusal must also say why.
      const Outcome o = Feed(target, input, ui);
      if (!o.loaded && o.says) {
        EXPECT_FALSE(o.message.IsEmpty()) << "refused without a word";
      }
    }
  }
}
