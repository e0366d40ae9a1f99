// The structural pen's drawing calls: lines and arcs of a line type on a layer, aligned dimensions with
// their blocks, end marks and texts, and the whole drawing written as DXF and read back by ezdxf.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "sketchkit/records.h"
#include "widgetry/dxf_block.h"

namespace {

// Writes a Python script beside the drawing, runs it with the drawing's path as its argument, and
// returns what it prints, one entry per line. The exit status is not looked at: a failing script
// shows itself by the text of its lines. If the process cannot be started the result is empty.
std::vector<std::string> RunEzdxf(const std::string& path) {
  const std::string script = path + ".py";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // script before the interpreter reads it.
  std::ofstream(script) << R"(import sys, ezdxf
from ezdxf import recover
doc, auditor = recover.readfile(sys.argv[1])
print("AUDIT|%d" % len(auditor.errors))
for e in doc.modelspace():
    t = e.dxftype()
    line = "%s|%d|%s|%s" % (t, e.dxf.color, e.dxf.layer, e.dxf.linetype)
    if t == "LINE":
        line += "|%.0f,%.0f-%.0f,%.0f" % (e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y)
    elif t == "ARC":
        c = e.dxf.center
        line += "|%.0f,%.0f r%.0f %.0f-%.0f" % (c.x, c.y, e.dxf.radius, e.dxf.start_angle, e.dxf.end_angle)
    elif t == "DIMENSION":
        blk = doc.blocks.get(e.dxf.geometry)
        kinds = sorted(x.dxftype() for x in blk)
        texts = [x.dxf.text for x in blk if x.dxftype() == "TEXT"]
        line += "|%d|%.0f,%.0f-%.0f,%.0f|%s|%s" % (e.dimtype, e.dxf.defpoint2.x, e.dxf.defpoint2.y,
                                                 e.dxf.defpoint3.x, e.dxf.defpoint3.y, ",".join(kinds), ",".join(texts))
    print(line)
)";
  std::vector<std::string> lines;
  // The encoding variable fixes the output to UTF-8 whatever the locale, and 2>&1 puts a Python
  // traceback among the returned lines.
  const std::string cmd = "PYTHONIOENCODING=utf-8 /usr/bin/python3 '" + script + "' '" + path + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return lines;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p) != nullptr) {
    std::string s(buf);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    lines.push_back(s);
  }
  pclose(p);
  return lines;
}

TEST(PenDrawing, LinesArcsAndLineTypes) {
  CPenSGT pen;
  EXPECT_STREQ(CPenSGT::LineTypeName(CPenSGT::LT_CONTINUOUS), "CONTINUOUS");
  pen.SetCurColor("1");
  ACAD_LINE* line = pen.Draw_Line(CPenSGT::LT_CONTINUOUS, 0, 0, 6000, 0, 1);
  EXPECT_STREQ(line->m_szLType, "CONTINUOUS");
  EXPECT_EQ(line->m_nColor, 1);
  ACAD_LINE* dashed = pen.Draw_Line(CPenSGT::LT_DASHED, 0, 0, 0, 6000, 1, nullptr, "AXIS");
  EXPECT_STREQ(dashed->m_szLType, "DASHED");
  EXPECT_STREQ(dashed->m_szLayer, "AXIS");
  // The pen began without a request for this type, so drawing the dashed line is what put it into
  // the table.
  EXPECT_NE(pen.GetLType("DASHED"), nullptr);  // the table gets the broken types it needs
  ACAD_ARC* arc = pen.Draw_Arc(CPenSGT::LT_CONTINUOUS, 0, 0, 3600, 0, 90, 1);
  EXPECT_EQ(arc->m_fR, 3600.0f);
  EXPECT_EQ(arc->m_fEndAngle, 90.0f);
  // Two lines and one arc; the line type entry added on the way is not counted as an entity.
  EXPECT_EQ(pen.GetEntityCount(), 3);
}

