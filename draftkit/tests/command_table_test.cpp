// The typed-command table (first match without regard to case, duplicates, the eight basic entries) and
// the settings record's defaults.
#include <gtest/gtest.h>

#include "draftkit/shared/tq_profile.h"
#include "draftkit/view/cmd_map.h"

class CCmdMapTestAccess {
 public:
  static int Lookup(const CCmdMap& map, const char* text, int& flag) {
    int id = 0;
    map.GetCommandIDByString(text, id, flag);
    return id;
  }
  static int LineExists(const CCmdMap& map, const char* text) { return map.CommandLineExists(text); }
  static int IdExists(const CCmdMap& map, int id) { return map.CommandIDExists(id); }
};

namespace {

int Lookup(const CCmdMap& map, const char* text) {
  int flag = -5;
  return CCmdMapTestAccess::Lookup(map, text, flag);
}

TEST(CommandTable, BasicEntriesAndLookups) {
  CCmdMap map;
  EXPECT_EQ(Lookup(map, "pan"), -1);  // empty until filled
  map.AddBasicCommands();
  ASSERT_EQ(map.GetCount(), 8);
  const char* names[] = {"Pan", "P", "Zoom", "Z", "Undo", "U", "Redo", "Re"};
  const int ids[] = {0x10001, 0x10001, 0x10002, 0x10002, 0x10003, 0x10003, 0x10004, 0x10004};
  const int flags[] = {1, 1, 1, 1, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    EXPECT_STREQ(map.GetAt(i).m_strCommand, names[i]);
    EXPECT_EQ(map.GetAt(i).m_nCmdID, ids[i]);
    EXPECT_EQ(map.GetAt(i).m_nFlag, flags[i]);
  }
  struct Case {
    const char* text;
    int id;
  };
  const Case cases[] = {{"pan", 0x10001}, {"PAN", 0x10001}, {"p", 0x10001}, {"Pa", -1},   {"", -1},
                        {"zOoM", 0x10002}, {"re", 0x10004}, {"REDO", 0x10004}, {"u", 0x10003}, {"Pan ", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Lookup(map, c.text), c.id);
    EXPECT_EQ(CCmdMapTestAccess::LineExists(map, c.text), c.id != -1 ? 1 : 0);
  }
  // A miss leaves the flag as it was; a hit sets it.
  int flag = 7;
  CCmdMapTestAccess::Lookup(map, "nothing", flag);
  EXPECT_EQ(flag, 7);
  CCmdMapTestAccess::Lookup(map, "u", flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(CCmdMapTestAccess::IdExists(map, 0x10004), 1);
  EXPECT_EQ(CCmdMapTestAccess::IdExists(map, 0x10005), 0);
}

TEST(CommandTable, Duplicates) {
  CCmdMap map;
  map.AddBasicCommands();
  map.AddBasicCommands();  // every name and id is there already
  EXPECT_EQ(map.GetCount(), 8);
  map.AddCommandMap("pAN", 0x10002, 3);  // known name and known id: refused
  EXPECT_EQ(map.GetCount(), 8);
  map.AddCommandMap("Pan", 0x60002, 1);  // known name, new id: appended but never reached
  EXPECT_EQ(map.GetCount(), 9);
  EXPECT_EQ(Lookup(map, "pan"), 0x10001);
  map.AddCommandMap("Move", 0x10001, 0);  // new name, known id: an alias
  EXPECT_EQ(map.GetCount(), 10);
  EXPECT_EQ(Lookup(map, "MOVE"), 0x10001);
  // Names compare ASCII letters without case and GBK bytes as they are.
  map.AddCommandMap("平移", 0x60003, 0);
  EXPECT_EQ(Lookup(map, "平移"), 0x60003);
  EXPECT_EQ(g_cCmdMap.GetCount(), 0);  // the process table starts empty
}

TEST(SettingsRecord, Defaults) {
  const CTqProile p;
  EXPECT_EQ(p.m_crBackground, RGB(0, 0, 0));
  EXPECT_EQ(p.m_crRubberLine, RGB(0, 255, 255));
  EXPECT_EQ(p.m_crSnapMarker, RGB(255, 255, 0));
  EXPECT_EQ(p.m_crGrid, RGB(192, 192, 192));
  const int ints[] = {p.m_nSnapSymbolSize, p.m_nNodeColor,  p.m_nNodeColorS1,    p.m_nMinNodeDist,
                      p.m_nMinNodeDistLow, p.m_nMinNodeDistHigh, p.m_nLineColorA, p.m_nLineColorS1,
                      p.m_bLineDirection,  p.m_nLineColor,   p.m_nTextColor,      p.m_nTextColorS1, p.m_nColorS3};
  const int expected[] = {17, 7, 4, 50, 10, 500, 16, 4, 1, 1, 3, 86, 250};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(ints[i], expected[i]) << i;
  EXPECT_EQ(p.m_dCoorScale, 1.0);
  EXPECT_EQ(p.m_fStepMin, 100.0f);
  EXPECT_EQ(p.m_fStepMax, 10000.0f);
  EXPECT_EQ(p.m_fTextHeightMin, 100.0f);
  EXPECT_EQ(p.m_fTextHeightMax, 5000.01f);
  EXPECT_STREQ(p.m_strWelcome, "Kelvo前处理欢迎您!");
  EXPECT_TRUE(p.m_strRegKey.IsEmpty());
  EXPECT_TRUE(p.m_strRegSubKey.IsEmpty());
  // Copies carry every field; saving and loading touch nothing.
  CTqProile q;
  q.m_nMinNodeDist = 120;
  q.m_strRegKey = "Kelvo";
  CTqProile r(q);
  EXPECT_EQ(r.m_nMinNodeDist, 120);
  EXPECT_STREQ(r.m_strRegKey, "Kelvo");
  r = p;
  EXPECT_EQ(r.m_nMinNodeDist, 50);
  r.SaveData(nullptr);
  r.LoadData(nullptr);
  EXPECT_EQ(g_cTqProfile.m_nMinNodeDist, 50);
}

}  // namespace
