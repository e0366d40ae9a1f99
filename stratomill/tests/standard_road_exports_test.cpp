// The standard road's exports on a copy of the example survey database: the application started without a
// data source, the project imported, linked and built through the frame's commands, the built model chosen
// in the model panel; then the model exported as DXF, 3DS and model text file through the save dialog, per
// stratum into a folder through the folder dialog, and the view's picture as JPEG and BMP. Every file is read
// back by a reader that is not the program's own where the format has one (ezdxf, lib3ds' 3dsdump, assimp,
// ImageMagick) and held against the model: faces, colours, exact coordinates, names and counts. The model
// text file is read into a fresh model by the program's model reader: the same components, ids and values.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/model_road_fixtures.h"
#include "platform/tests/ui_waits.h"
#include "stratomill/tests/app_road_fixture.h"
#include "stratomill/workspace_bar.h"
#include "stratomill/workspace_panels.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif
#ifndef ROAD_EXPORTS_SCRIPT
#error "ROAD_EXPORTS_SCRIPT names the checker script that reads the exported files"
#endif

namespace {

namespace fs = std::filesystem;

using Vec = std::array<double, 3>;
using Tri = std::array<Vec, 3>;

std::string RunTool(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::string piece;
  std::istringstream in(text);
  while (std::getline(in, piece, separator)) out.push_back(piece);
  return out;
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

/// The checker's records: every line split at "|".
std::vector<std::vector<std::string>> Records(const std::string& output) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& line : Split(output, '\n'))
    if (!line.empty()) out.push_back(Split(line, '|'));
  return out;
}

Vec Triple(const std::string& text) {
  Vec v{0.0, 0.0, 0.0};
  std::sscanf(text.c_str(), "%lf,%lf,%lf", &v[0], &v[1], &v[2]);
  return v;
}

std::string Text(const Vec& v) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.9g, %.9g, %.9g)", v[0], v[1], v[2]);
  return buffer;
}

/// Single precision is what the DXF, 3DS and OBJ files hold: the key of a face compares those numbers.
using FaceKey = std::vector<float>;

FaceKey KeyOf(int colour, const std::vector<Vec>& corners) {
  FaceKey key{static_cast<float>(colour)};
  for (const Vec& c : corners)
    for (double v : c) key.push_back(static_cast<float>(v));
  return key;
}

std::string Text(const FaceKey& key) {
  std::ostringstream out;
  out.precision(9);
  for (float v : key) out << v << ' ';
  return out.str();
}

/// Two lists of faces hold the same faces, in any order; the first differences are named.
void ExpectSameFaces(std::vector<FaceKey> got, std::vector<FaceKey> want, const std::string& what) {
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  if (got == want) return;
  std::vector<FaceKey> extra, missing;
  std::set_difference(got.begin(), got.end(), want.begin(), want.end(), std::back_inserter(extra));
  std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(missing));
  ADD_FAILURE() << what << ": " << got.size() << " faces read, " << want.size() << " expected; "
                << extra.size() << " not in the model (first: " << (extra.empty() ? "" : Text(extra[0]))
                << "), " << missing.size() << " missing (first: " << (missing.empty() ? "" : Text(missing[0]))
                << ")";
}

class StandardRoadExports : public approad::AppRoad {
 protected:
  /// Stages 1 and 2: imported without a data source, linked without the review, built; then the built
  /// model chosen in the model panel as a click on its item chooses it, unless the build showed it already.
  void OpenBuiltModel() {
    StartApp();
    ASSERT_FALSE(HasFatalFailure());
    ImportSurvey(CopyExampleDatabase());
    LinkAndBuild(false);
    ASSERT_FALSE(HasFatalFailure());
    ExpectOnlyTexts({"导入勘察数据", "工程选择", "是否人工干预三角形剖面组?"});
    node = g_pGeoInfo->m_ModelTree.begin()->data;
    model = node->m_pData;
    ASSERT_NE(model, nullptr);
    // The built model, chosen in the model panel as the user chooses it.
    ClickModelNode(node);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(frame->ShownModel(), model);
    double scale[3];
    model->GetDisplayTransform(offset, scale);
    solids = roadtest::Solids(*model);
    ASSERT_FALSE(solids.empty());
  }

