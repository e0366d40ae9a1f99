// Every primitive kind in components of one container: drawn, hit-tested, undone, redone and exported to a
// DXF file that ezdxf reads back (audit, entity kinds and counts, colours, widths, line types, the text,
// the closed polyline of a wide circle).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "draftkit/store/undo_container_ex.h"
#include "picture.h"
#include "platform/core/ui_provider.h"
#include "temp_work_folder.h"
#include "widgetry/acad_color_index.h"
#include "widgetry/dxf_builder.h"

using storetest::Picture;
using storetest::PlanCoor;

namespace {

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kYellow = RGB(255, 255, 0);

// A component whose look is given by a function; selected parts 'S' turn green.
class ShapeGj : public CGouJianEx {
 public:
  explicit ShapeGj(std::function<void(CDrawGraph*)> fill) : m_fill(std::move(fill)) {}
  int DrawGraph(CDrawGraph* g) override {
    m_fill(g);
    return g->GetCount();
  }
  void GetDrawInfo(unsigned char status, char part, COLORREF& color, int&) override {
    if (status == 1 && part == 'S') color = kGreen;
  }

 private:
  std::function<void(CDrawGraph*)> m_fill;
};

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

std::vector<std::string> Summary(const std::string& path) {
  const std::string cmd = "/usr/bin/python3 '" DXF_SUMMARY_SCRIPT "' '" + path + "' 2>&1";
  std::vector<std::string> lines;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return lines;
  char buf[8192];
  while (std::fgets(buf, sizeof buf, p) != nullptr) {
    std::string s(buf);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    lines.push_back(s);
  }
  pclose(p);
  return lines;
}

// Writes the visible components' primitives the way the store exports them: per primitive the colour
// index of its colour and, for line type 1, the line type "DASHDOT"; layer and line type come back after.
void Export(CObjectUndoContainEx& c, CBase_SGT& dxf, CFCoor* coor) {
  dxf.New_MemDxf();
  dxf.Add_Default_LineType();
  dxf.Add_STyle("HZ", "txt", "hztxt", 0.0f, 0.75f);
  dxf.SetCurStyle("HZ");
  dxf.Write_Tables();
  for (POSITION pos = c.GetHeadPosition(); pos != nullptr;) {
    CGouJianEx* gj = c.GetNext(pos);
    if (!gj->IsVisable()) continue;
    CDrawGraph* g = gj->GetDrawGraph();
    for (int i = 0; i < g->GetCount(); ++i) {
      CGraphEntity* e = g->GetAt(i);
      const std::string layer = dxf.GetCurLayer(), ltype = dxf.GetCurLType();
      if (e->m_nLineType == 1) dxf.SetCurLType("DASHDOT");
      dxf.SetCurColor(RGB2AcadIndex(GetRValue(e->m_crColor), GetGValue(e->m_crColor), GetBValue(e->m_crColor)));
      e->DrawDXF(&dxf, coor);
      dxf.SetCurLayer(layer.c_str());
      dxf.SetCurLType(ltype.c_str());
    }
  }
}

}  // namespace

