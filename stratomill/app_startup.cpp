// Start-up decisions of the main program: command line, settings, editions.

#include "stratomill/app_startup.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/core/ini_file.h"
#include "platform/core/ui_provider.h"
#include "widgetry/easy_input.h"

namespace stratomill {

const char* const kSwitchVersion0 = "-4.2QR1";
const char* const kSwitchVersion1 = "-4.2QR2";
const char* const kSwitchVersion2 = "-Surveydesk5.0";
const char* const kSwitchServer = "-SqlServer";
const char* const kPathTooLongMessage = "命令行给出的勘察数据库路径超过259个字节，程序不打开数据库启动。";

namespace {

// Compares bytes directly because GBK bytes can be negative where char is signed, a range for
// which isspace is not defined.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

/// An optionally signed decimal number at the start of text (blanks before it skipped), clamped to the int
/// range. \return false when text does not start with one.
bool ReadNumber(const char* text, int& value) {
  // strtoll sets errno on overflow but does not reset it on success; a leftover ERANGE would turn
  // a plain 5 into INT_MAX below.
  errno = 0;
  char* end = nullptr;
  const long long n = std::strtoll(text, &end, 10);
  if (end == text) return false;
  if (n > INT_MAX || (errno == ERANGE && n > 0)) {
    value = INT_MAX;
  } else if (n < INT_MIN || (errno == ERANGE && n < 0)) {
    value = INT_MIN;
  } else {
    value = static_cast<int>(n);
  }
  return true;
}

// Takes the line by value so the switch can be cut out first, before it could pass for the path or
// the number. "/data/a|b.mdb 12 -4.2QR2" gives version 1, project 12 and source "/data/a b.mdb".
void ParseAccessForm(CString line, StartupCommand& command) {
  if (line.Find(kSwitchVersion1) >= 0) {
    command.version = 1;
    line.Replace(kSwitchVersion1, "");
  } else if (line.Find(kSwitchVersion2) >= 0) {
    command.version = 2;
    line.Replace(kSwitchVersion2, "");
  } else {
    // Version 0 is both the explicit switch and the fallback, so it needs no Find; Replace does
    // nothing when the switch is absent.
    command.version = 0;
    line.Replace(kSwitchVersion0, "");
  }
  // One blank-delimited token, then after blanks an optional project number. The token is kept whole
  // however long it is, so that an over-long path is refused rather than cut.
  const char* p = line;
  while (*p != '\0' && IsBlank(*p)) ++p;
  const char* tokenStart = p;
  while (*p != '\0' && !IsBlank(*p)) ++p;
  if (p == tokenStart) return;
  CString token(tokenStart, static_cast<int>(p - tokenStart));
  // p stands just behind the token, so a line that ends there, or goes on with a word, yields -1.
  if (!ReadNumber(p, command.project)) command.project = -1;
  // Measured in bytes: 259 pass, 260 are refused. The source stays empty, which LaunchModeOf turns
  // into mode 0.
  if (token.GetLength() > kMaxCommandLinePath) {
    command.pathTooLong = true;
    command.project = -1;
    return;
  }
  // '|' stands for a blank; CString replaces only whole characters, never a GBK trail byte.
  token.Replace('|', ' ');
  command.source = token;
}

// The number is split off at the last blank, so the connection text may hold blanks itself:
// "Server=a b 7 -SqlServer" gives source "Server=a b" and project 7.
void ParseServerForm(CString line, StartupCommand& command) {
  command.server = 1;
  command.version = 0;
  line.TrimRight();
  const int switchLength = static_cast<int>(std::char_traits<char>::length(kSwitchServer));
  if (line.GetLength() >= switchLength && line.Right(switchLength) == kSwitchServer) {
    line = line.Left(line.GetLength() - switchLength);
    // Drops the blank that stood before the switch; otherwise ReverseFind would stop at it and the
    // number would be empty, giving project 0.
    line.TrimRight();
  }
  const int blank = line.ReverseFind(' ');
  const CString number = blank >= 0 ? line.Mid(blank + 1) : line;
  if (!ReadNumber(number, command.project)) command.project = 0;
  command.source = blank >= 0 ? line.Left(blank) : CString();
}

}  // namespace

// An empty line keeps the defaults, project -1 included. The server switch is looked for first, so
// a line that also holds a version switch still takes the server form.
StartupCommand ParseStartupCommand(const char* commandLine) {
  StartupCommand command;
  const CString line(commandLine);
  if (line.IsEmpty()) return command;
  if (line.Find(kSwitchServer) < 0)
    ParseAccessForm(line, command);
  else
    ParseServerForm(line, command);
  return command;
}

// "a, ,b" gives "a", "" and "b", and "a," gives "a" and "". Keeping empty pieces keeps project
// names and folder names paired by index.
CStringArray SplitNameList(const char* text) {
  CStringArray names;
  CString all(text);
  all.Trim(" \t");
  if (all.IsEmpty()) return names;
  int start = 0;
  for (;;) {
    const int comma = all.Find(',', start);
    CString piece = comma >= 0 ? all.Mid(start, comma - start) : all.Mid(start);
    piece.Trim(" \t");
    names.Add(piece);
    if (comma < 0) break;
    start = comma + 1;
  }
  return names;
}

int ReadIniBool(const CString& value, int def) {
  CString v(value);
  v.Trim();
  if (v.IsEmpty()) return def;
  int number = 0;
  // A leading number is enough, so "2x" and "-1" are on and "0x" is off; the words are tried after
  // that.
  if (ReadNumber(v, number)) return number != 0 ? 1 : 0;
  if (v.CompareNoCase("true") == 0 || v.CompareNoCase("yes") == 0 || v.CompareNoCase("on") == 0) return 1;
  if (v.CompareNoCase("false") == 0 || v.CompareNoCase("no") == 0 || v.CompareNoCase("off") == 0) return 0;
  return def;
}

StartupSettings ReadStartupSettings(const char* settingsPath) {
  StartupSettings settings;
  // Opened just to learn whether the file is readable, and closed before the INI reader opens it
  // by path.
  if (FILE* file = platform::FopenGbk(settingsPath, "r")) {
    std::fclose(file);
    const platform::CIniFile ini(settingsPath);
    settings.edition = ini.GetInt("Settings", "XiangMu", 0);
    settings.jcsub = ini.HasKey("CanShu", "JCSUB") ? ReadIniBool(ini.GetString("CanShu", "JCSUB"), 0) : 0;
  }
  if (settings.edition != 1 && settings.edition != 2) settings.edition = 0;
  if (settings.edition == 2) {
    // One byte more than kMaxSettingsList, for the terminator. The buffer serves both lists: a
    // missing key writes the "" default, so the first list does not leak into the second.
    std::vector<char> buffer(kMaxSettingsList + 1, '\0');
    GetPrivateProfileString("CanShu", "GCMC", "", buffer.data(), static_cast<DWORD>(buffer.size()), settingsPath);
    settings.projectNames = SplitNameList(buffer.data());
    GetPrivateProfileString("CanShu", "FolderName", "", buffer.data(), static_cast<DWORD>(buffer.size()),
                            settingsPath);
    settings.folderNames = SplitNameList(buffer.data());
  }
  return settings;
}

int LaunchModeOf(const StartupCommand& command) {
  // Tested before the server flag, so a server form without connection text also counts as no data
  // source.
  if (command.source.IsEmpty()) return 0;
  return command.server ? 2 : 1;
}

unsigned MenuResourceOf(int edition, int launchMode) {
  unsigned menu = launchMode == 1 ? kMenuWithDatabase : kMenuStandard;
  if (edition == 1) menu = kMenuClient;
  if (edition == 2) menu = kMenuProject;
  return menu;
}

CString EditionTitleOf(int edition) {
  switch (edition) {
    case 1:
      return "甲方设计院三维地质基础应用系统 ";
    case 2:
      return "Kelvo三维地质建模分析应用系统-Stratomill ";
    default:
      return "Kelvo勘察三维地质软件";
  }
}

CString FrameCaptionOf(const CString& title, const CString& projectName) {
  if (projectName.IsEmpty()) return title;
  return title + "-" + projectName;
}

CString ProgramFolderOf(const CString& programPath) {
  const int slash = programPath.ReverseFind('/');
  // The slash is kept so that a file name can be appended directly: "/opt/mill/app" gives
  // "/opt/mill/".
  return slash >= 0 ? programPath.Left(slash + 1) : programPath;
}

CString RunningProgramPath() {
  std::vector<char> buffer(4097, '\0');
  // readlink does not terminate its result, hence the spare byte and the explicit '\0' below.
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return CString();
  buffer[static_cast<size_t>(n)] = '\0';
  return platform::PathFromNative(buffer.data());
}

int ChooseStartupProject(const CStringArray& names, int& chosen) {
  if (names.GetSize() == 0) {
    AfxMessageBox("没有工程");
    return 0;
  }
  // The form writes to this local, so a cancelled choice leaves the caller's value alone.
  int index = 0;
  CEasyInput input;
  input.AddChoice("模型选择", &index, names);
  if (input.DoInput("模型选择") != 1) return 0;
  chosen = index;
  return 1;
}

}  // namespace stratomill
