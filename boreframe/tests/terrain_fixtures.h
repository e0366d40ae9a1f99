#pragma once
// Terrains for the terrain suites: scattered points of an analytic surface triangulated by the planar
// Delaunay mesher, turned into the model's triangles and terrain surface, with a contour tracer filled
// the way the main program fills it (1-based corners, the z range of the points).

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "boreframe/model3d/gj_terrain3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "scenecore/meshing/easy_mesh_scapt.h"
#include "widgetry/chang.h"

namespace terraintest {

/// What a terrain is made of: triangle components of the model (or, with `table` set, a table over one
/// point component per point, the form a terrain read from the project's points takes) and a filled tracer.
struct TerrainParts {
  std::vector<CGjTri3D*> tris;
  std::vector<CGjPoint3D*> points;
  TerrainCornerTable corners;
  CChang* chang = nullptr;  ///< owned by whoever takes it; null when the triangulation failed
};

/// The parts of the terrain of z = f(x, y) over [x0, x1] x [y0, y1]: a grid of (n + 1)^2 points, the inner
/// ones moved inside their cells by a fixed sequence, triangulated; the tracer holds the same points and
/// triangles and the points' z range. The triangles come counter-clockwise (normals up).
inline TerrainParts MakeTerrainParts(CStratomillData& model, const std::function<double(double, double)>& f,
                                     double x0, double y0, double x1, double y1, int n, bool table) {
  CKvEasyMesh_ScaPt mesh;
  std::vector<CDPoint> pts;
  unsigned state = 11;
  auto draw = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) - 0.5;
  };
  const double dx = (x1 - x0) / n, dy = (y1 - y0) / n;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      double x = x0 + i * dx, y = y0 + j * dy;
      if (i > 0 && i < n && j > 0 && j < n) x += 0.5 * dx * draw(), y += 0.5 * dy * draw();
      pts.emplace_back(x, y, f(x, y));
      mesh.Add_Vertex(x, y, f(x, y));
    }
  TerrainParts parts;
  if (mesh.Delaunay() != 1) return parts;
  parts.chang = new CChang;
  float zmin = 1e30f, zmax = -1e30f;
  for (const CDPoint& p : pts) {
    parts.chang->AddNode(CChangNode(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)));
    zmin = std::min(zmin, static_cast<float>(p.z));
    zmax = std::max(zmax, static_cast<float>(p.z));
  }
  parts.chang->m_fZMin = zmin;
  parts.chang->m_fZMax = zmax;
  if (table)
    for (const CDPoint& p : pts) parts.points.push_back(model.AddPointDirect(p, nullptr));
  for (LONG t = 0; t < mesh.NumOfTriangels(); ++t) {
    int a = 0, b = 0, c = 0;
    mesh.Get_Triangles_Vertex(t, a, b, c);  // clockwise: turned round
    if (table)
      parts.corners.insert(parts.corners.end(), {a, c, b});
    else
      parts.tris.push_back(model.AddTri(pts[static_cast<size_t>(a)], pts[static_cast<size_t>(c)],
                                        pts[static_cast<size_t>(b)], nullptr));
    parts.chang->AddTri(a + 1, c + 1, b + 1);
  }
  return parts;
}

/// The terrain of those parts, made by the table adder with `table` set, else by the triangle-list adder,
/// holding the tracer.
inline CGjTerrain3D* MakeTerrain(CStratomillData& model, const std::function<double(double, double)>& f, double x0,
                                 double y0, double x1, double y1, int n = 8, bool table = false) {
  TerrainParts parts = MakeTerrainParts(model, f, x0, y0, x1, y1, n, table);
  if (parts.chang == nullptr) return nullptr;
  CGjTerrain3D* terrain =
      table ? model.AddTerrain(std::move(parts.points), std::move(parts.corners)) : model.AddTerrain(parts.tris);
  terrain->SetChang(parts.chang);
  return terrain;
}

}  // namespace terraintest
