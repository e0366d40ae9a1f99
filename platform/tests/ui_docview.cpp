// Documents, views and the single-document template: creation, reading and saving through Serialize, the
// save prompt and the recent-file list, on the real toolkit under Xvfb with a scripted UI.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/archive.h"
#include "platform/core/profile.h"
#include "platform/core/safe_file.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/temp_folder.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/doc_view.h"
#include "platform/ui/resources.h"
#include "platform/ui/win_app.h"

namespace {

constexpr UINT IDR_DOCFRAME = 910;

class CDataDoc : public CDocument {
  DECLARE_DYNCREATE(CDataDoc)

 public:
  CString m_text;
  int m_value = 0;
  int m_deleteContents = 0;

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_text << m_value;
    else
      ar >> m_text >> m_value;
  }
  void DeleteContents() override {
    ++m_deleteContents;
    m_text.Empty();
    m_value = 0;
  }
};
IMPLEMENT_DYNCREATE(CDataDoc, CDocument)

class CDataView : public CView {
  DECLARE_DYNCREATE(CDataView)

 public:
  int m_initialUpdates = 0;
  int m_updates = 0;
  void OnInitialUpdate() override {
    ++m_initialUpdates;
    CView::OnInitialUpdate();
  }
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override {
    ++m_updates;
    CView::OnUpdate(pSender, lHint, pHint);
  }
};
IMPLEMENT_DYNCREATE(CDataView, CView)

class CDataFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CDataFrame)
};
IMPLEMENT_DYNCREATE(CDataFrame, CFrameWnd)

class DocViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::RegisterString(IDR_DOCFRAME, "数据程序\n数据文档\n\n数据文件 (*.dat)\n.dat");
    platform::AppProfile().SetFolder(folder.Path().c_str());
    platform::SetUiProvider(&ui);
    app = new CWinApp("数据程序");
    app->SetRegistryKey("Kelvo Test Application");
    app->LoadStdProfileSettings(4);
    app->AddDocTemplate(new CSingleDocTemplate(IDR_DOCFRAME, RUNTIME_CLASS(CDataDoc), RUNTIME_CLASS(CDataFrame),
                                               RUNTIME_CLASS(CDataView)));
  }
  void TearDown() override {
    if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    platformtest::WaitForDestroyedWindows();
    delete app;
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
    platform::AppProfile().SetFolder(nullptr);
  }
  CDataFrame* Frame() { return dynamic_cast<CDataFrame*>(app->m_pMainWnd); }
  CDataDoc* Doc() { return Frame() ? dynamic_cast<CDataDoc*>(Frame()->GetActiveDocument()) : nullptr; }
  /// Saves a document with the given content to name in the test folder. \return its path.
  std::string SaveFile(const std::string& name, const char* text, int value) {
    CDataDoc* doc = Doc();
    doc->m_text = text;
    doc->m_value = value;
    doc->SetModifiedFlag();
    const std::string path = folder.File(name);
    EXPECT_TRUE(doc->DoSave(path.c_str()));
    return path;
  }

  CTempFolder folder;
  platform::CScriptedUi ui;
  CWinApp* app = nullptr;
};

TEST_F(DocViewTest, TemplateCreatesFrameViewAndDocument) {
  app->OnFileNew();
  CDataFrame* frame = Frame();
  ASSERT_NE(frame, nullptr);
  CDataView* view = dynamic_cast<CDataView*>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  CDataDoc* doc = Doc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(view->GetDocument(), doc);
  EXPECT_EQ(view->GetParentFrame(), frame);
  EXPECT_EQ(view->m_initialUpdates, 1);
  EXPECT_EQ(doc->GetTitle(), CString("数据文档"));
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, CString("数据文档 - 数据程序"));
  EXPECT_TRUE(frame->IsWindowVisible());
  POSITION pos = doc->GetFirstViewPosition();
  EXPECT_EQ(doc->GetNextView(pos), view);
  EXPECT_EQ(pos, nullptr);

  // A second "new" reuses the one document and frame.
  doc->m_value = 5;
  app->OnFileNew();
  EXPECT_EQ(Frame(), frame);
  EXPECT_EQ(Doc(), doc);
  EXPECT_EQ(doc->m_value, 0);
  EXPECT_EQ(view->m_initialUpdates, 2);  // the reused frame's views start again
  doc->UpdateAllViews(nullptr);
  EXPECT_EQ(view->m_updates, 3);
  doc->UpdateAllViews(view);  // not to the sender
  EXPECT_EQ(view->m_updates, 3);
}

TEST_F(DocViewTest, SavesAndReopensThroughSerialize) {
  app->OnFileNew();
  const std::string path = SaveFile("地层.dat", "黏土层", 7);
  CDataDoc* doc = Doc();
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetPathName(), CString(path.c_str()));
  EXPECT_EQ(doc->GetTitle(), CString("地层.dat"));
  ASSERT_EQ((*app->m_pRecentFileList)[0], CString(path.c_str()));

  // Reopening a modified document asks first; "No" drops the changes.
  doc->m_text = "changed";
  doc->SetModifiedFlag();
  ui.QueueAnswer(IDNO);
  ASSERT_EQ(app->OpenDocumentFile(path.c_str()), doc);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
  EXPECT_EQ(ui.Boxes()[0].text.Find("是否将更改保存到"), 0);
  EXPECT_EQ(doc->m_text, CString("黏土层"));
  EXPECT_EQ(doc->m_value, 7);
  EXPECT_FALSE(doc->IsModified());

  // "Cancel" keeps the document as it is.
  doc->m_text = "kept";
  doc->SetModifiedFlag();
  ui.QueueAnswer(IDCANCEL);
  EXPECT_EQ(app->OpenDocumentFile(path.c_str()), nullptr);
  EXPECT_EQ(doc->m_text, CString("kept"));
  EXPECT_TRUE(doc->IsModified());
}

