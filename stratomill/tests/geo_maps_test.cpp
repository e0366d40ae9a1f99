// The borehole plan drawings on the example survey project: the contour map through its form (levels and
// major lines over several elevation ranges, lines at their heights, labels by decimals, the site outline
// left counter-clockwise), its refusals (form limits, heights that cannot be interpolated, too many
// levels, a mesh that fails), the liquefaction maps both ways with "未判别" for boreholes without an index,
// and the linking test linking each neighbouring pair once. Drawings are taken from the viewer's hook,
// written to DXF and read back by ezdxf.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "boreframe/building/interpolation.h"
#include "boreframe/data/geo_borehole.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/stratomill_data.h"
#include "frame_fixture.h"
#include "widgetry/geo_polygon.h"
#include "platform/core/encoding.h"
#include "scenecore/meshing/easy_mesh.h"
#include "scenecore/meshing/easy_mesh_scapt.h"
#include "stratomill/geo_maps.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/easy_input.h"
#include "widgetry/planar_functions.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

using platform::CScriptedUi;
using platform::IModalDialog;

// ---- Levels and labels -------------------------------------------------------------------------------------

TEST(ContourLevels, FromBelowTheLowestToAboveTheHighest) {
  struct Case {
    double zmin, zmax, interval;
    std::vector<double> expect;
  };
  const Case cases[] = {
      {12.7, 20.2, 1.0, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},  // trunc(11.7) = 11, while w < 21.2
      {-3.5, -1.2, 1.0, {-4, -3, -2, -1}},                              // trunc(-4.5) = -4
      {0.2, 0.2, 0.5, {0.0, 0.5}},
      {100.0, 104.0, 2.5, {99.0, 101.5, 104.0}},
  };
  for (const Case& c : cases) {
    std::vector<double> levels;
    ASSERT_TRUE(geomaps::ContourLevels(c.zmin, c.zmax, c.interval, levels)) << c.zmin;
    ASSERT_EQ(levels.size(), c.expect.size()) << c.zmin;
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_NEAR(levels[i], c.expect[i], 1e-9) << c.zmin << " " << i;
  }
  // Refused: no interval, a negative one, one that is not a number, a range of a float's unset height, and
  // one level too many.
  std::vector<double> levels{1.0};
  EXPECT_FALSE(geomaps::ContourLevels(10, 20, 0.0, levels));
  EXPECT_TRUE(levels.empty());
  EXPECT_FALSE(geomaps::ContourLevels(10, 20, -1.0, levels));
  EXPECT_FALSE(geomaps::ContourLevels(10, 20, std::nan(""), levels));
  EXPECT_FALSE(geomaps::ContourLevels(10, 3.4028234663852886e38, 1.0, levels));
  EXPECT_FALSE(geomaps::ContourLevels(10, HUGE_VAL, 1.0, levels));
  EXPECT_TRUE(geomaps::ContourLevels(0.5, 9.5, 1.0, levels, 11));  // -0 .. 10: 11 levels
  EXPECT_EQ(levels.size(), 11u);
  EXPECT_FALSE(geomaps::ContourLevels(0.5, 9.5, 1.0, levels, 10));
}

TEST(ContourLevels, BoreholeLabelsByDecimals) {
  const struct {
    int decimals;
    const char* text;
  } cases[] = {{0, "ZK1(12)"}, {1, "ZK1(12.3)"}, {2, "ZK1(12.35)"}, {3, "ZK1(12.346)"}, {4, "ZK1(12.346)"},
               {-1, "ZK1(12.346)"}};
  for (const auto& c : cases) EXPECT_EQ(geomaps::BoreholeLabel("ZK1", 12.3456, c.decimals), CString(c.text)) << c.decimals;
  EXPECT_EQ(geomaps::BoreholeLabel("ZK1", 12.345, 1), CString("ZK1(12.3)"));
}

