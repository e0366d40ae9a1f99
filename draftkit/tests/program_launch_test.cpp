// Starting programs from an argument vector: a program path with blanks, arguments with quotes, the text
// of a failed start, and opening files with the desktop's viewer (a stand-in viewer on PATH records what
// it was given).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "draftkit/services/frame_services.h"
#include "draftkit/view/program_launch.h"
#include "platform/core/encoding.h"
#include "platform/core/ui_provider.h"
#include "temp_work_folder.h"

namespace {

// A shell script that writes each of its arguments on its own line into `out`.
void WriteRecorder(const std::string& script, const std::string& out) {
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out << "'\n";
  chmod(script.c_str(), 0755);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Waits (a little) for a program started without waiting to write its file.
std::string WaitForFile(const std::string& path) {
  for (int i = 0; i < 200; ++i) {
    const std::string s = ReadFile(path);
    if (!s.empty()) return s;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ReadFile(path);
}

class ProgramLaunch : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&m_ui); }
  void TearDown() override { platform::SetUiProvider(nullptr); }
  platform::CScriptedUi m_ui;
};

TEST_F(ProgramLaunch, ArgumentVectorWithoutAShell) {
  CTempWorkFolder work;
  // The program's own path holds a blank and GBK characters.
  const std::string script = work.Native("记录 程序.sh"), out = work.Root() + "/args.txt";
  WriteRecorder(script, out);
  const CString program = work.Gbk() + "记录 程序.sh";
  ExecuteAndWait(program, "one \"two words\" \"it's\" ;rm$(x) `y` a\"b c\"d", 0, 1);
  EXPECT_EQ(ReadFile(out), "one\ntwo words\nit's\n;rm$(x)\n`y`\nab cd\n");
  EXPECT_TRUE(m_ui.Boxes().empty());
  std::remove(out.c_str());
  ExecuteAndWait(program, "", 0, 1);
  EXPECT_EQ(ReadFile(out), "");
}

TEST_F(ProgramLaunch, FailedStartIsReportedUnlessQuiet) {
  ExecuteAndWait("/no/such/program here", "x", 0, 1);
  ASSERT_EQ(m_ui.Boxes().size(), 1u);
  EXPECT_STREQ(m_ui.Boxes()[0].text, "程序运行失败！");
  ExecuteAndWait("/no/such/program", "x", 1, 0);
  EXPECT_EQ(m_ui.Boxes().size(), 1u);
  ExecuteAndWait("", "", 0, 0);
  EXPECT_EQ(m_ui.Boxes().size(), 2u);
}

// A frame that records the history lines it is given.
class RecordingFrame : public CTqFrameServices {
 public:
  void AppendPromptText(const CString& text) override { lines.push_back(text); }
  void SetPromptText(const CString&) override {}
  void SetParaPrompt(const CString&) override {}
  void RestoreParaPrompt() override {}
  CString GetCommandLineText() override { return CString(); }
  void SetCommandLineText(const CString&) override {}
  void SetInputFlag(int) override {}
  void SetLocate(const CFPoint&) override {}
  void SetOffset(const CFPoint&) override {}
  void SetMouseMovePrompt(const CString&) override {}
  void SetMouseMousePromptText(float, float) override {}
  void SyncStsToStatusBar() override {}
  void ShowProgress(int) override {}
  void ShutDownProgress() override {}
  void RepeatCommand() override {}
  int GetLastCommand() const override { return -1; }
  void FocusToCommandLine() override {}
  CTqViewServices* GetDrawingView() override { return nullptr; }
  std::vector<CString> lines;
};

TEST_F(ProgramLaunch, OpenFilesWithTheDesktopViewer) {
  CTempWorkFolder work;
  // A stand-in for the desktop's opener, first on PATH.
  const std::string bin = work.Root() + "/bin", out = work.Root() + "/opened.txt";
  std::filesystem::create_directories(bin);
  WriteRecorder(bin + "/" + kDesktopOpener, out);
  const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  setenv("PATH", (bin + ":" + oldPath).c_str(), 1);

  std::ofstream(work.Native("报告 'a'.TXT")) << "x";
  OpenJJS("报告 'a'.TXT", 0);
  EXPECT_EQ(WaitForFile(out), platform::GbkToUtf8(work.Gbk() + "报告 'a'.TXT") + "\n");

  std::remove(out.c_str());
  CString help = work.Gbk() + "报告 'a'.TXT";
  ShowHtmlHelp(nullptr, help);
  EXPECT_FALSE(WaitForFile(out).empty());

  // A missing file does nothing; a name without a type is reported to the frame, or in a box without one.
  OpenJJS("missing.doc", 0);
  std::ofstream(work.Native("ab")) << "x";
  OpenJJS("ab", 0);
  ASSERT_EQ(m_ui.Boxes().size(), 1u);
  EXPECT_STREQ(m_ui.Boxes()[0].text, "无法确定文件ab的文件类型");
  RecordingFrame frame;
  g_pFrame = &frame;
  OpenJJS("ab", 0);
  g_pFrame = nullptr;
  ASSERT_EQ(frame.lines.size(), 1u);
  EXPECT_STREQ(frame.lines[0], "无法确定文件ab的文件类型");

  // Without any viewer a document reports it; a text stays quiet.
  setenv("PATH", "/nonexistent", 1);
  std::ofstream(work.Native("note.rtf")) << "x";
  OpenJJS("note.rtf", 0);
  OpenJJS("报告 'a'.TXT", 0);
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_EQ(m_ui.Boxes().size(), 2u);
  EXPECT_STREQ(m_ui.Boxes()[1].text, "写字板程序找不到，note.rtf文件不能打开");
  EXPECT_NE(m_ui.Boxes()[1].type & MB_ICONERROR, 0u);
}

}  // namespace