  /// The solid's triangles in world coordinates (model coordinates plus the display offset).
  std::vector<Tri> WorldTriangles(const CGjDiCeng3D& solid) const {
    std::vector<Tri> out;
    for (const CGjTri3D* t : solid.m_vecTri) {
      Tri tri;
      for (int k = 0; k < 3; ++k)
        tri[k] = {t->m_pPt[k]->GetX() + offset[0], t->m_pPt[k]->GetY() + offset[1], t->m_pPt[k]->GetZ() + offset[2]};
      out.push_back(tri);
    }
    return out;
  }

  int ColourOf(const CGjDiCeng3D& solid) const {
    const CKvGeoDiCeng* stratum = g_pGeoInfo->GetDiCeng(solid.m_nDiCengIndex);
    return stratum != nullptr ? stratum->m_nAcadColor : -1;
  }

  /// The 3D faces a DXF file of `of` must hold: each triangle, its first corner again as the fourth, in
  /// the colour of its stratum.
  std::vector<FaceKey> DxfFacesOf(const std::vector<CGjDiCeng3D*>& of) const {
    std::vector<FaceKey> out;
    for (const CGjDiCeng3D* s : of)
      for (const Tri& t : WorldTriangles(*s)) out.push_back(KeyOf(ColourOf(*s), {t[0], t[1], t[2], t[0]}));
    return out;
  }