TEST(ContourMesh, GridFindsTheSameNodesAsTheLinearScan) {
  // An L-shaped site near the origin and the same site at survey coordinates, where corners of one node
  // differ from a float's rounding of it by far more than the tolerance.
  for (const double x0 : {0.0, 3512400.0}) {
    SCOPED_TRACE(x0);
    CGeoPolygon outline;
    const double pts[6][2] = {{0, 0}, {60, 0}, {60, 25}, {25, 25}, {25, 70}, {0, 70}};
    for (const auto& p : pts) outline.AddVertex(CGeoVertex(x0 + p[0], 401200.0 * (x0 != 0.0) + p[1], 0.0));
    CKvEasyMesh mesh;
    mesh.m_nRelax = 1;
    mesh.m_nSmooth = 1;
    mesh.Add_PolyGon(outline, 2.0, 1);
    ASSERT_EQ(mesh.PouFen(), 1);
    geomaps::ContourMesh grid, linear;
    geomaps::CollectMeshNodes(mesh, grid);
    geomaps::CollectMeshNodesLinear(mesh, linear);
    ASSERT_GT(grid.tri.size(), 500u);
    EXPECT_EQ(grid.x, linear.x);
    EXPECT_EQ(grid.y, linear.y);
    EXPECT_EQ(grid.tri, linear.tri);
    // Shared: a triangulated disc has about half as many nodes as triangles, never three per triangle.
    EXPECT_LT(grid.x.size(), grid.tri.size());
    // Numbered in order of first use.
    int next = 0;
    for (const auto& t : grid.tri)
      for (int n : t) {
        EXPECT_LE(n, next);
        if (n == next) ++next;
      }
  }
}

// ---- The drawings --------------------------------------------------------------------------------------

/// One entity as geo_maps_dxf.py prints it.
struct Entity {
  std::string type, layer;
  int color = 0;
  double elevation = 0, width = 0;
  int closed = 0;
  std::vector<std::pair<double, double>> points;
  std::string text;
};

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

/// ezdxf's audit line and the entities of the file.
std::pair<std::string, std::vector<Entity>> ReadDxf(const std::string& path) {
  const std::string cmd =
      "PYTHONIOENCODING=utf-8 /usr/bin/python3 '" GEO_MAPS_DXF_SCRIPT "' '" + path + "' 2>&1";
  std::pair<std::string, std::vector<Entity>> out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  std::string all;
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) all += buf;
  pclose(p);
  all = platform::Utf8ToGbk(all.c_str()).Str();  // ezdxf prints UTF-8; the program's texts are GBK
  std::vector<std::string> lines = Split(all, '\n');
  if (!lines.empty()) out.first = lines[0];
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> f = Split(lines[i], '|');
    if (f.size() < 8) continue;
    Entity e;
    e.type = f[0];
    e.layer = f[1];
    e.color = std::stoi(f[2]);
    e.elevation = std::stod(f[3]);
    e.width = std::stod(f[4]);
    e.closed = std::stoi(f[5]);
    if (!f[6].empty())
      for (const std::string& xy : Split(f[6], ';')) {
        const std::vector<std::string> c = Split(xy, ',');
        e.points.emplace_back(std::stod(c[0]), std::stod(c[1]));
      }
    e.text = f[7];
    out.second.push_back(e);
  }
  return out;
}

/// Every drawing the viewer was asked to show, written to DXF.
std::vector<std::string> g_shown;
std::string g_folder;
int ShowHook(DXF* drawing, int, int) {
  const std::string path = g_folder + "/shown-" + std::to_string(g_shown.size()) + ".dxf";
  EXPECT_EQ(drawing->Write_MemDxf_To_File(path.c_str()), 1);
  g_shown.push_back(path);
  return 1;
}

std::vector<Entity> OfType(const std::vector<Entity>& all, const std::string& type) {
  std::vector<Entity> out;
  for (const Entity& e : all)
    if (e.type == type) out.push_back(e);
  return out;
}

using frametest::Item;
using frametest::ItemText;

