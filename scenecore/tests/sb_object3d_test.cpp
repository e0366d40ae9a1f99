// The boolean solid: adding faces with merged corners (octree or list), refusals, copies, bounds,
// closure and the raw dump.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/tests/comma_locale.h"
#include "scenecore/components/sb_object3d.h"
#include "scenecore/tests/sb_fixtures.h"

namespace {

CGeoVertex P(double x, double y, double z) { return CGeoVertex(x, y, z); }

std::string Dump(CKVSBObject3D& s) {
  char* text = nullptr;
  std::size_t size = 0;
  FILE* f = open_memstream(&text, &size);
  EXPECT_EQ(s.OutPutRaw(f), 1);
  std::fclose(f);
  std::string out(text, size);
  std::free(text);
  return out;
}

TEST(SBObject3D, AddFaceMergesAndRefuses) {
  for (const bool octree : {false, true}) {
    SCOPED_TRACE(octree ? "with octree" : "without octree");
    CKVSBObject3D s;
    EXPECT_EQ(s.IsValid(), 0);
    EXPECT_EQ(s.bound.IsEmpty(), 1);
    if (octree) s.SetOctaTreeBound(-1, -1, -1, 2, 2, 2);

    // Two equal points: nothing added. Three points on a line: refused, its vertices stay.
    EXPECT_EQ(s.AddFace(P(0, 0, 0), P(0.000005, 0, 0), P(1, 1, 0)), nullptr);
    EXPECT_TRUE(s.vertices.empty());
    EXPECT_EQ(s.AddFace(P(0, 0, 0), P(1, 0, 0), P(2, 0, 0)), nullptr);
    EXPECT_EQ(s.vertices.size(), 3u);
    EXPECT_TRUE(s.faces.empty());

    // The same triangle twice reuses its three vertices (two of them already there from the refusal);
    // a reused vertex goes back to the unknown state.
    s.vertices[0]->SetState(KVSBV_INSIDE);
    CKVSBFace* f = s.AddFace(P(0, 0, 0), P(1, 0, 0), P(0, 1, 0));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(s.vertices[0]->state, KVSBV_UNKNOWN);
    CKVSBFace* g = s.AddFace(P(0.000001, 0, 0), P(1, 0.000009, 0), P(0, 1, 0));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(s.vertices.size(), 4u);
    EXPECT_EQ(g->v1, f->v1);
    EXPECT_EQ(g->v2, f->v2);
    EXPECT_EQ(g->v3, f->v3);
    EXPECT_EQ(f->normal.z, 1.0);
    EXPECT_EQ(f->bound.maxX, 1.0);
    EXPECT_EQ(s.IsValid(), 1);
    EXPECT_EQ(s.bound.minX, 0.0);
    EXPECT_EQ(s.bound.maxX, 2.0);  // the refused line's end still counts
    EXPECT_EQ(s.FindVertex(P(2.000009, 0, 0)), s.vertices[2]);
    EXPECT_EQ(s.FindVertex(P(2.00002, 0, 0)), nullptr);

    // A small face that is not thin is kept (area 2e-6); a thin one (height 1e-6 over 5) is refused.
    EXPECT_NE(s.AddFace(P(5, 5, 0), P(5.002, 5, 0), P(5, 5.002, 0)), nullptr);
    EXPECT_EQ(s.AddFace(P(5, 6, 0), P(10, 6, 0), P(7, 6.000001, 0)), nullptr);
  }
}

TEST(SBObject3D, OctreeMergingMatchesTheListAtSurveyCoordinates) {
  // Pairs of points within 1e-5 of each other far from the origin, where single-precision boxes are
  // coarser than the tolerance: the octree must merge exactly what a search of the list merges.
  CKVSBObject3D withTree, withList;
  const double x0 = 3456789.0, y0 = 2345678.0;
  withTree.SetOctaTreeBound(x0, y0, 0, x0 + 100, y0 + 100, 50);
  unsigned seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
  };
  for (int i = 0; i < 400; ++i) {
    const CGeoVertex p(x0 + 100 * next(), y0 + 100 * next(), 50 * next());
    const CGeoVertex q(p.x + (next() - 0.5) * 1.8e-5, p.y + (next() - 0.5) * 1.8e-5, p.z + (next() - 0.5) * 1.8e-5);
    for (CKVSBObject3D* s : {&withTree, &withList}) {
      CKVSBVertex* a = s->AddVertex(p, KVSBV_UNKNOWN, 1);
      CKVSBVertex* b = s->AddVertex(q, KVSBV_UNKNOWN, 1);
      EXPECT_EQ(a, b);
    }
  }
  EXPECT_EQ(withTree.vertices.size(), 400u);
  EXPECT_EQ(withList.vertices.size(), 400u);
}

