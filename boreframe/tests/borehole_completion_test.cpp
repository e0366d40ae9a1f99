// Borehole completion: the table of sites with the progress texts each shows, the write-back of one record
// (a layer naming no stratum is dropped), boreholes without layers, and boreholes of the same name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boreframe/tests/linking_fixtures.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/wnd.h"
#include "seamjoin/exchange_records.h"

namespace {

class Project : public linktest::Project {
 public:
  using CKvGeoInfoBase::WriteBackExtendedZk;
  /// Three strata 1-0-0, 2-0-0, 3-0-0.
  Project() {
    AddStratum(1, 0, 0);
    AddStratum(2, 0, 0);
    AddStratum(3, 0, 0);
  }
};

/// Each borehole's layers as "stratum:top/bottom" lines.
std::vector<std::string> Layers(const CKvGeoInfoBase& p) {
  std::vector<std::string> out;
  for (const CKvGeoZuanKong* zk : p.m_vecZuanKong) {
    std::string line = static_cast<const char*>(zk->m_strName);
    for (const CKvGeoZuanKongDC* dc : zk->m_vecDC)
      line += " " + std::to_string(dc->m_nDiCengIndex) + ":" + linktest::Num(dc->m_dTop) + "/" +
              linktest::Num(dc->m_dBottom);
    out.push_back(line);
  }
  return out;
}

struct Hole {
  double x, y;
  std::vector<std::pair<int, double>> layers;  ///< (stratum, bottom) from the collar at 0
  int link = 1;
};

struct Case {
  const char* name;
  std::vector<Hole> holes;
  int result;
  std::vector<std::string> texts;   ///< the progress texts, in order
  std::vector<std::string> after;   ///< Layers() after the run; empty: as before
};

class BoreholeCompletion : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&ui); }
  void TearDown() override { platform::SetUiProvider(nullptr); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const CString& t : ui.ProgressTexts())
      if (!t.IsEmpty()) out.push_back(static_cast<const char*>(t));
    return out;
  }
  platform::CScriptedUi ui;
};

void Fill(Project& p, const std::vector<Hole>& holes) {
  for (const Hole& h : holes) {
    CKvGeoZuanKong* zk = new CKvGeoZuanKong;
    zk->m_strName = ("ZK" + std::to_string(p.m_vecZuanKong.size())).c_str();
    zk->m_dX = h.x;
    zk->m_dY = h.y;
    zk->m_bLink = h.link;
    double top = 0.0;
    for (const auto& l : h.layers) {
      CKvGeoZuanKongDC* dc = new CKvGeoZuanKongDC;
      dc->m_nDiCengIndex = l.first;
      dc->m_dTop = top;
      dc->m_dBottom = l.second;
      top = l.second;
      zk->m_vecDC.push_back(dc);
    }
    p.m_vecZuanKong.push_back(zk);
  }
}