class GeoMaps : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    g_folder = folder.string();
    g_shown.clear();
    oldHook = SetShowDxfHook(&ShowHook);
    frametest::Start start;
    start.source = EXAMPLE_SURVEY_DB;
    start.project = 1;
    Open(start);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GE(g_pGeoInfo->m_vecZuanKong.size(), 4u);
    ASSERT_NE(g_pGeoInfo->m_pZuanKongData, nullptr);
    ui.ClearRecords();
  }
  void TearDown() override {
    SetShowDxfHook(oldHook);
    FrameTest::TearDown();
  }

  /// The contour form answered with the typed texts (interval, decimals, mesh length).
  void ContourMap(const char* interval, const char* decimals, const char* length) {
    ui.QueueDialog([=](IModalDialog& run) {
      Item(run, CEasyTableWnd::kFirstCtrlID)->SetWindowText(interval);
      Item(run, CEasyTableWnd::kFirstCtrlID + 1)->SetWindowText(decimals);
      Item(run, CEasyTableWnd::kFirstCtrlID + 2)->SetWindowText(length);
      run.PressButton(IDOK);
      EXPECT_TRUE(run.IsEnded());
    });
    Command(ID_CONTOUR_MAP);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
  }
  /// The liquefaction form answered: the interpolation box and the mesh length.
  void LiquefactionMap(bool interpolate, const char* length) {
    ui.QueueDialog([=](IModalDialog& run) {
      static_cast<CComboBox*>(Item(run, CEasyTableWnd::kFirstCtrlID))->SetCurSel(interpolate ? 1 : 0);
      Item(run, CEasyTableWnd::kFirstCtrlID + 1)->SetWindowText(length);
      run.PressButton(IDOK);
      EXPECT_TRUE(run.IsEnded());
    });
    Command(ID_LIQUEFACTION_MAP);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
  }
  std::vector<CString> Boxes() const {
    std::vector<CString> out;
    for (const auto& b : ui.Boxes()) out.push_back(b.text);
    return out;
  }
  /// The heights of the ground the boreholes describe at plan points (the project's method).
  std::vector<double> Heights(const std::vector<std::pair<double, double>>& points) const {
    CArray<CDPoint> known, targets;
    for (const CKvGeoZuanKong* zk : g_pGeoInfo->m_vecZuanKong) known.Add(CDPoint(zk->m_dX, zk->m_dY, zk->m_dLevel));
    for (const auto& p : points) targets.Add(CDPoint(p.first, p.second, 0.0));
    EXPECT_EQ(QuMianChaZhi(known, targets, g_pGeoInfo->m_nChaZhiMethod), 1);
    std::vector<double> out;
    for (int k = 0; k < targets.GetSize(); ++k) out.push_back(targets[k].z);
    return out;
  }
  double OutlineArea() const {
    std::vector<double> x, y;
    for (const CGeoVertex& v : g_pGeoInfo->m_cOutline.GetVertices()) x.push_back(v.x), y.push_back(v.y);
    return widgetry::area_poli(static_cast<int>(x.size()), x.data(), y.data());
  }

  ShowDxfHook oldHook = nullptr;
};

TEST_F(GeoMaps, ContourFormShowsItsDefaultsAndRefusesNoIntervalOrMeshLength) {
  EXPECT_TRUE(Enabled(ID_CONTOUR_MAP));
  EXPECT_TRUE(Enabled(ID_LIQUEFACTION_MAP));
  size_t refused = 0;
  ui.QueueDialog([&](IModalDialog& run) {
    EXPECT_EQ(run.DialogCaption(), CString("等高线"));
    const char* captions[] = {"间距(m)", "小数位数", "剖分长度(m)"};
    const char* shown[] = {"0.100", "2", "5.00"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(ItemText(run, CEasyTableWnd::kFirstCaptionID + i), CString(captions[i]));
      EXPECT_EQ(ItemText(run, CEasyTableWnd::kFirstCtrlID + i), CString(shown[i]));
    }
    const struct {
      int row;
      const char* text;
      const char* good;
    } bad[] = {{0, "0", "1"}, {0, "-1", "1"}, {1, "4", "1"}, {1, "-1", "1"}, {2, "0", "5"}, {2, "-5", "5"}};
    for (const auto& b : bad) {
      SCOPED_TRACE(b.text);
      Item(run, CEasyTableWnd::kFirstCtrlID + b.row)->SetWindowText(b.text);
      run.PressButton(IDOK);
      EXPECT_FALSE(run.IsEnded());
      ++refused;
      Item(run, CEasyTableWnd::kFirstCtrlID + b.row)->SetWindowText(b.good);
    }
    run.PressButton(IDCANCEL);
  });
  Command(ID_CONTOUR_MAP);
  EXPECT_EQ(ui.PendingDialogs(), 0u);
  EXPECT_EQ(ui.Boxes().size(), refused);
  EXPECT_TRUE(g_shown.empty());  // cancelled: nothing drawn
}

