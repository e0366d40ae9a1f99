// The stepped foundation as a closed solid (a table of foundations: closed, outward, analytic volume, face
// counts, ledges facing the right way), its plan and elevation drawings as entity lists, and its 3D faces
// written to DXF and read back by ezdxf.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "partbench/stepped_foundation.h"
#include "platform/tests/temp_folder.h"
#include "scenecore/components/sb_object3d.h"
#include "widgetry/dxf_builder.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

CKv3DJiChu Foundation(bool round, std::initializer_list<std::array<double, 3>> steps, double x = 0, double y = 0,
                      double z = 0) {
  CKv3DJiChu f;
  f.m_bRound = round ? 1 : 0;
  f.m_dX = x;
  f.m_dY = y;
  f.m_dZ = z;
  f.m_aryA.RemoveAll();
  f.m_aryB.RemoveAll();
  f.m_aryH.RemoveAll();
  for (const auto& s : steps) {
    f.m_aryA.Add(s[0]);
    f.m_aryB.Add(s[1]);
    f.m_aryH.Add(s[2]);
  }
  return f;
}

/// Signed volume of the solid's faces (positive for outward faces), taken about (ox, oy, oz) so that
/// survey-sized coordinates do not cancel.
double Volume(const CKVSBObject3D& solid, double ox = 0, double oy = 0, double oz = 0) {
  double v = 0.0;
  for (const CKVSBFace* f : solid.faces) {
    const double a[3] = {f->v1->x - ox, f->v1->y - oy, f->v1->z - oz};
    const double b[3] = {f->v2->x - ox, f->v2->y - oy, f->v2->z - oz};
    const double c[3] = {f->v3->x - ox, f->v3->y - oy, f->v3->z - oz};
    v += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
  }
  return v / 6.0;
}

/// Volume of a regular 20-gon prism of circumradius r and height h.
double RimPrism(double r, double h) { return 0.5 * 20 * r * r * std::sin(2 * kPi / 20) * h; }

}  // namespace

TEST(FoundationSolid, TableOfFoundations) {
  struct Case {
    const char* name;
    CKv3DJiChu f;
    size_t faces;
    double volume;
  };
  Case cases[] = {
      {"default", CKv3DJiChu(), 12, 1.125},
      {"smaller upper step", Foundation(false, {{3, 2, 1}, {1, 1, 0.5}}), 28, 6 + 0.5},
      {"overhanging upper step", Foundation(false, {{1, 1, 1}, {3, 2, 0.5}}, 100, 200, -5), 28, 1 + 3},
      {"three mixed steps", Foundation(false, {{4, 4, 0.5}, {2, 3, 0.5}, {1, 1, 2}}), 44, 8 + 3 + 2},
      {"one circular step", Foundation(true, {{2, 0, 1}}), 80, RimPrism(1, 1)},
      {"two circular steps", Foundation(true, {{3, 0, 0.5}, {1.2, 0, 1}}, 3512000.5, 401000.25, 12), 160,
       RimPrism(1.5, 0.5) + RimPrism(0.6, 1)},
  };
  for (Case& c : cases) {
    CKVSBObject3D solid;
    ASSERT_EQ(c.f.Form3DModel(&solid), 1) << c.name;
    EXPECT_EQ(solid.faces.size(), c.faces) << c.name;
    EXPECT_EQ(solid.IsClosed(), 1) << c.name;
    EXPECT_NEAR(Volume(solid, c.f.m_dX, c.f.m_dY, c.f.m_dZ), c.volume, 1e-9 * c.volume) << c.name;
  }
}

TEST(FoundationSolid, CircularRimClosesOnItsFirstPoint) {
  // The 21st rim point lies 1.7e-7 rad past the first: it merges with it, so a one-step circular
  // foundation has 20 rim points per level plus the two centres.
  CKVSBObject3D solid;
  Foundation(true, {{2, 0, 1}}).Form3DModel(&solid);
  EXPECT_EQ(solid.vertices.size(), 42u);
}

TEST(FoundationSolid, LedgesFaceUpUnderSmallerStepsAndDownUnderOverhangs) {
  for (bool overhang : {false, true}) {
    CKVSBObject3D solid;
    CKv3DJiChu f = overhang ? Foundation(false, {{1, 1, 1}, {3, 3, 1}}) : Foundation(false, {{3, 3, 1}, {1, 1, 1}});
    f.Form3DModel(&solid);
    int ledges = 0;
    for (const CKVSBFace* face : solid.faces) {
      if (face->v1->z != 1.0 || face->v2->z != 1.0 || face->v3->z != 1.0) continue;
      ++ledges;
      EXPECT_NEAR(face->GetNormal().z, overhang ? -1.0 : 1.0, 1e-12);
    }
    EXPECT_EQ(ledges, 8);
  }
}

TEST(FoundationSolid, NoStepsMeansNoSolid) {
  CKv3DJiChu empty = Foundation(false, {});
  CKVSBObject3D solid;
  EXPECT_EQ(empty.Form3DModel(&solid), 0);
  EXPECT_EQ(solid.faces.size(), 0u);
  CBase_SGT plan;
  EXPECT_EQ(empty.DrawPingMian(&plan), 1);
  EXPECT_EQ(empty.DrawLiMian(&plan), 1);
  EXPECT_EQ(plan.GetEntityCount(), 0);
  CDXF_3D faces;
  EXPECT_EQ(empty.Draw3D(&faces), 1);
  EXPECT_EQ(faces.GetEntityCount(), 0);
}

