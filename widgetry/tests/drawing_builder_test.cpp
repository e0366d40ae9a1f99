// The drawing-builder calls: every call draws into a small drawing that is written to DXF and read back by
// ezdxf (audit clean), its entities compared line by line (type, layer, colour, line type, then the kind's
// values as the summary script prints them); entity ids, which DXF files do not carry, are checked in memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dxf/dxf_fixture.h"
#include "platform/core/encoding.h"
#include "platform/tests/temp_folder.h"
#include "widgetry/dxf_builder.h"

namespace {

using dxftest::RunScript;
using dxftest::WithPrefix;
using Lines = std::vector<std::string>;

/// Writes the drawing and returns ezdxf's summary (styles included); the audit must be clean.
Lines Summary(DXF& drawing, const char* name = "drawing.dxf") {
  CTempFolder folder;
  const std::string path = folder.Path() + "/" + name;
  EXPECT_EQ(drawing.Write_MemDxf_To_File(path.c_str()), 1);
  const Lines out = RunScript("--styles '" + path + "'");
  EXPECT_EQ(WithPrefix(out, "AUDIT|"), Lines{"AUDIT|0|0"});
  return out;
}

}  // namespace

TEST(DrawingBuilder, EachCallAsWrittenAndRead) {
  CBase_SGT d;
  d.NewMemDxf();
  d.SetCurColor(3);
  d.SetCurGJIndex(7);
  d.Draw_Line(0, 0, 10, 5, 1.0f);
  d.Draw_Text(1.5f, 2.5f, 3.5f, 30.0f, "ZK1");
  d.Draw_Solid(0, 0, 4, 0, 0, 3, 4, 3);      // a quadrilateral: outline 1, 2, 4, 3
  d.Draw_Solid(10, 0, 14, 0, 12, 3, 12, 3);  // a triangle repeats its third corner
  d.Draw_Rect_LB(20, 10, -5, -2, 0, 0.2f);
  const float p[] = {0, 8, 8, 0}, q[] = {0, 0, 6, 6}, z[] = {0, 0, 0, 0};
  d.SetCurColor(5);
  d.Draw_Hatch(4, p, q, z, "/opt/ACAD.pat", "SOLID", 0, 10, 0, 0, 0);
  d.Draw_Circle(2, 2, 1.5f, 1.0f);
  EXPECT_EQ(WithPrefix(Summary(d), "E|"),
            (Lines{
                "E|LINE|0|3|BYLAYER|0,0,0|10,5,0",
                "E|TEXT|0|3|BYLAYER|1.5,2.5,0|3.5|30|1|STANDARD|ZK1",
                "E|SOLID|0|3|BYLAYER|0,0,0|4,0,0|0,3,0|4,3,0",
                "E|SOLID|0|3|BYLAYER|10,0,0|14,0,0|12,3,0|12,3,0",
                "E|POLYLINE|0|3|BYLAYER|1|-5,-2,0,0.2,0.2,0;15,-2,0,0.2,0.2,0;15,8,0,0.2,0.2,0;-5,8,0,0.2,0.2,0",
                "E|HATCH|0|5|BYLAYER|SOLID|1|0,0,0;8,0,0;8,6,0;0,6,0",
                "E|CIRCLE|0|5|BYLAYER|2,2,0|1.5",
            }));
  for (const ACAD_ENTITY* e : d.GetEntities()) EXPECT_EQ(e->GetGJIndex(), 7);
  // Fewer than three hatch points add nothing.
  EXPECT_EQ(d.Draw_Hatch(2, p, q, z, "", "SOLID", 0, 1), nullptr);
  EXPECT_EQ(d.GetEntityCount(), 7);
}