TEST_F(GeoMaps, ContourMapOverSeveralElevationRanges) {
  // The example's outline made clockwise: the map turns it and the project keeps it turned.
  g_pGeoInfo->m_cOutline.ReversePolygonDirection();
  ASSERT_LT(OutlineArea(), 0.0);
  std::vector<double> collars;
  for (const CKvGeoZuanKong* zk : g_pGeoInfo->m_vecZuanKong) collars.push_back(zk->m_dLevel);
  double mean = 0.0;
  for (double z : collars) mean += z / static_cast<double>(collars.size());
  // The example's collars lie within about a metre; they are stretched about their mean and moved, down
  // below 0 and up to a few hundred metres.
  const struct {
    double scale, shift;
    const char* interval;
    int decimals;
    const char* format;
  } cases[] = {{1.0, 0.0, "0.1", 1, "%.1f"}, {10.0, -25.0, "0.5", 0, "%.0f"}, {20.0, 250.0, "2", 3, "%.3f"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shift);
    for (size_t k = 0; k < collars.size(); ++k)
      g_pGeoInfo->m_vecZuanKong[k]->m_dLevel = mean + c.scale * (collars[k] - mean) + c.shift;
    const size_t before = g_shown.size();
    ContourMap(c.interval, std::to_string(c.decimals).c_str(), "4");
    ASSERT_EQ(g_shown.size(), before + 1);
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_GT(OutlineArea(), 0.0);
    const auto [audit, all] = ReadDxf(g_shown.back());
    EXPECT_EQ(audit, "AUDIT|0|0");
    const std::vector<Entity> lines = OfType(all, "LWPOLYLINE");
    ASSERT_GE(lines.size(), 3u);

    // The levels: whole multiples of the interval from the first one below the collars; the first and
    // every fifth after it wide and in the default colour, the others thin and grey.
    const double interval = std::stod(c.interval);
    const double lowest = mean + c.scale * (*std::min_element(collars.begin(), collars.end()) - mean) + c.shift;
    const double highest = mean + c.scale * (*std::max_element(collars.begin(), collars.end()) - mean) + c.shift;
    std::set<long> steps;
    std::vector<std::pair<double, double>> points;
    std::vector<double> pointLevel;
    double first = HUGE_VAL;
    for (const Entity& e : lines) first = std::min(first, e.elevation);
    for (const Entity& e : lines) {
      const double k = (e.elevation - first) / interval;
      EXPECT_NEAR(k, std::round(k), 1e-3) << e.elevation;
      const long step = std::lround(k);
      steps.insert(step);
      // The spline may pass the collars a little between the boreholes, never by metres.
      EXPECT_GT(e.elevation, lowest - (highest - lowest));
      EXPECT_LT(e.elevation, highest + (highest - lowest));
      // Every line is either major (0.3, colour 7) or minor (0.1, colour 8).
      EXPECT_TRUE((e.width == 0.3 && e.color == 7) || (e.width == 0.1 && e.color == 8)) << e.width << " " << e.color;
      for (size_t i = 0; i < e.points.size(); i += 7) {
        points.push_back(e.points[i]);
        pointLevel.push_back(e.elevation);
      }
    }
    // Majors every fifth level: the pairs (level, style) agree on one phase.
    std::map<long, bool> majorOf;
    for (const Entity& e : lines) majorOf[std::lround((e.elevation - first) / interval)] = e.width == 0.3;
    std::set<long> phases;
    for (const auto& [step, major] : majorOf)
      if (major) phases.insert(((step % 5) + 5) % 5);
    EXPECT_EQ(phases.size(), 1u);
    for (const auto& [step, major] : majorOf) EXPECT_EQ(major, phases.count(((step % 5) + 5) % 5) == 1) << step;
    EXPECT_EQ(static_cast<long>(steps.size()), *steps.rbegin() + 1);  // no level left out between

    // The lines lie at their heights: the ground interpolated at their points is their level, within what a
    // 4 m mesh of linear triangles leaves (a few centimetres over 20 m of relief).
    const std::vector<double> z = Heights(points);
    for (size_t i = 0; i < z.size(); ++i) EXPECT_NEAR(z[i], pointLevel[i], 0.05) << points[i].first << "," << points[i].second;

    // Labels: every contour label a level in the format of the decimals; every borehole a circle and its
    // label at (x + 1.5, y + 1.5).
    std::set<std::string> levelTexts;
    for (const Entity& e : lines) {
      char t[64];
      std::snprintf(t, sizeof t, c.format, e.elevation);
      levelTexts.insert(t);
    }
    std::map<std::string, Entity> texts;
    size_t contourLabels = 0;
    for (const Entity& e : OfType(all, "TEXT")) {
      if (e.text.find('(') == std::string::npos) {
        EXPECT_EQ(levelTexts.count(e.text), 1u) << e.text;
        EXPECT_TRUE(e.width == 2.0 || e.width == 1.5) << e.width;
        ++contourLabels;
      } else {
        texts[e.text] = e;
      }
    }
    EXPECT_GT(contourLabels, 0u);
    const std::vector<Entity> circles = OfType(all, "CIRCLE");
    EXPECT_EQ(circles.size(), g_pGeoInfo->m_vecZuanKong.size());
    for (const CKvGeoZuanKong* zk : g_pGeoInfo->m_vecZuanKong) {
      const std::string label = geomaps::BoreholeLabel(zk->m_strName, zk->m_dLevel, c.decimals).Str();
      ASSERT_EQ(texts.count(label), 1u) << label;
      EXPECT_NEAR(texts[label].points[0].first, zk->m_dX + 1.5, 1e-3);
      EXPECT_NEAR(texts[label].points[0].second, zk->m_dY + 1.5, 1e-3);
      EXPECT_DOUBLE_EQ(texts[label].width, 1.5);
    }
  }
}

