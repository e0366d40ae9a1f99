// INI files, the Win32 private-profile functions, the application profile and the recent-file list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/ini_file.h"
#include "platform/core/profile.h"
#include "temp_folder.h"

namespace {

// Checks INI reading and writing at three levels: the file class, the Win32-style private-profile
// calls, and the application profile with its recent-file list. Tests compare values read back and
// also whole files byte for byte, so text is read and written in binary to keep CRLF and LF apart.
// Each test works in its own temporary folder. The application profile is one object for the whole
// program, so its fixture sets folder, key and application name anew before each test.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces any earlier content. The stream closes on return, so the text is on file before the
// code under test opens it.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

TEST(IniFile, ReadsWindowsFilesAndKeepsGbkBytes) {
  CTempFolder folder;
  const std::string path = folder.File("Stratomill.ini");
  // The sample mixes CRLF ends, blanks around '=', a quoted value, a value that is no number and a
  // GBK section name.
  WriteText(path,
            "; settings\r\n[Settings]\r\nXiangMu = 2 \r\n\r\n[CanShu]\r\nGCMC=一号工程,二号\\工程\r\n"
            "JCSUB=\"quoted value\"\r\nBad=abc\r\n[地层]\r\n名称=砂岩\r\n");
  platform::CIniFile ini(path.c_str());
  EXPECT_EQ(ini.GetInt("Settings", "XiangMu", 0), 2);
  EXPECT_EQ(ini.GetInt("settings", "xiangmu", 0), 2);  // names ignore ASCII case
  EXPECT_EQ(ini.GetString("CanShu", "GCMC"), "一号工程,二号\\工程");
  EXPECT_EQ(ini.GetString("CanShu", "JCSUB"), "quoted value");
  // Text that is no number gives the caller's default, not 0.
  EXPECT_EQ(ini.GetInt("CanShu", "Bad", 9), 9);
  EXPECT_EQ(ini.GetInt("CanShu", "Missing", -3), -3);
  EXPECT_EQ(ini.GetString("CanShu", "Missing", "def"), "def");
  EXPECT_EQ(ini.GetString("地层", "名称"), "砂岩");
  EXPECT_FALSE(ini.HasKey("Settings", "GCMC"));  // keys belong to their own section

  char buffer[1024];
  // The count is in bytes without the closing NUL: 8 + 1 + 4 + 1 + 4 = 18, two for each Chinese
  // character.
  EXPECT_EQ(GetPrivateProfileString("CanShu", "GCMC", "", buffer, sizeof buffer, path.c_str()), 18u);
  EXPECT_STREQ(buffer, "一号工程,二号\\工程");
  // Cut to the buffer without leaving half a character: 5 bytes hold "一号" (4), not 2.5 characters.
  EXPECT_EQ(GetPrivateProfileString("CanShu", "GCMC", "", buffer, 6, path.c_str()), 4u);
  EXPECT_STREQ(buffer, "一号");
  // The default goes through the same buffer and count as a stored value: two characters, 4 bytes.
  EXPECT_EQ(GetPrivateProfileString("CanShu", "None", "默认", buffer, sizeof buffer, path.c_str()), 4u);
  EXPECT_STREQ(buffer, "默认");
  EXPECT_EQ(GetPrivateProfileInt("Settings", "XiangMu", 0, path.c_str()), 2u);
  EXPECT_EQ(GetPrivateProfileInt("Settings", "XiangMu", 0, folder.File("none.ini").c_str()), 0u);
}

TEST(IniFile, WritingKeepsEverythingElse) {
  CTempFolder folder;
  const std::string path = folder.File("a.ini");
  WriteText(path, "; comment\r\n[A]\r\nx=1\r\n; inner\r\n\r\n[B]\r\ny=2\r\n");
  EXPECT_TRUE(WritePrivateProfileString("A", "x", "10", path.c_str()));
  // A new key goes after the section's last non-blank line, here the inner comment, so the blank
  // line before [B] stays a separator. Added lines take the file's CRLF ends.
  EXPECT_TRUE(WritePrivateProfileString("A", "z", "新", path.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("C", "w", "3", path.c_str()));
  EXPECT_EQ(ReadText(path),
            "; comment\r\n[A]\r\nx=10\r\n; inner\r\nz=新\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nw=3\r\n");

  EXPECT_TRUE(WritePrivateProfileString("A", "x", nullptr, path.c_str()));  // deletes the key
  EXPECT_TRUE(WritePrivateProfileString("B", nullptr, nullptr, path.c_str()));  // deletes the section
  // The deleted section takes one neighbouring blank line with it, leaving a single one before
  // [C].
  EXPECT_EQ(ReadText(path), "; comment\r\n[A]\r\n; inner\r\nz=新\r\n\r\n[C]\r\nw=3\r\n");

  // A line break inside a value cannot add a line (and so no key) of its own.
  platform::CIniFile ini(path.c_str());
  // Each CR or LF becomes one blank, so "1\r\n[Evil]" is stored as "1", two blanks, then "[Evil]".
  ini.WriteString("A", "v", "1\r\n[Evil]\nk=2");
  ASSERT_TRUE(ini.Save());
  // A second object reads the file again, so the checks see what was saved and not what the first
  // one holds in memory.
  platform::CIniFile back(path.c_str());
  EXPECT_EQ(back.GetString("A", "v"), "1  [Evil] k=2");
  EXPECT_FALSE(back.HasKey("Evil", "k"));

  // A new file uses Linux line ends.
  const std::string fresh = folder.File("new.ini");
  EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", fresh.c_str()));
  EXPECT_EQ(ReadText(fresh), "[S]\nk=v\n");
}

// A directory stands in for a file that exists but cannot be read. After the failed Load, Save
// must refuse, since writing would replace content that was never seen; a missing file loads
// successfully and has nothing to lose.
TEST(IniFile, AFileThatCannotBeReadIsNeverOverwritten) {
  CTempFolder folder;
  const std::string dir = folder.File("not-a-file.ini");
  std::filesystem::create_directory(dir);
  platform::CIniFile ini;
  EXPECT_FALSE(ini.Load(dir.c_str()));
  ini.WriteString("S", "k", "v");
  EXPECT_FALSE(ini.Save());
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", dir.c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  EXPECT_TRUE(ini.Load(folder.File("missing.ini").c_str()));  // missing is simply empty
}

// Points the shared profile at a temporary folder. The folder member outlives TearDown, so the
// profile lets go of the path before the folder object is destroyed. TearDown resets only the
// folder; key and name stay until the next SetUp.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::AppProfile().SetFolder(m_folder.Path().c_str());
    platform::AppProfile().SetRegistryKey("Kelvo Stratomill Application");
    platform::AppProfile().SetAppName("三维独立平台");
  }
  void TearDown() override { platform::AppProfile().SetFolder(nullptr); }

