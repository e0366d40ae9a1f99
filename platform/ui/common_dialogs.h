#pragma once
// The common dialogs through the UI provider: CFileDialog (open and save, with the system's filter strings
// "说明|*.ext|...||"), CColorDialog, and the folder picker SHBrowseForFolder. Paths are GBK, with '/'.
//
// CFileDialog::DoModal asks the provider for a file (FileDialogEx: filter, default extension, title, the
// filter chosen first) and then runs its checks: OFN_FILEMUSTEXIST / OFN_PATHMUSTEXIST refuse a missing file
// or folder with a message, and OnFileNameOK (a derived class's acceptance check: TRUE keeps the dialog
// open, after the check showed its own message). A refused choice asks again, proposing the refused path,
// until one is accepted or the user cancels. A save dialog completes a name typed without extension with the
// chosen type's extension, or the default extension (file_filter.h).
//
// With OFN_ENABLETEMPLATE and m_ofn.lpTemplateName naming a registered dialog template, the dialog is one of
// ours: a file-name field (edt1) with a browse button (psh1) above the template's controls, and the open (or
// save) and Cancel buttons below; the template's controls are the CFileDialog's own (GetDlgItem, DDX in
// DoDataExchange, notifications in its message map), and OnFileNameOK runs when the user confirms, the dialog
// staying open when it answers TRUE.

#include "platform/core/cstring.h"
#include "platform/ui/dialog.h"
#include "platform/ui/platform_ui_export.h"

// --- File dialogs ---------------------------------------------------------------------------------------------------
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;
/// Control ids of the file dialog made with a template: the file-name field and the browse button.
constexpr int edt1 = 0x0480;
constexpr int psh1 = 0x0400;

/// The file dialog's record (the fields this layer reads and writes). lpstrFilter keeps the '|' form.
struct OPENFILENAME {
  DWORD lStructSize = sizeof(OPENFILENAME);
  HWND hwndOwner = nullptr;
  HINSTANCE hInstance = nullptr;
  LPCTSTR lpstrFilter = nullptr;
  DWORD nFilterIndex = 1;  ///< 1-based filter chosen (in and out)
  LPTSTR lpstrFile = nullptr;  ///< the chosen path (in: the proposed name)
  DWORD nMaxFile = 0;
  LPCTSTR lpstrInitialDir = nullptr;
  LPCTSTR lpstrTitle = nullptr;
  DWORD Flags = 0;
  WORD nFileOffset = 0;     ///< where the file name starts in lpstrFile
  WORD nFileExtension = 0;  ///< where the extension starts (0 without one)
  LPCTSTR lpstrDefExt = nullptr;
  LPCTSTR lpTemplateName = nullptr;  ///< MAKEINTRESOURCE(template id) with OFN_ENABLETEMPLATE
};

class PLATFORM_UI_API CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)

 public:
  CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
              DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
              CWnd* pParentWnd = nullptr);
  ~CFileDialog() override;

  OPENFILENAME m_ofn;
  BOOL m_bOpenFileDialog;

  /// \return IDOK with the chosen path, IDCANCEL when the user cancelled.
  INT_PTR DoModal() override;
  CString GetPathName() const;
  /// The name with extension, the extension (without '.'), the name without extension, the folder.
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;

 protected:
  /// The caller's acceptance check of the chosen path (GetPathName). \return TRUE to refuse it and keep
  /// the dialog open (the check shows why); the base accepts.
  virtual BOOL OnFileNameOK();

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnBrowse();
  DECLARE_MESSAGE_MAP()

 private:
  /// Checks and takes a chosen path. \return true when the dialog may end with it.
  bool Accept(CString path, int filterIndex);
  void SetPath(const CString& path);

  CString m_strFilter;
  CString m_strDefExt;
  CString m_strTitle;
  CString m_strPath;
  char m_szFileName[MAX_PATH] = {};
};

// --- Colour dialog -------------------------------------------------------------------------------------------------
constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct CHOOSECOLOR {
  DWORD lStructSize = sizeof(CHOOSECOLOR);
  HWND hwndOwner = nullptr;
  COLORREF rgbResult = 0;
  COLORREF* lpCustColors = nullptr;
  DWORD Flags = 0;
};

class PLATFORM_UI_API CColorDialog : public CDialog {
  DECLARE_DYNAMIC(CColorDialog)

 public:
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
  CHOOSECOLOR m_cc;
  /// \return IDOK with the chosen colour (GetColor), IDCANCEL.
  INT_PTR DoModal() override;
  COLORREF GetColor() const { return m_cc.rgbResult; }
  void SetCurrentColor(COLORREF clr) { m_cc.rgbResult = clr; }
  /// The 16 custom colours kept for the process.
  static COLORREF* GetSavedCustomColors();
};

// --- Folder picker -------------------------------------------------------------------------------------------------
struct ITEMIDLIST__;
typedef ITEMIDLIST__* LPITEMIDLIST;
typedef const ITEMIDLIST__* LPCITEMIDLIST;
constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;

struct BROWSEINFO {
  HWND hwndOwner = nullptr;
  LPCITEMIDLIST pidlRoot = nullptr;
  LPTSTR pszDisplayName = nullptr;  ///< receives the chosen folder's own name (MAX_PATH bytes)
  LPCTSTR lpszTitle = nullptr;
  UINT ulFlags = 0;
  void* lpfn = nullptr;
  LPARAM lParam = 0;
  int iImage = 0;
};
typedef BROWSEINFO* LPBROWSEINFO;

/// Asks the UI provider for a folder. \return the folder's record (free it with CoTaskMemFree or ILFree),
/// or null when cancelled.
PLATFORM_UI_API LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO lpbi);
/// Copies the folder's path (GBK, at most MAX_PATH bytes with its end) into pszPath. \return FALSE for null.
PLATFORM_UI_API BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPTSTR pszPath);
PLATFORM_UI_API void ILFree(LPITEMIDLIST pidl);
PLATFORM_UI_API void CoTaskMemFree(void* pv);