  /// ezdxf reads and audits the file: no warning, no audit error or fix, nothing but the expected faces.
  void CheckDxf(const fs::path& file, const std::vector<CGjDiCeng3D*>& of) {
    SCOPED_TRACE(file.filename().string());
    const std::string output =
        RunTool(std::string("/usr/bin/python3 ") + ROAD_EXPORTS_SCRIPT + " dxf '" + file.string() + "' 2>&1");
    std::vector<FaceKey> faces;
    std::vector<Vec> extents;
    bool audited = false;
    for (const auto& r : Records(output)) {
      if (r[0] == "WARN") ADD_FAILURE() << "ezdxf: " << r[1];
      if (r[0] == "ENTITY") ADD_FAILURE() << "unexpected entity " << r[1];
      if (r[0] == "AUDIT" && r.size() == 3) {
        audited = true;
        EXPECT_EQ(r[1], "0") << "audit errors";
        EXPECT_EQ(r[2], "0") << "audit fixes";
      }
      if (r[0] == "EXTENTS" && r.size() == 3) extents = {Triple(r[1]), Triple(r[2])};
      if (r[0] == "3DFACE" && r.size() == 6)
        faces.push_back(KeyOf(std::stoi(r[1]), {Triple(r[2]), Triple(r[3]), Triple(r[4]), Triple(r[5])}));
    }
    ASSERT_TRUE(audited) << output.substr(0, 2000);
    size_t triangles = 0;
    for (const CGjDiCeng3D* s : of) triangles += s->m_vecTri.size();
    EXPECT_EQ(faces.size(), triangles);
    const std::vector<FaceKey> want = DxfFacesOf(of);
    ExpectSameFaces(faces, want, file.filename().string());
    // The header's extents are those of the faces, so a viewer's "zoom to extents" shows them all.
    std::vector<Vec> box = {{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
    for (const FaceKey& f : want)
      for (size_t i = 1; i < f.size(); ++i) {
        const size_t k = (i - 1) % 3;
        box[0][k] = std::min<double>(box[0][k], f[i]);
        box[1][k] = std::max<double>(box[1][k], f[i]);
      }
    ASSERT_EQ(extents.size(), 2u);
    for (int m = 0; m < 2; ++m)
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(static_cast<float>(extents[m][k]), static_cast<float>(box[m][k])) << (m == 0 ? "$EXTMIN" : "$EXTMAX");
  }

  /// lib3ds and assimp read the 3DS file. The file stores a point (x, y, z) as (x, z, y) and a face (a, b, c)
  /// as (a, c, b); assimp takes the file's third axis as up and turns it to its own second: what it reports
  /// as (x, y, z) is the model's (x, y, -z), the faces still in the order (a, c, b). (So programs that take
  /// a 3DS file's third axis as up show the model lying on its side: elevation is the file's second axis.)
  void Check3ds(const fs::path& file) {
    const std::string output = RunTool(std::string("/usr/bin/python3 ") + ROAD_EXPORTS_SCRIPT + " 3ds '" +
                                       file.string() + "' '" + folder.string() + "' 2>&1");
    struct Dumped {
      std::string name;
      int vertices = -1, faces = -1;
      std::vector<Vec> points;
      std::vector<std::array<int, 3>> faceList;
    };
    std::vector<Dumped> dumped;
    std::vector<std::array<int, 2>> infoMeshes;  // vertices, faces
    std::array<int, 3> info{-1, -1, -1};
    std::vector<std::vector<FaceKey>> obj;
    for (const auto& r : Records(output)) {
      if (r[0] == "DUMP" && r.size() == 4) dumped.push_back({r[1], std::stoi(r[2]), std::stoi(r[3]), {}, {}});
      if (r[0] == "P" && !dumped.empty()) dumped.back().points.push_back(Triple(r[1]));
      if (r[0] == "F" && !dumped.empty()) {
        std::array<int, 3> f{-1, -1, -1};
        std::sscanf(r[1].c_str(), "%d,%d,%d", &f[0], &f[1], &f[2]);
        dumped.back().faceList.push_back(f);
      }
      if (r[0] == "INFO" && r.size() == 4) info = {std::stoi(r[1]), std::stoi(r[2]), std::stoi(r[3])};
      if (r[0] == "INFOMESH" && r.size() == 4) infoMeshes.push_back({std::stoi(r[2]), std::stoi(r[3])});
      if (r[0] == "OBJ") obj.emplace_back();
      if (r[0] == "T" && r.size() == 4 && !obj.empty())
        obj.back().push_back(KeyOf(0, {Triple(r[1]), Triple(r[2]), Triple(r[3])}));
      if (r[0] == "FAILED") ADD_FAILURE() << "assimp export: " << r[1];
    }

    // Every point of the model, in world coordinates, as single precision numbers.
    std::vector<Vec> modelPoints;
    POSITION pos = model->m_mapGouJian[scenecore::kTypePoint].GetStartPosition();
    while (pos != nullptr) {
      DWORD id;
      CGouJian3D* gj;
      model->m_mapGouJian[scenecore::kTypePoint].GetNextAssoc(pos, id, gj);
      const auto* p = static_cast<const CGjPoint3D*>(gj);
      modelPoints.push_back({p->GetX() + offset[0], p->GetY() + offset[1], p->GetZ() + offset[2]});
    }
    auto sortedFileAxes = [](std::vector<Vec> points, bool swap) {
      for (Vec& p : points) {
        for (double& v : p) v = static_cast<float>(v);
        if (swap) std::swap(p[1], p[2]);
      }
      std::sort(points.begin(), points.end());
      return points;
    };
    const std::vector<Vec> wantPoints = sortedFileAxes(modelPoints, true);
    // 3dsdump prints six decimals.
    auto near = [](const Vec& a, const Vec& b) {
      for (int k = 0; k < 3; ++k)
        if (std::fabs(a[k] - b[k]) > 6e-7 + 1e-7 * std::fabs(b[k])) return false;
      return true;
    };

    // lib3ds: one mesh per stratum solid in table order, named by the solid's id, each with every point of
    // the model (one numbering for all meshes) and the solid's triangles.
    ASSERT_EQ(dumped.size(), solids.size()) << output.substr(0, 2000);
    for (size_t i = 0; i < solids.size(); ++i) {
      const CGjDiCeng3D& s = *solids[i];
      const Dumped& d = dumped[i];
      SCOPED_TRACE("3dsdump mesh " + d.name);
      EXPECT_EQ(d.name, std::to_string(s.get_m_dwGouJianID()));
      EXPECT_EQ(d.vertices, static_cast<int>(modelPoints.size()));
      EXPECT_EQ(d.faces, static_cast<int>(s.m_vecTri.size()));
      ASSERT_EQ(d.points.size(), modelPoints.size());
      ASSERT_EQ(d.faceList.size(), s.m_vecTri.size());
      const std::vector<Vec> got = sortedFileAxes(d.points, false);
      for (size_t k = 0; k < got.size(); ++k)
        if (!near(got[k], wantPoints[k])) {
          ADD_FAILURE() << "point list differs: " << Text(got[k]) << " read, " << Text(wantPoints[k]) << " expected";
          break;
        }
      const std::vector<Tri> tris = WorldTriangles(s);
      for (size_t f = 0; f < tris.size(); ++f) {
        const std::array<int, 3>& corners = d.faceList[f];
        bool inRange = true;
        for (int c : corners) inRange = inRange && c >= 0 && c < static_cast<int>(d.points.size());
        ASSERT_TRUE(inRange) << "face " << f;
        // The file's face (a, c, b) over points (x, z, y).
        const Tri& t = tris[f];
        const Vec want[3] = {{t[0][0], t[0][2], t[0][1]}, {t[2][0], t[2][2], t[2][1]}, {t[1][0], t[1][2], t[1][1]}};
        bool same = true;
        for (int k = 0; k < 3; ++k) same = same && near(d.points[static_cast<size_t>(corners[k])], want[k]);
        if (!same) {
          ADD_FAILURE() << "face " << f << " runs through " << Text(d.points[static_cast<size_t>(corners[0])]) << " "
                        << Text(d.points[static_cast<size_t>(corners[1])]) << " "
                        << Text(d.points[static_cast<size_t>(corners[2])]) << ", expected " << Text(want[0]) << " "
                        << Text(want[1]) << " " << Text(want[2]);
          break;
        }
      }
    }

    // assimp: the same meshes; each keeps of the points only those its faces use.
    size_t triangles = 0;
    for (const CGjDiCeng3D* s : solids) triangles += s->m_vecTri.size();
    EXPECT_EQ(info[0], static_cast<int>(solids.size())) << output.substr(0, 2000);
    EXPECT_EQ(info[2], static_cast<int>(triangles));
    ASSERT_EQ(infoMeshes.size(), solids.size());
    ASSERT_EQ(obj.size(), solids.size());
    for (size_t i = 0; i < solids.size(); ++i) {
      const CGjDiCeng3D& s = *solids[i];
      SCOPED_TRACE("assimp mesh " + std::to_string(i));
      std::set<Vec> used;
      std::vector<FaceKey> want;
      for (const Tri& t : WorldTriangles(s)) {
        Tri a = t;
        for (Vec& c : a) {
          c[2] = -c[2];
          for (double& v : c) v = static_cast<float>(v);
          used.insert(c);
        }
        // The first corner of each face as assimp keeps it: the file's order (a, c, b).
        want.push_back(KeyOf(0, {a[0], a[2], a[1]}));
      }
      EXPECT_EQ(infoMeshes[i][0], static_cast<int>(used.size()));
      EXPECT_EQ(infoMeshes[i][1], static_cast<int>(s.m_vecTri.size()));
      ExpectSameFaces(obj[i], want, "assimp's OBJ group " + std::to_string(i));
      // Turned as a whole, not mirrored: the faces still enclose the solid's volume.
      double volume = 0.0;
      for (const FaceKey& f : obj[i])
        volume += (f[1] * (f[5] * f[9] - f[6] * f[8]) - f[2] * (f[4] * f[9] - f[6] * f[7]) +
                   f[3] * (f[4] * f[8] - f[5] * f[7])) / 6.0;
      EXPECT_NEAR(volume, roadtest::Volume(s), 1e-4 * std::fabs(roadtest::Volume(s)));
    }
  }

  /// What differs between a component of the model and the one read back (empty: nothing). Values are
  /// written with six decimals; the read component refers to others by their ids.
  static std::string Difference(BYTE type, const CGouJian3D& a, const CGouJian3D& b) {
    constexpr double kSixDecimals = 6e-7;
    std::ostringstream out;
    out.precision(10);
    auto id = [](const CGouJian3D* gj) { return gj != nullptr ? static_cast<int>(gj->get_m_dwGouJianID()) : -1; };
    auto number = [](const CGouJian3D* gj) { return gj != nullptr ? static_cast<int>(gj->get_m_dwGouJianNO()) : -1; };
    auto value = [&out](const char* what, double read, double written) {
      if (std::fabs(read - written) > kSixDecimals) out << what << " " << read << " for " << written << "; ";
    };
    if (b.get_Gjlx() != type) out << "type " << int(b.get_Gjlx()) << "; ";
    if (b.get_m_dwGouJianNO() != a.get_m_dwGouJianNO()) out << "number " << b.get_m_dwGouJianNO() << "; ";
    if (b.get_m_byteStatus() != a.get_m_byteStatus()) out << "status " << int(b.get_m_byteStatus()) << "; ";
    for (int k = 0; k < 3; ++k) value("colour", b.m_fColor[k], a.m_fColor[k]);
    if (type == scenecore::kTypePoint) {
      const auto& p = static_cast<const CGjPoint3D&>(a);
      const auto& q = static_cast<const CGjPoint3D&>(b);
      value("x", q.GetX(), p.GetX());
      value("y", q.GetY(), p.GetY());
      value("z", q.GetZ(), p.GetZ());
      value("value", q.GetV(), p.GetV());
    } else if (type == scenecore::kTypeLine) {
      const auto& p = static_cast<const CGjLine3D&>(a);
      const auto& q = static_cast<const CGjLine3D&>(b);
      if (q.m_nStartID != id(p.m_pStartPt) || q.m_nEndID != id(p.m_pEndPt)) out << "end points; ";
    } else if (type == kTypeTriangle) {
      const auto& p = static_cast<const CGjTri3D&>(a);
      const auto& q = static_cast<const CGjTri3D&>(b);
      for (int k = 0; k < 3; ++k)
        if (q.m_nPtID[k] != id(p.m_pPt[k]) || q.m_nPtNO[k] != number(p.m_pPt[k]))
          out << "corner " << k << " " << q.m_nPtID[k] << "/" << q.m_nPtNO[k] << " for " << id(p.m_pPt[k]) << "/"
              << number(p.m_pPt[k]) << "; ";
    } else if (type == kTypeTriMesh) {
      const auto& p = static_cast<const CGjTriMesh&>(a);
      const auto& q = static_cast<const CGjTriMesh&>(b);
      bool same = q.m_aryTriID.GetSize() == p.m_aryTri.GetSize();
      for (int k = 0; same && k < p.m_aryTri.GetSize(); ++k) same = q.m_aryTriID[k] == id(p.m_aryTri[k]);
      if (!same) out << "triangles; ";
    } else {
      const auto& p = static_cast<const CGjDiCeng3D&>(a);
      const auto& q = static_cast<const CGjDiCeng3D&>(b);
      if (q.m_nDiCengIndex != p.m_nDiCengIndex) out << "stratum " << q.m_nDiCengIndex << "; ";
      scenecore::PooledVector<int> ids;
      for (const CGjTri3D* t : p.m_vecTri) ids.push_back(id(t));
      if (q.m_vecTriID != ids) out << "triangles (" << q.m_vecTriID.size() << " for " << ids.size() << "); ";
    }
    return out.str();
  }

  /// The model reader reads the file into a fresh model: the same components with the same ids, numbers,
  /// status and values, the references by id, and the settings.
  void CheckModelTextFile(const fs::path& file) {
    CStratomillData back;
    FILE* fp = std::fopen(file.string().c_str(), "r");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(back.LoadData(fp), 1);
    std::fclose(fp);
    for (BYTE type : {BYTE(scenecore::kTypePoint), BYTE(scenecore::kTypeLine), BYTE(kTypeTriangle), BYTE(kTypeTriMesh), BYTE(kTypeDiCeng3D)}) {
      SCOPED_TRACE("type " + std::to_string(type));
      EXPECT_EQ(back.m_mapGouJian[type].GetCount(), model->m_mapGouJian[type].GetCount());
      int differing = 0;
      POSITION pos = model->m_mapGouJian[type].GetStartPosition();
      while (pos != nullptr) {
        DWORD key;
        CGouJian3D* gj;
        model->m_mapGouJian[type].GetNextAssoc(pos, key, gj);
        const CGouJian3D* read = back.FindGouJian(gj->get_m_dwGouJianID());
        const std::string difference = read == nullptr ? "not read back" : Difference(type, *gj, *read);
        if (!difference.empty() && ++differing <= 5) ADD_FAILURE() << "component " << key << ": " << difference;
      }
      EXPECT_EQ(differing, 0);
    }
    constexpr double kSixDecimals = 6e-7;
    EXPECT_EQ(back.m_bShowValue, model->m_bShowValue);
    EXPECT_NEAR(back.m_dValueMin, model->m_dValueMin, kSixDecimals);
    EXPECT_NEAR(back.m_dValueMax, model->m_dValueMax, kSixDecimals);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(back.m_dOffset[k], model->m_dOffset[k], kSixDecimals);
      EXPECT_NEAR(back.m_dScale[k], model->m_dScale[k], kSixDecimals);
    }
  }

  /// ImageMagick reads the picture: its format and the view's client size; its pixels as ImageMagick
  /// decodes them, as rows from the top, three bytes a pixel (empty when unread).
  std::string CheckImage(const fs::path& file, const std::string& format) {
    CRect client;
    view->GetClientRect(&client);
    const std::string read = RunTool("identify -format '%m %w %h' '" + file.string() + "' 2>&1");
    // ImageMagick names the BMP version it read ("BMP3").
    EXPECT_EQ(read.substr(0, format.size()), format) << read;
    EXPECT_EQ(read.substr(read.find(' ') + 1), std::to_string(client.Width()) + " " + std::to_string(client.Height()))
        << file.filename().string();
    const std::string ppm = RunTool("convert '" + file.string() + "' ppm:-");
    int width = 0, height = 0, depth = 0, header = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &depth, &header) != 3 || depth != 255 ||
        width != client.Width() || height != client.Height() ||
        ppm.size() != static_cast<size_t>(header) + 1 + 3u * static_cast<size_t>(width) * static_cast<size_t>(height)) {
      ADD_FAILURE() << "ImageMagick does not decode " << file.filename().string();
      return std::string();
    }
    return ppm.substr(static_cast<size_t>(header) + 1);
  }

  tagGeoModelNode* node = nullptr;
  CStratomillData* model = nullptr;
  std::vector<CGjDiCeng3D*> solids;
  double offset[3] = {0.0, 0.0, 0.0};
};