namespace {

std::vector<std::string> Entities(const DXF& d) {
  std::vector<std::string> out;
  for (const ACAD_ENTITY* e : d.GetEntities()) {
    char text[160];
    if (e->GetType() == ACAD_ENTITY_LINE) {
      const auto* l = static_cast<const ACAD_LINE*>(e);
      std::snprintf(text, sizeof text, "L %g,%g %g,%g", l->m_fX1, l->m_fY1, l->m_fX2, l->m_fY2);
    } else if (e->GetType() == ACAD_ENTITY_CIRCLE) {
      const auto* c = static_cast<const ACAD_CIRCLE*>(e);
      std::snprintf(text, sizeof text, "C %g,%g r%g", c->m_fX, c->m_fY, c->m_fR);
    } else {
      std::snprintf(text, sizeof text, "?");
    }
    out.push_back(text);
  }
  return out;
}

}  // namespace

TEST(FoundationDrawings, PlanAndElevation) {
  CKv3DJiChu rect = Foundation(false, {{4, 2, 1}, {2, 1, 0.5}}, 10, 20, -3);
  CBase_SGT plan, elevation;
  rect.DrawPingMian(&plan);
  rect.DrawLiMian(&elevation);
  EXPECT_EQ(Entities(plan), (std::vector<std::string>{"L 8,19 12,19", "L 12,19 12,21", "L 12,21 8,21", "L 8,21 8,19",
                                                      "L 9,19.5 11,19.5", "L 11,19.5 11,20.5", "L 11,20.5 9,20.5",
                                                      "L 9,20.5 9,19.5"}));
  EXPECT_EQ(Entities(elevation), (std::vector<std::string>{"L 8,-3 12,-3", "L 12,-3 12,-2", "L 12,-2 8,-2",
                                                           "L 8,-2 8,-3", "L 9,-2 11,-2", "L 11,-2 11,-1.5",
                                                           "L 11,-1.5 9,-1.5", "L 9,-1.5 9,-2"}));
  // A circular foundation: circles in plan, and the same elevation as the rectangular one with those lengths.
  CKv3DJiChu round = rect;
  round.m_bRound = 1;
  CBase_SGT roundPlan, roundElevation;
  round.DrawPingMian(&roundPlan);
  round.DrawLiMian(&roundElevation);
  EXPECT_EQ(Entities(roundPlan), (std::vector<std::string>{"C 10,20 r2", "C 10,20 r1"}));
  EXPECT_EQ(Entities(roundElevation), Entities(elevation));
}

namespace {

/// ezdxf's view of a DXF file of 3D faces: "count volume fourth-equals-third closed".
std::string EzdxfFaces(const std::string& path) {
  const std::string script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "faces = [e for e in doc.modelspace() if e.dxftype() == '3DFACE']\n"
      "vol = 0.0\n"
      "edges = {}\n"
      "same = all(tuple(f.dxf.vtx2) == tuple(f.dxf.vtx3) for f in faces)\n"
      "for f in faces:\n"
      "    a, b, c = (tuple(f.dxf.get('vtx%d' % i)) for i in range(3))\n"
      "    vol += (a[0]*(b[1]*c[2]-b[2]*c[1]) - a[1]*(b[0]*c[2]-b[2]*c[0]) + a[2]*(b[0]*c[1]-b[1]*c[0])) / 6\n"
      "    for p, q in ((a, b), (b, c), (c, a)):\n"
      "        edges[(p, q)] = edges.get((p, q), 0) + 1\n"
      "closed = all(edges.get((q, p), 0) == n for (p, q), n in edges.items())\n"
      "print('%d %.6f %d %d %d' % (len(faces), vol, same, closed, len(doc.audit().errors)))\n";
  const std::string cmd = "/usr/bin/python3 -c \"$SCRIPT\" '" + path + "' 2>&1";
  setenv("SCRIPT", script.c_str(), 1);
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (p != nullptr && std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
  if (p != nullptr) pclose(p);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

/// A component whose solid is another one's: Draw3D of the base must write this one.
class CRaisedFoundation : public CKv3DJiChu {
 public:
  int Form3DModel(CKVSBObject3D* solid) override {
    CKv3DJiChu raised = *this;
    raised.m_dZ += 100.0;
    return raised.Form3DModel(solid);
  }
};

}  // namespace

TEST(Foundation3D, FacesWrittenAndReadByEzdxf) {
  CTempFolder folder;
  CKv3DJiChu two = Foundation(false, {{3, 2, 1}, {1, 1, 0.5}});
  CDXF_3D d;
  EXPECT_EQ(two.Draw3D(&d), 1);
  const std::string path = folder.File("foundation.dxf");
  ASSERT_EQ(d.Write_MemDxf_To_File(path.c_str()), 1);
  // One face per solid face, fourth corner equal to the third, closed, enclosing the solid's volume.
  EXPECT_EQ(EzdxfFaces(path), "28 6.500000 1 1 0");

  CRaisedFoundation raised;
  CDXF_3D r;
  raised.Draw3D(&r);
  ASSERT_EQ(r.GetEntityCount(), 12);
  const auto* face = static_cast<const ACAD_3DFACE*>(r.GetEntity(0));
  EXPECT_GE(face->m_fZ1, 100.0f);  // the derived solid, not the base foundation's
}