  CTempFolder m_folder;
};

TEST_F(ProfileTest, StringsAndIntegersRoundTrip) {
  platform::CProfile& p = platform::AppProfile();
  EXPECT_TRUE(p.WriteProfileString("Settings", "Last", "地层模型"));
  EXPECT_TRUE(p.WriteProfileInt("Settings", "Count", -5));
  EXPECT_EQ(p.GetProfileString("Settings", "Last"), "地层模型");
  // GetProfileInt returns an unsigned value, so -5 arrives as 4294967291 and needs the cast to
  // compare as written.
  EXPECT_EQ(static_cast<int>(p.GetProfileInt("Settings", "Count", 0)), -5);
  EXPECT_EQ(p.GetProfileInt("Settings", "None", 42), 42u);
  EXPECT_EQ(p.GetProfileString("Settings", "None", "d"), "d");
  EXPECT_TRUE(std::filesystem::exists(m_folder.File(u8"Kelvo Stratomill Application/三维独立平台.ini")));
  // A null key removes the whole section, so Last then reads as empty.
  EXPECT_TRUE(p.WriteProfileString("Settings", nullptr, nullptr));
  EXPECT_EQ(p.GetProfileString("Settings", "Last"), "");
}

// Key and name must each become a single path component: a leading dot and both kinds of slash
// turn into '_'. So "../app" becomes "_._app", and no ".." component remains to climb out of the
// folder.
TEST_F(ProfileTest, KeyTextCannotLeaveTheConfigFolder) {
  platform::CProfile& p = platform::AppProfile();
  p.SetRegistryKey("..\\..\\evil/key");
  p.SetAppName("../app");
  EXPECT_TRUE(p.WriteProfileInt("S", "k", 1));
  EXPECT_TRUE(std::filesystem::exists(m_folder.File("_._.._evil_key/_._app.ini")));
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder.Path()))
    if (entry.is_regular_file()) ++files;
  EXPECT_EQ(files, 1u);
}

TEST_F(ProfileTest, DefaultFolderFollowsXdgConfigHome) {
  platform::CProfile& p = platform::AppProfile();
  // Drops the fixture's folder so that the default location is used.
  p.SetFolder(nullptr);
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv may invalidate the text getenv returned; the old pointer is later tested
  // only for null, to tell an unset variable from an empty one.
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", m_folder.Path().c_str(), 1);
  p.SetRegistryKey("");
  p.SetAppName("app");
  // An empty registry key falls back to the "stratomill" folder. These checks are EXPECT, not
  // ASSERT, so a failure still reaches the code that restores the variable.
  EXPECT_EQ(p.GetProfilePath(), CString(m_folder.Path().c_str()) + "/stratomill/app.ini");
  EXPECT_TRUE(p.WriteProfileString("S", "k", "v"));
  EXPECT_TRUE(std::filesystem::exists(m_folder.File("stratomill/app.ini")));
  if (old)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(ProfileTest, RecentFileListOfFour) {
  CRecentFileList list;
  ASSERT_EQ(list.GetSize(), 4);
  for (const char* path : {"/a.g3d", "/b.g3d", "/c.g3d", "/d.g3d", "/e.g3d"}) list.Add(path);
  EXPECT_EQ(list[0], "/e.g3d");
  EXPECT_EQ(list[3], "/b.g3d");  // /a.g3d dropped
  list.Add("/c.g3d");            // moves to the front
  EXPECT_EQ(list[0], "/c.g3d");
  EXPECT_EQ(list[1], "/e.g3d");
  EXPECT_EQ(list[2], "/d.g3d");
  EXPECT_EQ(list[3], "/b.g3d");
  // Later entries move up: c, e, d, b becomes c, d, b and an empty fourth place.
  list.Remove(1);
  EXPECT_EQ(list[1], "/d.g3d");
  EXPECT_EQ(list[3], "");
  list.Add("");  // ignored
  EXPECT_EQ(list[0], "/c.g3d");
  list.WriteList();

  const std::string file = ReadText(m_folder.File(u8"Kelvo Stratomill Application/三维独立平台.ini"));
  // Numbering starts at 1, and the empty fourth place writes no File4 line.
  EXPECT_EQ(file, "[Recent File List]\nFile1=/c.g3d\nFile2=/d.g3d\nFile3=/b.g3d\n");

  CRecentFileList again;
  // ReadList must replace the list, not merge into it; otherwise this entry would still show up in
  // one of the four places.
  again.Add("/stale.g3d");
  again.ReadList();
  EXPECT_EQ(again[0], "/c.g3d");
  EXPECT_EQ(again[2], "/b.g3d");
  EXPECT_EQ(again[3], "");
}

}  // namespace
