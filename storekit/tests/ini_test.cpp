// CIni: integer, switch and text keys of a settings file.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "storekit/ini.h"

namespace {

// The process id keeps test runs side by side apart, and the counter keeps the files of one run
// apart. The caller removes the file.
std::string TempIni(const char* content) {
  static int counter = 0;
  const std::string path =
      (std::filesystem::temp_directory_path() / ("storekit-ini-" + std::to_string(::getpid()) + "-" +
                                                 std::to_string(++counter) + ".ini"))
          .string();
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fputs(content, f);
  std::fclose(f);
  return path;
}

}  // namespace

TEST(Ini, ReadsIntegerSwitchAndTextKeys) {
  const std::string path = TempIni(
      "[Database]\nSchema0Password = ab;c\n[Settings]\nXiangMu=2\nA=yes\nB=Off\nC=0\nD=17\nE=maybe\nF=x1\n");
  const CIni ini(path.c_str());
  EXPECT_EQ(ini.GetInt("settings", "xiangmu", 0), 2);
  // "x1" is no number, so the default comes back.
  EXPECT_EQ(ini.GetInt("Settings", "F", -5), -5);
  EXPECT_EQ(ini.GetInt("Settings", "missing", 9), 9);
  // A to D each get a default opposite to the expected result, so returning def by mistake would
  // fail. E holds "maybe", neither a switch word nor a number, and is tried with both defaults to
  // show that def decides.
  struct Case {
    const char* key;
    BOOL def;
    BOOL expected;
  } cases[] = {{"A", FALSE, TRUE}, {"B", TRUE, FALSE}, {"C", TRUE, FALSE}, {"D", FALSE, TRUE},
               {"E", TRUE, TRUE},  {"E", FALSE, FALSE}, {"none", TRUE, TRUE}};
  for (const Case& c : cases) EXPECT_EQ(ini.GetBool("Settings", c.key, c.def), c.expected) << c.key;
  // The ';' inside the value stays part of it and starts no comment.
  EXPECT_EQ(ini.GetString("Database", "Schema0Password"), "ab;c");
  EXPECT_EQ(ini.GetString("Database", "Schema1Password", "def"), "def");
  EXPECT_TRUE(ini.HasKey("Database", "Schema0Password"));
  std::filesystem::remove(path);
}

TEST(Ini, WritesKeysAndKeepsTheRest) {
  const std::string path = TempIni("; comment\n[Settings]\nXiangMu=1\n");
  const CIni ini(path.c_str());
  EXPECT_TRUE(ini.WriteInt("Settings", "XiangMu", -3));
  // Neither the section nor the key exists yet, so this write has to create both.
  EXPECT_TRUE(ini.WriteBool("CanShu", "JCSUB", TRUE));
  EXPECT_EQ(ini.GetInt("Settings", "XiangMu", 0), -3);
  EXPECT_TRUE(ini.GetBool("CanShu", "JCSUB", FALSE));
  EXPECT_TRUE(ini.WriteBool("CanShu", "JCSUB", FALSE));
  EXPECT_FALSE(ini.GetBool("CanShu", "JCSUB", TRUE));
  // Reads the raw file without CIni, to see that the comment line survived three writes. fgets
  // keeps the newline, so the expected text has one too.
  FILE* f = std::fopen(path.c_str(), "rb");
  char first[64] = {0};
  std::fgets(first, sizeof first, f);
  std::fclose(f);
  EXPECT_STREQ(first, "; comment\n");
  std::filesystem::remove(path);

  // The folder does not exist, so a read falls back to its default and a write cannot create the
  // file.
  const CIni missing("/no/such/folder/x.ini");
  EXPECT_EQ(missing.GetInt("a", "b", 4), 4);
  EXPECT_FALSE(missing.WriteInt("a", "b", 1));
}