TEST(DrawingBuilder, DonutRadii) {
  CBase_SGT d;
  d.Draw_DoNut(10, 20, 1.0f, 3.0f);  // a ring from radius 1 to 3
  d.Draw_DoNut(0, 0, 0.0f, 2.0f);    // a filled disc of radius 2
  const Lines e = WithPrefix(Summary(d), "E|");
  EXPECT_EQ(e, (Lines{"E|POLYLINE|0|7|BYLAYER|1|8,20,0,2,2,1;12,20,0,2,2,1",
                      "E|POLYLINE|0|7|BYLAYER|1|-1,0,0,2,2,1;1,0,0,2,2,1"}));
  // Mid radius 2 and width 2: inner edge at radius 1, outer at 3.
  const auto* ring = static_cast<const ACAD_POLYLINE*>(d.GetEntity(0));
  const float mid = (ring->m_aVertex[1].x - ring->m_aVertex[0].x) / 2.0f;
  EXPECT_FLOAT_EQ(mid - ring->m_aVertex[0].fStartWidth / 2.0f, 1.0f);
  EXPECT_FLOAT_EQ(mid + ring->m_aVertex[0].fStartWidth / 2.0f, 3.0f);
}

TEST(DrawingBuilder, PointsArcsWideArcsAndCurrentLayerAndLineType) {
  CBase_SGT d;
  EXPECT_STREQ(d.GetCurLayer(), "0");
  EXPECT_STREQ(d.GetCurLType(), "BYLAYER");
  EXPECT_EQ(d.Add_Default_LineType(), 1);
  for (const char* name : {"DASHED", "HIDDEN", "CENTER", "DASHDOT", "DOT"}) EXPECT_NE(d.GetLType(name), nullptr) << name;
  d.Draw_Point(1, 2);
  d.SetCurLayer("地层");
  d.SetCurLType("DASHDOT");
  d.Draw_Arc(0, 0, 10, 30, 120, 1.0f);
  d.SetCurLType("CONTINUOUS");
  d.Draw_PArc(0, 0, 10, 0, 90, 2, 2);     // a quarter: bulge tan(22.5 degrees)
  d.Draw_PArc(0, 0, 10, 270, 90, 1, 1);   // end below start: the sweep runs on through 0 degrees
  d.Draw_PArc(0, 0, 10, 45, 45, 0, 0);    // equal angles: the whole circle
  d.Draw_Line(0, 0, 1, 1);                // later calls keep the current layer and line type
  const Lines e = WithPrefix(Summary(d), "E|");
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(e[0], "E|POINT|0|7|BYLAYER|1,2,0");
  EXPECT_EQ(e[1], reinterpret_cast<const char*>(u8"E|ARC|地层|7|DASHDOT|0,0,0|10|30|120"));
  const auto vertices = [&](int i) { return static_cast<const ACAD_POLYLINE*>(d.GetEntity(i))->m_aVertex; };
  const auto near = [](const ACAD_POLYLINE::ACAD_VERTEX& v, float x, float y, float w, float b) {
    return std::fabs(v.x - x) < 1e-4f && std::fabs(v.y - y) < 1e-4f && v.fStartWidth == w &&
           std::fabs(v.fBulge - b) < 1e-6f;
  };
  const float quarter = static_cast<float>(std::tan(3.14159265358979 / 8));
  EXPECT_TRUE(near(vertices(2)[0], 10, 0, 2, quarter));
  EXPECT_TRUE(near(vertices(2)[1], 0, 10, 2, 0));
  EXPECT_TRUE(near(vertices(3)[0], 0, -10, 1, 1));  // 270 to 90 through 0: a half circle counter-clockwise
  EXPECT_TRUE(near(vertices(3)[1], 0, 10, 1, 0));
  ASSERT_EQ(vertices(4).size(), 2u);
  EXPECT_EQ(static_cast<const ACAD_POLYLINE*>(d.GetEntity(4))->m_nKind, ACAD_POLYLINE::kClosed);
  EXPECT_EQ(vertices(4)[0].fBulge, 1.0f);
  EXPECT_EQ(vertices(4)[1].fBulge, 1.0f);
  EXPECT_NE(e[4].find("|1|"), std::string::npos);  // ezdxf reads it closed
  EXPECT_NE(e[5].find(reinterpret_cast<const char*>(u8"E|LINE|地层|7|CONTINUOUS")), std::string::npos);
}