TEST_F(StandardRoadExports, ModelStrataAndPictureExportedAndReadBackByOtherReaders) {
  OpenBuiltModel();
  ASSERT_FALSE(HasFatalFailure());
  ui.ClearRecords();
  fs::create_directories(folder / "exports");
  // The user keeps the name the save dialogs propose, the project's, with the chosen filter's extension.
  const CString proposed = g_pGeoInfo->m_strGCMC;
  ASSERT_FALSE(proposed.IsEmpty());
  auto chosen = [&](const char* extension) { return Gbk("exports/") + proposed + extension; };
  auto onDisk = [](const CString& gbk) { return fs::path(platform::PathToNative(gbk)); };

  // 35774: the format follows the extension of the name chosen in the save dialog.
  for (const char* extension : {".dxf", ".3ds", ".gom"}) {
    ui.QueueFile(chosen(extension));
    Command(ID_EXPORT_MODEL);
    ASSERT_TRUE(fs::exists(onDisk(chosen(extension)))) << extension;
  }
  int saveDialogs = 0;
  for (const auto& e : ui.Events())
    if (e.kind == platform::CScriptedUi::kFileDialog) {
      ++saveDialogs;
      EXPECT_EQ(e.value, 0) << "a save dialog";
      EXPECT_EQ(e.caption, CString("DXF格式 (*.dxf)|*.dxf|3DS格式 (*.3ds)|*.3ds|Kelvo格式(*.gom)|*.gom||"));
      EXPECT_EQ(e.text, proposed) << "the project's name is proposed";
    }
  EXPECT_EQ(saveDialogs, 3);
  {
    SCOPED_TRACE("all strata as DXF");
    CheckDxf(onDisk(chosen(".dxf")), solids);
  }
  {
    SCOPED_TRACE("3DS");
    Check3ds(onDisk(chosen(".3ds")));
  }
  {
    SCOPED_TRACE("model text file");
    CheckModelTextFile(onDisk(chosen(".gom")));
  }

  // Exported again over the same names (the user confirms the replacement): the same bytes; a cancelled
  // dialog writes nothing.
  for (const char* extension : {".dxf", ".3ds", ".gom"}) {
    const std::string first = Contents(onDisk(chosen(extension)));
    ui.QueueFile(chosen(extension));
    Command(ID_EXPORT_MODEL);
    EXPECT_EQ(Contents(onDisk(chosen(extension))), first) << extension;
  }
  ui.QueueFile(CString());
  Command(ID_EXPORT_MODEL);
  ui.QueueFile(CString());
  Command(ID_EXPORT_IMAGE);
  ui.QueueFolder(CString());
  Command(ID_EXPORT_MODEL_STRATA);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "exports"), fs::directory_iterator()), 3);
  EXPECT_TRUE(ui.Boxes().empty());

  // 35883: one file per stratum, named by its layer numbers, into the folder chosen.
  const CString strataFolder = Gbk("exports/") + "分层模型";
  fs::create_directories(onDisk(strataFolder));
  ui.QueueFolder(strataFolder);
  Command(ID_EXPORT_MODEL_STRATA);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, CString("输出成功！"));
  std::map<std::string, std::vector<CGjDiCeng3D*>> byFile;
  for (CGjDiCeng3D* s : solids) {
    const CKvGeoDiCeng* st = g_pGeoInfo->GetDiCeng(s->m_nDiCengIndex);
    ASSERT_NE(st, nullptr);
    byFile[std::to_string(st->m_nZCBH) + "-" + std::to_string(st->m_nYCBH) + "-" + std::to_string(st->m_nCYCBH) +
           ".dxf"]
        .push_back(s);
  }
  std::set<std::string> written;
  for (const auto& entry : fs::directory_iterator(onDisk(strataFolder)))
    written.insert(entry.path().filename().string());
  std::set<std::string> expected;
  for (const auto& [name, of] : byFile) expected.insert(name);
  EXPECT_EQ(written, expected);
  for (const auto& [name, of] : byFile)
    if (written.count(name) == 1) CheckDxf(onDisk(strataFolder) / name, of);

  // 35821: the picture of the view as JPEG and as BMP.
  view->Invalidate(FALSE);
  view->UpdateWindow();
  platformtest::WaitForRepaint(*view);
  std::map<std::string, std::string> pixels;
  for (const auto& [extension, format] : std::map<std::string, std::string>{{".jpg", "JPEG"}, {".bmp", "BMP"}}) {
    ui.QueueFile(chosen(extension.c_str()));
    Command(ID_EXPORT_IMAGE);
    ASSERT_TRUE(fs::exists(onDisk(chosen(extension.c_str())))) << extension;
    pixels[extension] = CheckImage(onDisk(chosen(extension.c_str())), format);
  }
  const std::string& bmp = pixels[".bmp"];
  const std::string& jpeg = pixels[".jpg"];
  ASSERT_FALSE(bmp.empty());
  ASSERT_EQ(jpeg.size(), bmp.size());
  // One picture in both files: the JPEG differs from the BMP only by its compression.
  double difference = 0.0;
  for (size_t i = 0; i < bmp.size(); ++i)
    difference += std::abs(static_cast<unsigned char>(bmp[i]) - static_cast<unsigned char>(jpeg[i]));
  EXPECT_LT(difference / static_cast<double>(bmp.size()), 4.0);
  // Upright: down the middle column the model begins with the ground's top stratum, green (colour 3), seen
  // from above, and ends with a deeper one; a picture turned upside down would show it the other way round.
  CRect client;
  view->GetClientRect(&client);
  const int width = client.Width(), height = client.Height();
  auto green = [&](int y) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bmp.data()) + (static_cast<size_t>(y) * width + width / 2) * 3;
    return p[1] > p[0] + 60 && p[1] > p[2] + 60;
  };
  auto background = [&](int y) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bmp.data()) + (static_cast<size_t>(y) * width + width / 2) * 3;
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
  };
  int top = 0, bottom = height - 1;
  while (top < height && background(top)) ++top;
  while (bottom > top && background(bottom)) --bottom;
  ASSERT_LT(top, bottom) << "the model is in the picture";
  EXPECT_EQ(g_pGeoInfo->GetDiCeng(solids[0]->m_nDiCengIndex)->m_nAcadColor, 3);
  EXPECT_TRUE(green(top)) << "row " << top;
  EXPECT_FALSE(green(bottom)) << "row " << bottom;

  // Nothing else was left in the folder (no temporary or half-written files).
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder / "exports")) files.insert(entry.path().filename().string());
  std::set<std::string> wanted{onDisk(strataFolder).filename().string()};
  for (const char* extension : {".dxf", ".3ds", ".gom", ".jpg", ".bmp"})
    wanted.insert(onDisk(chosen(extension)).filename().string());
  EXPECT_EQ(files, wanted);

  ExpectOnlyTexts({"输出成功！"});
}

}  // namespace