TEST_F(GeoMaps, ContourMapRefusesWhatItCannotDraw) {
  // Too many levels for the collars' range.
  ContourMap("0.001", "2", "5");
  EXPECT_TRUE(g_shown.empty());
  CString tooMany;
  tooMany.Format(geomaps::kContourTooManyLevels, geomaps::kMaxContourLevels);
  EXPECT_EQ(Boxes(), std::vector<CString>{tooMany});

  // Boreholes on one line: the spline does not solve and no node gets a height.
  ui.ClearRecords();
  std::vector<std::pair<double, double>> kept;
  for (CKvGeoZuanKong* zk : g_pGeoInfo->m_vecZuanKong) {
    kept.emplace_back(zk->m_dX, zk->m_dY);
    zk->m_dY = zk->m_dX;
  }
  g_pGeoInfo->m_nChaZhiMethod = kChaZhiSpline;
  ContourMap("1", "2", "5");
  EXPECT_TRUE(g_shown.empty());
  EXPECT_EQ(Boxes(), std::vector<CString>{CString(geomaps::kContourNoHeights)});

  // No borehole at all: nothing to interpolate from.
  ui.ClearRecords();
  std::vector<CKvGeoZuanKong*> boreholes;
  boreholes.swap(g_pGeoInfo->m_vecZuanKong);
  ContourMap("1", "2", "5");
  boreholes.swap(g_pGeoInfo->m_vecZuanKong);
  EXPECT_TRUE(g_shown.empty());
  EXPECT_EQ(Boxes(), std::vector<CString>{CString(geomaps::kContourNoHeights)});
  for (size_t k = 0; k < kept.size(); ++k) g_pGeoInfo->m_vecZuanKong[k]->m_dY = kept[k].second;

  // An outline the mesher cannot take.
  ui.ClearRecords();
  g_pGeoInfo->m_cOutline.Clear();
  ContourMap("1", "2", "5");
  EXPECT_TRUE(g_shown.empty());
  EXPECT_EQ(Boxes(), std::vector<CString>{CString("剖分失败！")});
}