TEST(DrawingBuilder, EnvironmentNestsAndRestores) {
  CBase_SGT d;
  d.Add_STyle("HZ", "txt", "hztxt", 0.0f, 0.8f);
  EXPECT_EQ(d.Write_Tables(), 1);
  d.SetCurColor(1);
  d.SetCurGJIndex(3);
  d.Push_ENV();
  d.SetCurColor(2);
  d.SetCurStyle("HZ");
  d.SetCurGJIndex(4);
  d.Push_ENV();
  d.SetCurColor(6);
  d.Draw_Text(0, 0, 2, 0, "a");
  EXPECT_EQ(d.Pop_ENV(), 1);
  d.Draw_Text(0, 5, 2, 0, "b");
  EXPECT_EQ(d.Pop_ENV(), 1);
  d.Draw_Text(0, 10, 2, 0, "c");
  EXPECT_EQ(d.Pop_ENV(), 0);  // nothing left to restore: the settings stay
  EXPECT_EQ(d.GetCurColor(), 1);
  const Lines out = Summary(d);
  EXPECT_NE(std::find(out.begin(), out.end(), "STYLE|HZ|txt|hztxt|0|0.8"), out.end());
  EXPECT_EQ(WithPrefix(out, "E|"), (Lines{"E|TEXT|0|6|BYLAYER|0,0,0|2|0|1|HZ|a",
                                          "E|TEXT|0|2|BYLAYER|0,5,0|2|0|1|HZ|b",
                                          "E|TEXT|0|1|BYLAYER|0,10,0|2|0|1|STANDARD|c"}));
  EXPECT_EQ(d.GetEntity(0)->GetGJIndex(), 4);
  EXPECT_EQ(d.GetEntity(1)->GetGJIndex(), 4);
  EXPECT_EQ(d.GetEntity(2)->GetGJIndex(), 3);
  // A new drawing starts over: colour 7, no entity id, the standard style.
  d.New_MemDxf();
  EXPECT_EQ(d.GetCurColor(), DXF::kDefaultColor);
  EXPECT_EQ(d.GetCurGJIndex(), -1);
  EXPECT_STREQ(d.GetCurStyle(), "STANDARD");
}

TEST(DrawingBuilder, GbkTextReadsBackAsTheSameCharacters) {
  CBase_SGT d;
  d.Add_STyle("HZ", "txt", "hztxt", 0.0f, 1.0f);
  d.SetCurStyle("HZ");
  d.Draw_Text(0, 0, 3.5f, 0, "粉质黏土 ZK-3");
  // The summary is printed as UTF-8; the test source is UTF-8 too, but string literals become GBK in the
  // program, so the expected line is compared after converting the program's text.
  const Lines e = WithPrefix(Summary(d), "E|");
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0], std::string("E|TEXT|0|7|BYLAYER|0,0,0|3.5|0|1|HZ|") +
                      platform::GbkToUtf8("粉质黏土 ZK-3"));
}

TEST(DrawingBuilder, ThreeDFaces) {
  CDXF_3D d;
  d.SetCurColor(4);
  d.Draw_3DFace(0, 0, 0, 1, 0, 1, 1, 1, 2, 0, 1, 3);
  d.Draw_3DFace(5, 5, 5, 6, 5, 5, 5, 6, 7, 5, 6, 7);  // a triangle: the third corner again
  EXPECT_EQ(WithPrefix(Summary(d), "E|"),
            (Lines{"E|3DFACE|0|4|BYLAYER|0,0,0|1,0,1|1,1,2|0,1,3", "E|3DFACE|0|4|BYLAYER|5,5,5|6,5,5|5,6,7|5,6,7"}));
}

namespace {

std::string g_hookPath;
int WriteFromHook(DXF* drawing, int, int) { return drawing->Write_MemDxf_To_File(g_hookPath.c_str()); }

}  // namespace

TEST(DrawingBuilder, DrawingShownThroughTheViewerHook) {
  CTempFolder folder;
  g_hookPath = folder.Path() + "/shown.dxf";
  const ShowDxfHook before = SetShowDxfHook(WriteFromHook);
  {
    CBase_SGT d;
    d.Draw_Line(0, 0, 1, 1);
    EXPECT_EQ(Show_DXF(&d, 0, 0), 1);
  }  // the caller deletes its drawing after showing it
  SetShowDxfHook(before);
  const Lines out = RunScript("'" + g_hookPath + "'");
  EXPECT_EQ(WithPrefix(out, "E|"), Lines{"E|LINE|0|7|BYLAYER|0,0,0|1,1,0"});
}