// A save onto a full disk or into a read-only folder keeps the earlier file, leaves the document modified
// and names the file and the reason; a profile that cannot be written is named too.
TEST_F(DocViewTest, FailedSaveKeepsTheEarlierFileAndSaysWhy) {
  app->OnFileNew();
  const std::string path = SaveFile("工程.dat", "earlier", 1);
  std::ifstream in(path, std::ios::binary);
  const std::string earlier((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Fault { platform::WriteFaultStage stage; int error; const char* reason; };
  for (const Fault& f : {Fault{platform::WriteFaultStage::kWrite, ENOSPC, "磁盘空间不足"},
                         Fault{platform::WriteFaultStage::kSync, EIO, "磁盘读写错误"},
                         Fault{platform::WriteFaultStage::kOpen, EROFS, "磁盘或文件夹只读"}}) {
    SCOPED_TRACE(f.reason);
    CDataDoc* doc = Doc();
    doc->m_text = "a much longer text that does not fit";
    doc->SetModifiedFlag();
    ui.ClearRecords();
    {
      platform::WriteFaultScope fault(f.stage, f.error, 4);
      EXPECT_FALSE(doc->DoSave(path.c_str()));
    }
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), earlier);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, CString(("保存文件失败：" + path + "（" + f.reason + "）").c_str()));
    for (const auto& e : std::filesystem::directory_iterator(folder.Path()))  // no temporary file left
      EXPECT_EQ(e.path().filename().string().find(".saving"), std::string::npos) << e.path();
  }
  ui.ClearRecords();
  {
    platform::WriteFaultScope fault(platform::WriteFaultStage::kOpen, EACCES);
    app->AddToRecentFileList(path.c_str());
  }
  const CString profile = platform::AppProfile().GetProfilePath();
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, "保存文件失败：" + profile + "（没有写入权限）");
}

TEST_F(DocViewTest, FailedOpenKeepsOrReplacesTheDocument) {
  app->OnFileNew();
  const std::string good = SaveFile("good.dat", "砂层", 3);
  // A file that cannot be opened: a message, and the document stays as it was.
  const std::string missing = folder.File("missing.dat");
  EXPECT_EQ(app->OpenDocumentFile(missing.c_str()), nullptr);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text.Find("无法打开文档"), 0);
  EXPECT_EQ(Doc()->m_text, CString("砂层"));
  EXPECT_EQ(Doc()->GetPathName(), CString(good.c_str()));

  // A file that ends too soon: its reading spoiled the document, which starts afresh.
  const std::string truncated = folder.File("short.dat");
  FILE* f = std::fopen(truncated.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputc(9, f);  // a string length of 9 with no bytes after it
  std::fclose(f);
  EXPECT_EQ(app->OpenDocumentFile(truncated.c_str()), nullptr);
  ASSERT_EQ(ui.Boxes().size(), 2u);
  EXPECT_EQ(ui.Boxes()[1].text.Find("无法读取文档"), 0);
  EXPECT_TRUE(Doc()->m_text.IsEmpty());
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_EQ(Doc()->GetTitle(), CString("数据文档"));
}

TEST_F(DocViewTest, RecentFileListKeepsTheLastFour) {
  app->OnFileNew();
  std::vector<std::string> paths;
  for (int i = 0; i < 5; ++i) paths.push_back(SaveFile("file" + std::to_string(i) + ".dat", "x", i));
  CRecentFileList& mru = *app->m_pRecentFileList;
  ASSERT_EQ(mru.GetSize(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mru[i], CString(paths[static_cast<size_t>(4 - i)].c_str())) << i;
  // Opening a listed file moves it first.
  ASSERT_NE(app->OpenDocumentFile(paths[2].c_str()), nullptr);
  EXPECT_EQ(mru[0], CString(paths[2].c_str()));
  EXPECT_EQ(mru[1], CString(paths[4].c_str()));
  // The list is in the profile at once, under the application's key.
  CRecentFileList reread(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 4);
  reread.ReadList();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(reread[i], mru[i]) << i;
  EXPECT_NE(platform::AppProfile().GetProfilePath().Find("Kelvo Test Application"), -1);
  // The recent-file command opens an entry.
  Doc()->m_value = -1;
  Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_MRU_FILE1 + 1, 0), 0);
  EXPECT_EQ(Doc()->m_value, 4);
}

TEST_F(DocViewTest, ClosingTheFrameAsksAboutChanges) {
  app->OnFileNew();
  Doc()->m_text = "unsaved";
  Doc()->SetModifiedFlag();
  ui.QueueAnswer(IDCANCEL);
  Frame()->SendMessage(WM_CLOSE);
  ASSERT_NE(Frame(), nullptr);  // cancelled: the frame stays
  EXPECT_EQ(ui.Boxes().size(), 1u);
  ui.QueueAnswer(IDNO);
  app->m_pMainWnd->SendMessage(WM_CLOSE);
  EXPECT_EQ(app->m_pMainWnd, nullptr);  // the frame, its view and its document are gone
  EXPECT_EQ(ui.Boxes().size(), 2u);
}

}  // namespace