TEST(SBObject3D, CloneAssignmentAndBound) {
  auto box = sbtest::Box(0, 0, 0, 2, 3, 4);
  for (CKVSBVertex* v : box->vertices) v->value = v->x + 10 * v->y;
  box->faces[0]->status = KVSBF_INSIDE;

  std::unique_ptr<CKVSBObject3D> clone(box->Clone());
  ASSERT_EQ(clone->faces.size(), box->faces.size());
  EXPECT_EQ(clone->vertices.size(), 8u);
  for (std::size_t i = 0; i < clone->faces.size(); ++i) {
    EXPECT_TRUE(clone->faces[i]->Equals(*box->faces[i]));
    EXPECT_EQ(clone->faces[i]->status, KVSBF_UNKNOWN);
    EXPECT_EQ(clone->faces[i]->v1->value, box->faces[i]->v1->value);
  }
  EXPECT_DOUBLE_EQ(sbtest::Volume(*clone), 24.0);

  CKVSBObject3D assigned;
  assigned.AddFace(P(5, 5, 5), P(6, 5, 5), P(5, 6, 5));
  assigned = *box;
  EXPECT_EQ(assigned.faces.size(), 12u);
  EXPECT_EQ(assigned.vertices.size(), 8u);
  EXPECT_EQ(assigned.vertices[0]->value, 0.0);  // values are not copied
  EXPECT_EQ(assigned.bound.maxZ, 4.0);
  EXPECT_EQ(assigned.bound.minX, 0.0);

  box->bound = CKVSBBound();
  box->CalBound();
  EXPECT_EQ(box->bound.maxY, 3.0);
  EXPECT_EQ(box->bound.minZ, 0.0);

  // An empty solid copies without reading a box it never had.
  CKVSBObject3D empty;
  empty.CalBound();
  EXPECT_EQ(empty.bound.IsEmpty(), 1);
  std::unique_ptr<CKVSBObject3D> none(empty.Clone());
  EXPECT_EQ(none->IsValid(), 0);
  EXPECT_NE(none->AddFace(P(0, 0, 0), P(1, 0, 0), P(0, 1, 0)), nullptr);

  // Signed distance from a face's plane along its stored normal.
  CKVSBVertex v(0.5, 0.5, 7.0);
  EXPECT_DOUBLE_EQ(box->ComputeDistance(v, *box->faces[2]), 3.0);  // a face of the top, z = 4
}

TEST(SBObject3D, Closure) {
  auto box = sbtest::Box(0, 0, 0, 1, 1, 1);
  EXPECT_EQ(box->IsClosed(), 1);
  EXPECT_EQ(CKVSBObject3D().IsClosed(), 1);
  box->faces[3]->Invert();
  EXPECT_EQ(box->IsClosed(), 0);
  box->faces[3]->Invert();
  box->faces.pop_back();
  EXPECT_EQ(box->IsClosed(), 0);
}

TEST(SBObject3D, RawDump) {
  CKVSBObject3D s;
  s.AddFace(P(0, 0, 0), P(1, 0, 0), P(0, 1, 0));
  const std::string expected = "#\n3 1\n0.000000 0.000000 0.000000\n1.000000 0.000000 0.000000\n"
                               "0.000000 1.000000 0.000000\n0 1 2\n";
  EXPECT_EQ(Dump(s), expected);
  EXPECT_EQ(s.vertices[2]->index, 2);
  EXPECT_EQ(s.OutPutRaw(nullptr), 0);

  // The same text under a locale whose decimal point is a comma.
  CTempFolder folder;
  const locale_t comma = CommaLocale(folder);
  if (comma == static_cast<locale_t>(0)) GTEST_SKIP() << "no decimal-comma locale can be made here";
  const locale_t previous = uselocale(comma);
  const std::string text = Dump(s);
  uselocale(previous);
  freelocale(comma);
  EXPECT_EQ(text, expected);
}

}  // namespace