TEST(StoreDrawing, EveryKindDrawnHitUndoneRedoneAndExported) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  CObjectUndoContainEx c;
  CFCoor coor = PlanCoor(400);
  std::map<std::string, ShapeGj*> gj;
  const auto add = [&](const std::string& name, BYTE type, std::function<void(CDrawGraph*)> fill) {
    ShapeGj* s = new ShapeGj(std::move(fill));
    s->m_dwGouJianID = c.GetNextID(type);
    s->ReDraw(nullptr);  // fills the primitive list, as the store does on adding
    ASSERT_EQ(c.AddGoujian(s), 1);
    gj[name] = s;
  };
  c.Start();
  add("point", 6, [](CDrawGraph* g) { g->Draw_Point(20, 380)->SetColor(kRed); });
  add("line", 7, [](CDrawGraph* g) { g->Draw_Line(40, 300, 140, 300, 1.0f, 'S')->SetColor(kRed); });
  add("wideLine", 7, [](CDrawGraph* g) { g->Draw_Line(40, 280, 140, 280, 5.0f)->SetColor(kBlue); });
  add("pixelLine", 7, [](CDrawGraph* g) { g->Draw_Line(40, 260, 140, 260, -3.0f)->SetColor(kBlue); });
  add("dashdot", 7, [](CDrawGraph* g) {
    CGraphEntity* e = g->Draw_Line(40, 240, 140, 240);
    e->SetColor(kYellow);
    e->SetLineType(1);
  });
  add("arc", 8, [](CDrawGraph* g) { g->Draw_Arc(250, 300, 40, 0, 90)->SetColor(kRed); });
  add("wideArc", 8, [](CDrawGraph* g) { g->Draw_Arc(250, 300, 60, 90, 180, 2.0f)->SetColor(kRed); });
  add("circle", 9, [](CDrawGraph* g) { g->Draw_Circle(100, 150, 30)->SetColor(kGreen); });
  add("wideCircle", 9, [](CDrawGraph* g) { g->Draw_Circle(250, 150, 30, 4.0f)->SetColor(kGreen); });
  add("disc", 10, [](CDrawGraph* g) { g->Draw_CircleRgn(350, 350, 10)->SetColor(kBlue); });
  add("polygon", 16, [](CDrawGraph* g) {
    CFPointArray sq;
    sq.Add(CFPoint(300, 40, 0));
    sq.Add(CFPoint(360, 40, 0));
    sq.Add(CFPoint(360, 100, 0));
    sq.Add(CFPoint(300, 100, 0));
    g->Draw_PolyLineRgn(sq)->SetColor(kYellow);
  });
  add("text", 4, [](CDrawGraph* g) { g->Draw_Text(30, 80, 20, 0, "钻孔ZK1")->SetColor(kRed); });
  add("locator", 5, [](CDrawGraph* g) { g->Set_Locator(CFRect(10, 10, 30, 30)); });
  add("hidden", 7, [](CDrawGraph* g) { g->Draw_Line(0, 0, 390, 390)->SetColor(kRed); });
  gj["hidden"]->m_byteStatus = 2;
  gj["line"]->m_byteStatus = 1;
  const int count = c.GetCount();
  ASSERT_EQ(count, 14);

  // Drawing: each kind's pixels where the transform puts them; the hidden line draws nothing.
  Picture pic(400, 400, kBlack);
  for (POSITION pos = c.GetHeadPosition(); pos != nullptr;) c.GetNext(pos)->Draw(&pic.dc, &coor);
  EXPECT_EQ(pic.At(20, 20), kRed);      // the point
  EXPECT_EQ(pic.At(90, 100), kGreen);   // the selected line takes its owner's status colour
  EXPECT_EQ(pic.At(90, 120), kBlue);    // 5 model units wide at scale 1
  EXPECT_EQ(pic.At(90, 122), kBlue);
  EXPECT_EQ(pic.At(290, 100), kRed);    // the arc's start
  EXPECT_EQ(pic.At(100, 250), kBlack);  // the hollow circle: nothing at its centre
  int ring = 0;  // its right side, within the box (70, 220)-(130, 280)
  for (int x = 124; x <= 130; ++x) ring += pic.At(x, 250) == kGreen ? 1 : 0;
  EXPECT_GE(ring, 1);
  EXPECT_EQ(pic.At(350, 50), kBlue);    // the disc
  EXPECT_EQ(pic.At(330, 330), kYellow); // the polygon
  EXPECT_EQ(pic.At(200, 200), kBlack);  // on the hidden diagonal
  EXPECT_EQ(pic.At(20, 380), kBlack);   // the locator draws nothing

  // Hit tests: a window around the whole drawing holds every visible component; a small window finds
  // the component under it only.
  const CFRect all(-10, -10, 410, 410);
  int inWindow = 0;
  for (POSITION pos = c.GetHeadPosition(); pos != nullptr;) inWindow += c.GetNext(pos)->HitTest(all, 1);
  EXPECT_EQ(inWindow, count - 1);
  std::vector<std::string> found;
  const CFRect probe(85, 295, 95, 305);
  for (const auto& [name, s] : gj)
    if (s->HitTest(probe, 0)) found.push_back(name);
  EXPECT_EQ(found, std::vector<std::string>{"line"});
  EXPECT_EQ(gj["hidden"]->IndexHitTest(probe, 0), 0);
  EXPECT_EQ(gj["hidden"]->IndexHitTest(CFRect(195, 195, 205, 205), 0), 1);

  // Undo takes the whole group out, redo puts it back in the same order.
  CObjectUndoContainEx::GouJianList moved;
  CObjectUndoContainEx::KindArray kinds;
  c.Undo(nullptr, &coor, moved, kinds);
  EXPECT_EQ(moved.GetCount(), count);
  EXPECT_EQ(c.GetCount(), 0);
  EXPECT_EQ(c.GetMaxRect(&coor), CFRect());
  moved.RemoveAll();
  kinds.RemoveAll();
  c.Redo(nullptr, &coor, moved, kinds);
  EXPECT_EQ(c.GetCount(), count);
  EXPECT_EQ(moved.GetHead(), gj["point"]);
  for (int i = 0; i < kinds.GetSize(); ++i) EXPECT_EQ(kinds[i], ZLX_ADD);
  const CFRect ext = c.GetMaxRect(&coor);
  EXPECT_EQ(ext.x1, 10.0f);  // the locator
  EXPECT_EQ(ext.y2, 382.0f);  // the point's 2 units

  // Export at two zoom levels gives the same file: widths are model widths, pixel widths 0.
  CTempWorkFolder folder;
  CBase_SGT dxf;
  CFCoor zoomed = PlanCoor(400, 7.5f);
  std::string files[2];
  for (int z = 0; z < 2; ++z) {
    Export(c, dxf, z == 0 ? &coor : &zoomed);
    const char* name = z == 0 ? "every_kind.dxf" : "every_kind_zoomed.dxf";
    ASSERT_EQ(dxf.Write_MemDxf_To_File(folder.Gbk() + name), 1);
    files[z] = folder.Native(name);
  }
  const std::vector<std::string> lines = Summary(files[0]);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "AUDIT|0|0") << lines[0];
  std::vector<std::vector<std::string>> entities;
  for (const std::string& l : lines)
    if (l.rfind("E|", 0) == 0) entities.push_back(Split(l, '|'));
  // E|type|layer|colour|linetype|...
  std::map<std::string, int> kindsCount;
  for (const auto& e : entities) ++kindsCount[e[1]];
  EXPECT_EQ(kindsCount["POINT"], 1);
  EXPECT_EQ(kindsCount["LINE"], 2 + 4);  // the thin and the dash-dot line, the polygon's four sides
  EXPECT_EQ(kindsCount["ARC"], 1);
  EXPECT_EQ(kindsCount["CIRCLE"], 1);
  EXPECT_EQ(kindsCount["POLYLINE"], 4);  // the wide and the pixel-wide line, the wide arc, the wide circle
  EXPECT_EQ(kindsCount["TEXT"], 1);
  ASSERT_EQ(entities.size(), 14u);
  EXPECT_EQ(entities[0][3], "1");  // red
  EXPECT_EQ(entities[0][5], "20,380,0");
  // The selected line took its status colour at the last paint and writes that.
  EXPECT_EQ(entities[1][3], std::to_string(RGB2AcadIndex(0, 255, 0)));
  // Wide line: 5 at both ends; pixel-wide line: 0.
  EXPECT_EQ(entities[2][1], "POLYLINE");
  EXPECT_EQ(entities[2][3], "5");  // blue
  EXPECT_EQ(entities[2][6], "40,280,0,5,5,0;140,280,0,5,5,0");
  EXPECT_EQ(entities[3][6], "40,260,0,0,0,0;140,260,0,0,0,0");
  EXPECT_EQ(entities[4][1], "LINE");
  EXPECT_EQ(entities[4][4], "DASHDOT");
  EXPECT_EQ(entities[4][3], "2");  // yellow
  EXPECT_EQ(entities[5][1], "ARC");
  EXPECT_EQ(entities[5][4], "BYLAYER");  // the line type came back after the dash-dot line
  EXPECT_EQ(entities[5][5] + "|" + entities[5][6] + "|" + entities[5][7] + "|" + entities[5][8], "250,300,0|40|0|90");
  // The wide arc: from 90 to 180 degrees, bulge tan(90/4).
  EXPECT_EQ(entities[6][1], "POLYLINE");
  EXPECT_EQ(entities[6][6], "250,360,0,2,2,0.414214;190,300,0,2,2,0");
  EXPECT_EQ(entities[7][1], "CIRCLE");
  EXPECT_EQ(entities[7][3], "3");
  // The wide circle: a closed polyline of two half circles on the radius, 4 wide.
  EXPECT_EQ(entities[8][1], "POLYLINE");
  EXPECT_EQ(entities[8][5], "1");
  EXPECT_EQ(entities[8][6], "220,150,0,4,4,1;280,150,0,4,4,1");
  for (int i = 9; i < 13; ++i) EXPECT_EQ(entities[i][1], "LINE");
  EXPECT_EQ(entities[12][5] + "|" + entities[12][6], "300,100,0|300,40,0");  // the closing side
  EXPECT_EQ(entities[13][1], "TEXT");
  EXPECT_EQ(entities[13][5], "30,80,0");  // written at the point the primitive holds
  EXPECT_EQ(entities[13][6], "20");
  EXPECT_EQ(entities[13][10], reinterpret_cast<const char*>(u8"钻孔ZK1"));
  // Nothing after the text: the filled circle and the locator write nothing, the hidden line is skipped.

  // The zoomed export is the same file.
  const std::vector<std::string> zoomedLines = Summary(files[1]);
  EXPECT_EQ(zoomedLines, lines);
  platform::SetUiProvider(nullptr);
}
