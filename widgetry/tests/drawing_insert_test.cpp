// The builder's calls of the plan windows' components: one memory drawing inserted into another (entities
// with their colours, ids, layers and line types; the blocks and table records they name) and the current
// colour given as decimal text; the result written to DXF and read back by ezdxf.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxf/dxf_fixture.h"
#include "platform/tests/temp_folder.h"
#include "widgetry/dxf_block.h"
#include "widgetry/dxf_builder.h"

namespace {

using dxftest::RunScript;
using dxftest::WithPrefix;
using Lines = std::vector<std::string>;

Lines Summary(DXF& drawing) {
  CTempFolder folder;
  const std::string path = folder.Path() + "/inserted.dxf";
  EXPECT_EQ(drawing.Write_MemDxf_To_File(path.c_str()), 1);
  const Lines out = RunScript("'" + path + "'");
  EXPECT_EQ(WithPrefix(out, "AUDIT|"), Lines{"AUDIT|0|0"});
  return out;
}

TEST(DrawingInsert, ColourAsDecimalText) {
  CBase_SGT d;
  d.New_MemDxf();
  struct Case {
    const char* text;
    int ok, colour;
  };
  const Case cases[] = {{"1", 1, 1}, {" 30 ", 1, 30}, {"256", 1, 256}, {"0", 1, 0}, {"257", 0, 0},
                        {"-1", 0, 0}, {"", 0, 0},     {"3a", 0, 0},    {"abc", 0, 0}, {nullptr, 0, 0}};
  d.SetCurColor(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text == nullptr ? "null" : c.text);
    const int before = d.GetCurColor();
    EXPECT_EQ(c.ok, d.SetCurColor(c.text));
    EXPECT_EQ(c.ok ? c.colour : before, d.GetCurColor());
  }
  d.SetCurColor("3");
  d.Draw_Line(0, 0, 1, 1, 1.0f);
  EXPECT_EQ(WithPrefix(Summary(d), "E|"), Lines{"E|LINE|0|3|BYLAYER|0,0,0|1,1,0"});
}

TEST(DrawingInsert, InsertedDrawingKeepsItsEntities) {
  CBase_SGT part;
  part.New_MemDxf();
  ACAD_LAYER layer;
  layer.SetName("BAND");
  layer.m_nColor = 4;
  part.AddLayer(layer);
  part.SetCurLayer("BAND");
  part.SetCurColor(256);
  part.SetCurGJIndex(12);
  part.Draw_Line(0, 0, 10, 0, 1.0f);
  ACAD_BLOCK* block = new ACAD_BLOCK;
  block->SetName("MARK");
  ACAD_LINE* inner = new ACAD_LINE;
  inner->m_fX2 = 1;
  block->AddEntity(inner);
  part.AddBlock(block);
  ACAD_INSERT* insert = new ACAD_INSERT;
  insert->SetBlockName("MARK");
  insert->m_fX = 5;
  part.SetCurColor(2);
  part.AddEntity(insert);

  CBase_SGT whole;
  whole.New_MemDxf();
  whole.SetCurColor(6);
  whole.SetCurGJIndex(1);
  whole.Draw_Circle(0, 0, 2, 1.0f);
  EXPECT_EQ(2, whole.Insert_MemDxf(&part));
  EXPECT_EQ(0, whole.Insert_MemDxf(&whole));
  EXPECT_EQ(0, whole.Insert_MemDxf(nullptr));
  // The current settings stay; the copies are the drawing's own.
  EXPECT_EQ(6, whole.GetCurColor());
  EXPECT_EQ(1, whole.GetCurGJIndex());
  ASSERT_EQ(3, whole.GetEntityCount());
  EXPECT_EQ(12, whole.GetEntity(1)->m_nGJIndex);
  EXPECT_EQ(&whole, whole.GetEntity(1)->m_pDxf);
  EXPECT_NE(part.GetEntity(0), whole.GetEntity(1));
  ASSERT_NE(nullptr, whole.GetBlock("MARK"));
  ASSERT_NE(nullptr, whole.GetLayer("BAND"));
  EXPECT_EQ(4, whole.GetLayer("BAND")->m_nColor);
  part.New_MemDxf();  // the source goes; the copies stay
  const Lines e = WithPrefix(Summary(whole), "E|");
  ASSERT_EQ(3u, e.size());
  EXPECT_EQ("E|CIRCLE|0|6|BYLAYER|0,0,0|2", e[0]);
  EXPECT_EQ("E|LINE|BAND|256|BYLAYER|0,0,0|10,0,0", e[1]);
  EXPECT_EQ(0u, e[2].rfind("E|INSERT|0|2|", 0)) << e[2];
}

}  // namespace
