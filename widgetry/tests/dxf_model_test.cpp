// The DXF drawing model: entities made by the plan and spatial builders in the current colour, a new
// in-memory drawing, names cut on character boundaries, and Show_DXF through the installed viewer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "widgetry/dxf_builder.h"
#include "widgetry/dxf_model.h"

namespace {

// An entity takes the colour that is current when its Draw_ call runs, so the order of the calls
// matters: the circle gets 1, while the polyline and the line, both drawn after the second
// SetCurColor, get 3.
TEST(DxfBuilder, PlanEntitiesTakeTheCurrentColour) {
  CBase_SGT drawing;
  ASSERT_EQ(drawing.New_MemDxf(), 1);
  EXPECT_EQ(drawing.GetEntityCount(), 0);
  EXPECT_EQ(drawing.GetCurColor(), DXF::kDefaultColor);

  drawing.SetCurColor(1);
  ACAD_CIRCLE* c = drawing.Draw_Circle(2.0f, 3.0f, 1.0f, 1.0f);
  drawing.SetCurColor(3);
  ACAD_POLYLINE* p = drawing.Draw_Pline(0.0f, 0.0f, 4.0f, 5.0f, 3.0f, 3.0f, 1.0f);
  ACAD_LINE* l = drawing.Draw_Line(1.0f, 2.0f, 3.0f, 4.0f, 1.0f);

  ASSERT_EQ(drawing.GetEntityCount(), 3);
  EXPECT_EQ(drawing.GetEntity(0), c);
  EXPECT_EQ(drawing.GetEntity(1), p);
  EXPECT_EQ(drawing.GetEntity(2), l);
  // An index outside 0..count-1 gives null on either side; with three entities, 3 is the first one
  // past the end.
  EXPECT_EQ(drawing.GetEntity(3), nullptr);
  EXPECT_EQ(drawing.GetEntity(-1), nullptr);

  EXPECT_EQ(c->GetType(), ACAD_ENTITY_CIRCLE);
  EXPECT_EQ(c->m_nColor, 1);
  EXPECT_FLOAT_EQ(c->m_fX, 2.0f);
  EXPECT_FLOAT_EQ(c->m_fY, 3.0f);
  EXPECT_FLOAT_EQ(c->m_fR, 1.0f);
  EXPECT_EQ(c->m_pDxf, &drawing);

  EXPECT_EQ(p->GetType(), ACAD_ENTITY_POLYLINE);
  EXPECT_EQ(p->m_nColor, 3);
  ASSERT_EQ(p->m_aVertex.size(), 2u);
  EXPECT_FLOAT_EQ(p->m_aVertex[0].fStartWidth, 3.0f);
  EXPECT_FLOAT_EQ(p->m_aVertex[0].fEndWidth, 3.0f);
  EXPECT_FLOAT_EQ(p->m_aVertex[1].x, 4.0f);
  EXPECT_FLOAT_EQ(p->m_aVertex[1].y, 5.0f);

  EXPECT_EQ(l->GetType(), ACAD_ENTITY_LINE);
  EXPECT_EQ(l->m_nColor, 3);
  EXPECT_FLOAT_EQ(l->m_fX2, 3.0f);
  // The plan builder's line takes two x, y pairs, so no height is passed and Z stays 0.
  EXPECT_FLOAT_EQ(l->m_fZ2, 0.0f);

  drawing.New_MemDxf();  // a new drawing forgets the entities and the colour
  EXPECT_EQ(drawing.GetEntityCount(), 0);
  EXPECT_EQ(drawing.GetCurColor(), DXF::kDefaultColor);
}

// Here Draw_Line takes two x, y, z triples and the circle's third argument is its height, unlike
// the plan builder's calls of the same names.
TEST(DxfBuilder, SpatialEntities) {
  CDXF_3D drawing;
  drawing.New_MemDxf();
  drawing.SetCurColor(2);
  ACAD_LINE* l = drawing.Draw_Line(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f);
  ACAD_CIRCLE* c = drawing.Draw_Circle(1.0f, 2.0f, 7.5f, 1.0f);
  EXPECT_EQ(l->m_nColor, 2);
  EXPECT_FLOAT_EQ(l->m_fZ1, 3.0f);
  EXPECT_FLOAT_EQ(l->m_fZ2, 6.0f);
  EXPECT_FLOAT_EQ(c->m_fZ, 7.5f);
  EXPECT_EQ(drawing.GetEntityCount(), 2);
}

TEST(DxfEntity, NamesAreCutOnCharacterBoundaries) {
  ACAD_LINE line;
  EXPECT_STREQ(line.m_szLayer, "0");
  EXPECT_EQ(line.m_nColor, kAcadColorByLayer);
  // 98 ASCII bytes, then a two-byte character that would not fit with the terminating zero.
  std::string name(98, 'a');
  name += "\xB5\xD8";
  line.SetLayerName(name.c_str());
  // The 98 letters, the two-byte character and the zero need 101 bytes. The character is dropped
  // whole; keeping its first byte would give length 99 and a broken character.
  EXPECT_EQ(std::strlen(line.m_szLayer), 98u);
  line.SetLTypeName(nullptr);
  EXPECT_STREQ(line.m_szLType, "");
}

// The starting values differ from what the test passes, so a recorded 0 proves that the viewer
// ran.
struct ViewerCall {
  int calls = 0;
  DXF* drawing = nullptr;
  int p1 = -1, p2 = -1;
  int entities = -1;
};
ViewerCall g_call;

int RecordingViewer(DXF* d, int p1, int p2) {
  ++g_call.calls;
  g_call.drawing = d;
  g_call.p1 = p1;
  g_call.p2 = p2;
  g_call.entities = d->GetEntityCount();
  // An unusual result, so that a 5 from Show_DXF can only have come from here.
  return 5;
}

TEST(ShowDxf, GoesToTheInstalledViewer) {
  CBase_SGT drawing;
  drawing.Draw_Line(0.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_EQ(Show_DXF(&drawing, 0, 0), 0);  // no viewer: nothing shown

  g_call = ViewerCall();
  EXPECT_EQ(SetShowDxfHook(RecordingViewer), nullptr);
  EXPECT_EQ(Show_DXF(&drawing, 0, 0), 5);
  EXPECT_EQ(Show_DXF(nullptr, 0, 0), 0);
  // Two Show_DXF calls but one recorded: the null drawing was turned away before the viewer.
  EXPECT_EQ(g_call.calls, 1);
  EXPECT_EQ(g_call.drawing, &drawing);
  EXPECT_EQ(g_call.p1, 0);
  EXPECT_EQ(g_call.p2, 0);
  EXPECT_EQ(g_call.entities, 1);
  // Setting a hook hands back the previous one; passing null also leaves no viewer behind for
  // later tests.
  EXPECT_EQ(SetShowDxfHook(nullptr), RecordingViewer);
}

}  // namespace