TEST_F(BoreholeCompletion, Table) {
  const std::string begin = "正在钻孔补齐...";
  const std::vector<Case> cases = {
      {"no boreholes", {}, 0, {}, {}},
      {"no linking borehole", {{0, 0, {{0, -2}, {1, -5}}, 0}, {10, 0, {{0, -2}}, 0}}, 0, {begin}, {}},
      {"a single borehole", {{0, 0, {{0, -2}, {1, -5}}}}, 0, {begin, "预处理钻孔ZK0"}, {}},
      // Completed without a change: the result counts it, but nothing is written and no text is shown.
      {"equal bottoms",
       {{0, 0, {{0, -2}, {1, -5}, {2, -8}}}, {10, 0, {{0, -3}, {2, -8}}}},
       1,
       {begin, "预处理钻孔ZK0", "预处理钻孔ZK1", "补齐钻孔ZK1"},
       {}},
      // ZK1 ends inside stratum 1: its last layer reaches down to ZK0's bottom of stratum 1, and stratum 2
      // follows. ZK0, the deepest, stays as it was; ZK2 is shallower still and is completed after ZK1.
      {"deepened and appended",
       {{0, 0, {{0, -2}, {1, -5}, {2, -8}}}, {0, 0, {{0, -2}, {1, -4}}}, {0, 0, {{0, -1}}}},
       1,
       {begin, "预处理钻孔ZK0", "预处理钻孔ZK1", "预处理钻孔ZK2", "补齐钻孔ZK1", "补齐钻孔ZK2", "更新钻孔ZK1数据",
        "更新钻孔ZK2数据"},
       {"ZK0 0:0/-2 1:-2/-5 2:-5/-8", "ZK1 0:0/-2 1:-2/-5 2:-5/-8", "ZK2 0:0/-2 1:-2/-5 2:-5/-8"}},
      // A borehole without layer records is neither ordered nor completed nor a source.
      {"a borehole without layers",
       {{0, 0, {{0, -2}, {1, -5}}}, {0, 0, {}}, {0, 0, {{0, -1}}}},
       1,
       {begin, "预处理钻孔ZK0", "预处理钻孔ZK2", "补齐钻孔ZK2", "更新钻孔ZK2数据"},
       {"ZK0 0:0/-2 1:-2/-5", "ZK1", "ZK2 0:0/-2 1:-2/-5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.ClearRecords();
    Project p;
    Fill(p, c.holes);
    const std::vector<std::string> before = Layers(p);
    CWnd parent;
    EXPECT_EQ(p.ExtendZks(&parent), c.result);
    EXPECT_EQ(Texts(), c.texts);
    EXPECT_EQ(Layers(p), c.after.empty() ? before : c.after);
    EXPECT_TRUE(ui.Boxes().empty());

    // Without a window nothing is shown and the result is the same.
    ui.ClearRecords();
    Project q;
    Fill(q, c.holes);
    EXPECT_EQ(q.ExtendZks(nullptr), c.result);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(Layers(q), Layers(p));
  }
}

TEST_F(BoreholeCompletion, SameNamesEachGetTheirOwnLayers) {
  Project p;
  Fill(p, {{0, 0, {{0, -2}, {1, -5}, {2, -8}}}, {0, 0, {{0, -2}, {1, -3}}}, {0, 0, {{0, -1}}}});
  p.m_vecZuanKong[1]->m_strName = "ZK";
  p.m_vecZuanKong[2]->m_strName = "ZK";
  EXPECT_EQ(p.ExtendZks(nullptr), 1);
  EXPECT_EQ(Layers(p), (std::vector<std::string>{"ZK0 0:0/-2 1:-2/-5 2:-5/-8", "ZK 0:0/-2 1:-2/-5 2:-5/-8",
                                                 "ZK 0:0/-2 1:-2/-5 2:-5/-8"}));
}

TEST_F(BoreholeCompletion, WriteBackDropsLayersNamingNoStratum) {
  Project p;
  Fill(p, {{0, 0, {{0, -2}, {1, -4}}}});
  p.m_vecDiCeng[2]->m_cValue.m_dValue[CKvGeoDiCengValue::kCurrentSlot] = 42.0;
  DataType::_sZK record;
  auto add = [&record](const char* code, double top, double bottom) {
    DataType::_sZKDC dc;
    dc.strBH = code;
    dc.dTop = top;
    dc.dBottom = bottom;
    dc.dThick = top - bottom;
    dc.cAttitude.m_dDipDirection = 30.0;
    dc.cAttitude.m_dDipAngle = 5.0;
    record.vecDC.push_back(dc);
  };
  add("1-0-0", 0, -2);
  add("2-0-0", -2, -6);
  add("9-0-0", -6, -7);   // names no stratum
  add("3-0", -7, -7.5);   // not three numbers
  add("3-0-0x", -7.5, -8);
  add("3-0-0", -8, -9);
  EXPECT_EQ(p.WriteBackExtendedZk(p.m_vecZuanKong[0], record), 1);
  EXPECT_EQ(Layers(p), (std::vector<std::string>{"ZK0 0:0/-2 1:-2/-6 2:-8/-9"}));
  const CKvGeoZuanKongDC* added = p.m_vecZuanKong[0]->m_vecDC.back();
  EXPECT_EQ(added->m_cAttitude.m_dDipDirection, 30.0);
  EXPECT_EQ(added->m_cAttitude.m_dDipAngle, 5.0);
  EXPECT_EQ(added->m_cValue.m_dValue[CKvGeoDiCengValue::kCurrentSlot], 42.0);
  EXPECT_EQ(added->m_dRadius, CKvGeoZuanKongDC().m_dRadius);

  // A record ending at the borehole's bottom changes nothing.
  Project q;
  Fill(q, {{0, 0, {{0, -2}, {1, -4}}}});
  DataType::_sZK same;
  same.vecDC.resize(1);
  same.vecDC[0].strBH = "2-0-0";
  same.vecDC[0].dTop = -2;
  same.vecDC[0].dBottom = -4;
  EXPECT_EQ(q.WriteBackExtendedZk(q.m_vecZuanKong[0], same), 0);
}

}  // namespace