TEST(PenDrawing, AlignedDimensionsCarryTheirBlocks) {
  CPenSGT pen;
  pen.SetCurBiLi(500, 0);
  EXPECT_EQ(pen.GetCurBiLi(), 500.0f);
  pen.SetCurBiLi(-1, 0);  // refused
  EXPECT_EQ(pen.GetCurBiLi(), 500.0f);
  pen.SetJTState(0);
  // Measures from (0, -3600) to (6000, -3600): one shared y and two x values, so the length is
  // 6000.
  ACAD_DIMENSION* d = pen.Draw_AlignedDim(0, 0, -3600, 6000, 0, "TC");
  ASSERT_NE(d, nullptr);
  // The low three bits hold the kind of dimension; higher bits are flags that may be set beside
  // it, so they are masked off.
  EXPECT_EQ(d->m_nDimType & 7, ACAD_DIMENSION::kAligned);
  EXPECT_FLOAT_EQ(d->m_fDef2X, 6000.0f);
  // The dimension holds only a block's name; its visible parts are found by looking that name up
  // in the same pen.
  ACAD_BLOCK* b = pen.GetBlock(d->m_szBlockName);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->GetEntityCount(), 4);  // the line, two ticks, the text
  // The static_cast checks nothing, so it relies on the block's order, with the text last. The
  // count asserted above keeps index 3 in range.
  auto* text = static_cast<ACAD_TEXT*>(b->GetEntity(3));
  EXPECT_STREQ(text->m_szText, "6000");
  // 2.5 times the scale of 500 set above.
  EXPECT_FLOAT_EQ(text->m_fHeight, 1250.0f);
  EXPECT_GT(text->m_fAlignY, -3600.0f);  // "TC": above the line
  // Halfway between the measured x values 0 and 6000.
  EXPECT_FLOAT_EQ(text->m_fAlignX, 3000.0f);
  // Two-point form through a text point left of the measured points: extension lines, arrows when on.
  pen.SetJTState(1);
  // The measured points are (0, 0) and (0, 6000), and the text point is (-3600, 3000).
  ACAD_DIMENSION* e = pen.Draw_AlignedDim(0, 0, 0, 0, 6000, -3600, 3000, "TC");
  ACAD_BLOCK* eb = pen.GetBlock(e->m_szBlockName);
  ASSERT_NE(eb, nullptr);
  // A shared name would make both dimensions show the same block.
  EXPECT_STRNE(e->m_szBlockName, d->m_szBlockName);
  int solids = 0, lines = 0;
  for (ACAD_ENTITY* x : eb->GetEntities()) {
    // Each comparison adds 1 or 0, so the loop counts by kind without depending on the order in
    // the block.
    solids += x->GetType() == ACAD_ENTITY_SOLID;
    lines += x->GetType() == ACAD_ENTITY_LINE;
  }
  EXPECT_EQ(solids, 2);
  // The dimension line and two extension lines; the arrowheads are the two solids counted above.
  EXPECT_EQ(lines, 3);
  auto* line = static_cast<ACAD_LINE*>(eb->GetEntity(0));
  // The first entity is the dimension line, which runs at the text point's x and not at the
  // measured x of 0.
  EXPECT_FLOAT_EQ(line->m_fX1, -3600.0f);
  EXPECT_EQ(pen.Draw_AlignedDim(0, 5, 5, 5, 5, 0, 0, "TC"), nullptr);  // nothing to measure
}

TEST(PenDrawing, PreviewDrawingReadByEzdxf) {
  CPenSGT pen;
  pen.SetCurBiLi(500, 0);
  pen.SetJTState(1);
  pen.SetCurColor("1");
  pen.Draw_Line(CPenSGT::LT_CONTINUOUS, 0, 0, 6000, 0, 1);
  pen.Draw_Arc(CPenSGT::LT_CONTINUOUS, 0, 0, 3600, 30, 120, 1);
  pen.SetCurColor("7");
  pen.Draw_Line(CPenSGT::LT_CONTINUOUS, -1200, -1200, 1200, 1200, 1);
  // Back to ticks for the dimension, so its block is expected to hold lines and a text but no
  // solid.
  pen.SetJTState(0);
  pen.Draw_AlignedDim(0, 0, -3600, 6000, 0, "TC");
  const std::string path =
      (std::filesystem::temp_directory_path() / ("pen_preview_" + std::to_string(::getpid()) + ".dxf")).string();
  ASSERT_EQ(pen.Write_MemDxf_To_File(path.c_str()), 1);
  const std::vector<std::string> out = RunEzdxf(path);
  // One audit line and four entities. The assertion ends the test before a missing entry is
  // indexed, and prints the first line, often the start of the script's error.
  ASSERT_EQ(out.size(), 5u) << (out.empty() ? "" : out[0]);
  EXPECT_EQ(out[0], "AUDIT|0");
  // The fields are type, colour, layer and line type, then the geometry rounded to whole units.
  EXPECT_EQ(out[1], "LINE|1|0|CONTINUOUS|0,0-6000,0");
  EXPECT_EQ(out[2], "ARC|1|0|CONTINUOUS|0,0 r3600 30-120");
  EXPECT_EQ(out[3], "LINE|7|0|CONTINUOUS|-1200,-1200-1200,1200");
  // After the line type come the kind 1 (aligned), the two measured points, the block's entity
  // types and its text. The script sorts the types, so their order here is alphabetical and not
  // the block's own.
  EXPECT_EQ(out[4], "DIMENSION|7|0|BYLAYER|1|0,-3600-6000,-3600|LINE,LINE,LINE,TEXT|6000");
  std::filesystem::remove(path);
  // RunEzdxf leaves its script behind, so the test removes it with the drawing.
  std::filesystem::remove(path + ".py");
}

}  // namespace
