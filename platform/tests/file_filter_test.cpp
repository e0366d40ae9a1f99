// File-dialog filters in the system's form, matching by pattern and the extension a save dialog adds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/file_filter.h"

namespace {

using platform::FileFilterEntry;

std::vector<std::vector<std::string>> Flatten(const std::vector<FileFilterEntry>& entries) {
  std::vector<std::vector<std::string>> out;
  for (const FileFilterEntry& e : entries) {
    std::vector<std::string> row{static_cast<const char*>(e.description)};
    for (const CString& p : e.patterns) row.emplace_back(static_cast<const char*>(p));
    out.push_back(row);
  }
  return out;
}

TEST(FileFilter, ParsesTheSystemsFilterStrings) {
  struct Case {
    const char* filter;
    std::vector<std::vector<std::string>> entries;
  };
  const Case cases[] = {
      {"DXF格式 (*.dxf)|*.dxf|3DS格式 (*.3ds)|*.3ds|Kelvo格式(*.gom)|*.gom||",
       {{"DXF格式 (*.dxf)", "*.dxf"}, {"3DS格式 (*.3ds)", "*.3ds"}, {"Kelvo格式(*.gom)", "*.gom"}}},
      // A single closing '|' and a blank before it.
      {"勘察数据库文件(*.mdb) |*.mdb|", {{"勘察数据库文件(*.mdb)", "*.mdb"}}},
      {"三维模型数据文件 (*.g3d)|*.g3d||", {{"三维模型数据文件 (*.g3d)", "*.g3d"}}},
      // Several patterns of one entry.
      {"图片 (*.jpg;*.bmp)|*.jpg; *.bmp||", {{"图片 (*.jpg;*.bmp)", "*.jpg", "*.bmp"}}},
      // A description without its pattern part: its own text when it is a pattern, else everything.
      {"*.g3d||", {{"*.g3d", "*.g3d"}}},
      {"所有文件", {{"所有文件", "*"}}},
      {"", {}},
      // "||" ends the list: what follows is not read.
      {"甲|*.a||乙|*.b||", {{"甲", "*.a"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.entries, Flatten(platform::ParseFileFilter(c.filter))) << c.filter;
  EXPECT_TRUE(platform::ParseFileFilter(nullptr).empty());
}

TEST(FileFilter, SplitsOnlyAtCharacterBoundaries) {
  // '|' (0x7C) can be the second byte of a double-byte character (here the lead 0xD6 with the trail 0x7C): the
  // description must not be split there.
  const std::string description = std::string("\xD6\x7C") + "说明";
  const std::string filter = description + "|*.txt||";
  const auto entries = platform::ParseFileFilter(filter.c_str());
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ(description, static_cast<const char*>(entries[0].description));
  ASSERT_EQ(1u, entries[0].patterns.size());
  EXPECT_EQ(std::string("*.txt"), static_cast<const char*>(entries[0].patterns[0]));
}

TEST(FileFilter, MatchesPatternsAsWindowsDoes) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"工程.MDB", "*.mdb", true},   {"a.mdb.bak", "*.mdb", false}, {"model.g3d", "*.*", true},
      {"noext", "*.*", true},        {"ab.txt", "?b.txt", true},     {"钻孔b.txt", "??b.txt", true},
      {"钻孔b.txt", "?b.txt", false}, {"x.dxf", "*", true},            {"a.b.c", "*.c", true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.matches, platform::MatchesFilePattern(c.name, c.pattern)) << c.name << " " << c.pattern;
  const auto entries = platform::ParseFileFilter("图片|*.jpg;*.bmp||");
  EXPECT_TRUE(platform::MatchesFileFilter("a.BMP", entries[0]));
  EXPECT_FALSE(platform::MatchesFileFilter("a.png", entries[0]));
}

TEST(FileFilter, SaveExtensionFollowsTheChosenType) {
  const auto entries = platform::ParseFileFilter("DXF格式 (*.dxf)|*.dxf|3DS格式 (*.3ds)|*.3ds|所有文件|*.*||");
  struct Case {
    int index;
    const char* defExt;
    const char* extension;
  };
  const Case cases[] = {
      {1, "dxf", "dxf"}, {2, "dxf", "3ds"},   {3, "dxf", "dxf"},  // "*.*" names no extension: the default
      {2, "*.dxf", "3ds"}, {9, "*.dxf", "dxf"},                    // "*.dxf" as default extension
      {2, nullptr, ""},                                            // no default extension: nothing is added
  };
  for (const Case& c : cases)
    EXPECT_EQ(CString(c.extension), platform::ChooseSaveExtension(entries, c.index, c.defExt)) << c.index;
  EXPECT_EQ(CString("/tmp/剖面.3ds"), platform::AddDefaultExtension("/tmp/剖面", "3ds"));
  EXPECT_EQ(CString("/tmp/剖面.dxf"), platform::AddDefaultExtension("/tmp/剖面.dxf", "3ds"));
  EXPECT_EQ(CString("/tmp/a.b/name.jpg"), platform::AddDefaultExtension("/tmp/a.b/name", "jpg"));
  EXPECT_EQ(CString("/tmp/.hidden.jpg"), platform::AddDefaultExtension("/tmp/.hidden", "jpg"));
  EXPECT_EQ(CString("/tmp/name"), platform::AddDefaultExtension("/tmp/name", ""));
}

}  // namespace