TEST_F(GeoMaps, LiquefactionMapsBothWaysLabelTheIndexes) {
  // One borehole without an index.
  CKvGeoZuanKong* unknown = g_pGeoInfo->m_vecZuanKong.back();
  unknown->m_dYeHua = -1.0;
  int indexed = 0;
  for (const CKvGeoZuanKong* zk : g_pGeoInfo->m_vecZuanKong) indexed += zk->m_dYeHua >= 0 ? 1 : 0;
  ASSERT_GE(indexed, 3);

  LiquefactionMap(false, "5");
  LiquefactionMap(true, "5");
  LiquefactionMap(true, "50");  // the length is not used: the same drawing
  ASSERT_EQ(g_shown.size(), 3u);
  EXPECT_TRUE(ui.Boxes().empty());
  std::vector<std::vector<Entity>> drawings;
  for (const std::string& path : g_shown) {
    auto [audit, all] = ReadDxf(path);
    EXPECT_EQ(audit, "AUDIT|0|0") << path;
    drawings.push_back(all);
  }
  EXPECT_GT(OfType(drawings[0], "SOLID").size(), 0u);
  EXPECT_GT(OfType(drawings[1], "SOLID").size(), 0u);
  EXPECT_EQ(drawings[1].size(), drawings[2].size());
  for (const auto& all : drawings) {
    std::set<std::string> texts;
    for (const Entity& e : OfType(all, "TEXT")) texts.insert(e.text);
    EXPECT_EQ(OfType(all, "CIRCLE").size(), g_pGeoInfo->m_vecZuanKong.size());
    for (const CKvGeoZuanKong* zk : g_pGeoInfo->m_vecZuanKong) {
      char label[128];
      if (zk->m_dYeHua < 0)
        std::snprintf(label, sizeof label, "%s(未判别)", zk->m_strName.Str().c_str());
      else
        std::snprintf(label, sizeof label, "%s(%.3f)", zk->m_strName.Str().c_str(), zk->m_dYeHua);
      EXPECT_EQ(texts.count(label), 1u) << label;
    }
  }
  // Cancel draws nothing.
  ui.QueueDialog([](IModalDialog& run) {
    EXPECT_EQ(run.DialogCaption(), CString("等高线"));
    EXPECT_EQ(ItemText(run, CEasyTableWnd::kFirstCaptionID), CString("液化指数插值"));
    EXPECT_EQ(static_cast<CComboBox*>(Item(run, CEasyTableWnd::kFirstCtrlID))->GetCurSel(), 1);  // on
    EXPECT_EQ(ItemText(run, CEasyTableWnd::kFirstCtrlID + 1), CString("5.00"));
    run.PressButton(IDCANCEL);
  });
  Command(ID_LIQUEFACTION_MAP);
  EXPECT_EQ(g_shown.size(), 3u);
}

int CountSolids(CStratomillData& model) {
  model.FormGjAry(kTypeDiCeng3D);
  return model.m_aryGouJian[kTypeDiCeng3D].GetSize();
}

TEST_F(GeoMaps, LinkingTestLinksEachNeighbouringPairOnce) {
  CStratomillData* survey = g_pGeoInfo->m_pZuanKongData;
  frame->ShowModel(g_pGeoInfo->m_pTerrainData != nullptr ? g_pGeoInfo->m_pTerrainData : nullptr);
  EXPECT_FALSE(Enabled(ID_LINK_TEST));
  frame->ShowModel(survey);
  ASSERT_TRUE(Enabled(ID_LINK_TEST));

  // The neighbouring pairs: the edges of the boreholes' plan triangulation, each once.
  CKvEasyMesh_ScaPt sp;
  for (const CKvGeoZuanKong* zk : g_pGeoInfo->m_vecZuanKong) sp.Add_Vertex(zk->m_dX, zk->m_dY);
  ASSERT_EQ(sp.Delaunay(), 1);
  std::set<std::pair<int, int>> edges;
  for (LONG t = 0; t < sp.NumOfTriangels(); ++t) {
    int a, b, c;
    sp.Get_Triangles_Vertex(t, a, b, c);
    edges.insert(std::minmax(a, b));
    edges.insert(std::minmax(b, c));
    edges.insert(std::minmax(c, a));
  }
  // What linking each pair once adds.
  CStratomillData* scratch = g_pGeoInfo->NewModel();
  for (const auto& [a, b] : edges)
    g_pGeoInfo->ZKLianCeng(g_pGeoInfo->m_vecZuanKong[static_cast<size_t>(a)],
                           g_pGeoInfo->m_vecZuanKong[static_cast<size_t>(b)], scratch, nullptr);
  const int perPair = CountSolids(*scratch);
  delete scratch;
  ASSERT_GT(perPair, 0);

  const int before = CountSolids(*survey);
  Command(ID_LINK_TEST);
  EXPECT_EQ(CountSolids(*survey) - before, perPair);
  // Run directly: the same pairs again, each once.
  EXPECT_EQ(g_pGeoInfo->LianCengTest(), static_cast<int>(edges.size()));
  EXPECT_EQ(CountSolids(*survey) - before, 2 * perPair);

  // Without the survey-borehole model nothing happens.
  frame->ShowModel(nullptr);
  CStratomillData* kept = g_pGeoInfo->m_pZuanKongData;
  g_pGeoInfo->m_pZuanKongData = nullptr;
  EXPECT_EQ(g_pGeoInfo->LianCengTest(), 0);
  g_pGeoInfo->m_pZuanKongData = kept;
}

}  // namespace
