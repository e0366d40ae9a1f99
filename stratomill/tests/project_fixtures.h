#pragma once
// Helpers of the project-object suites: a frame without a window whose active view port is a counting
// stand-in, and the import of a survey database file into a project object.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "boreframe/data/survey_catalog.h"
#include "scenecore/tests/component_fixtures.h"
#include "storekit/ado_database.h"
#include "widgetry/geo_polygon.h"
#include "widgetry/segment_intersections.h"
#include "boreframe/model3d/stratomill_data.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"

namespace projecttest {

/// The example database's one project.
constexpr long kExampleProject = 1;

/// A main frame that was never created, with a view port of its own as the active one.
struct FrameWithPort {
  CMainFrame frame;
  fixtures::CountingViewPort port;
  FrameWithPort() {
    frame.m_pActiveViewPort = &port;
    port.m_pFrame = &frame;
  }
  ~FrameWithPort() { frame.m_pActiveViewPort = nullptr; }
};

/// LoadDiKan of `project` from the schema-0 survey file at `path`. \return LoadDiKan's result, -1 when the
/// file does not open
inline int Import(CAppGeoInfo& project, const char* path, long number = kExampleProject) {
  CADODatabase db;
  if (!boreframe::OpenSurveyFile(db, path, 0, "")) {
    ADD_FAILURE() << "cannot open " << path << ": " << db.GetLastErrorString().Str();
    return -1;
  }
  return project.LoadDiKan(&db, number);
}

/// Plan distance from a point to the outline's boundary (every edge, the closing one included).
inline double DistanceToOutline(const CGeoPolygon& outline, double x, double y) {
  double best = HUGE_VAL;
  const int n = outline.GetVertexCount();
  for (int k = 0; k < n; ++k) {
    const CGeoVertex& a = outline.GetVertex(k);
    const CGeoVertex& b = outline.GetVertex((k + 1) % n);
    best = std::min(best, widgetry::JH_GetMinDist_PointToLineSection(x, y, a.x, a.y, b.x, b.y));
  }
  return best;
}

/// What the model's text file (SaveData) holds.
inline std::string ModelText(CStratomillData& model) {
  FILE* fp = std::tmpfile();
  EXPECT_EQ(model.SaveData(fp), 1);
  std::string text;
  std::rewind(fp);
  char buf[4096];
  for (size_t got; (got = std::fread(buf, 1, sizeof buf, fp)) > 0;) text.append(buf, got);
  std::fclose(fp);
  return text;
}

}  // namespace projecttest
