#pragma once
// CDlgImportKCData: the open-file dialog of the survey import ("导入勘察数据") with the schema group of
// template 178 ("工程勘察数据库版本": radio buttons 1069, 1070, 1071 for schemas 0, 1 and 2). It does not
// close on a file that is not a survey main database of the chosen schema: the acceptance check opens the
// file with that schema's password (from Stratomill.ini in the program folder), reads its version table
// and probes its tables, and says why it refuses. A file that no driver takes is refused without a word.

#include "platform/ui/common_dialogs.h"
#include "stratomill/stratomill_app_export.h"

class STRATOMILL_API CDlgImportKCData : public CFileDialog {
 public:
  enum { IDD = 178 };
  static constexpr int IDC_VERSION0 = 1069;  ///< "工程地质Probedesk4.0--4.2QR1"
  static constexpr int IDC_VERSION1 = 1070;  ///< "工程地质Probedesk4.2QR2"
  static constexpr int IDC_VERSION2 = 1071;  ///< "工程地质Probedesk5.0"

  static const char* const kNoVersion;        ///< "请选择工程地质Probedesk版本号！"
  static const char* const kVersionMismatch;  ///< "选择的数据库和选择的工程地质Probedesk版本不一致！"
  static const char* const kNoMainDatabase;   ///< "选择的数据库不是Probedesk主库，请重新选择！"
  /// How the database layer's text for a damaged file begins ("数据库文件已损坏"): such a file is refused
  /// with that whole text, which names the file and the first problem found.
  static const char* const kDamagedFile;
  /// A file that no database driver takes, or a path that cannot be connected ("%s": the file); the
  /// database layer's reason follows on the next line.
  static const char* const kOpenFailed;

  /// An open dialog for an existing file, schema 0 preset; the passwords come from Stratomill.ini in the
  /// project object's program folder (none without a project object).
  explicit CDlgImportKCData(CWnd* pParentWnd = nullptr);

  /// Presets the schema (-1: none chosen).
  void SetVersion(int version) { m_nVersion = version; }
  /// The chosen schema, -1 when none.
  int GetVersion() const { return m_nVersion; }

  /// Whether the file at `path` is a survey main database of schema `version`: it opens with the schema's
  /// password, its version table names that schema, a schema-0 file has no table z_g_ShuiWei_SL (which
  /// marks schema 1), and it has the project table x_GongCheng. A refusal shows its message (a damaged file
  /// the database layer's text naming the damage), except when the file cannot be handed to any driver
  /// (missing, of no known kind, a path holding ';').
  /// \return 1 when it fits, else 0
  int CheckSurveyDatabase(const char* path, int version) const;

  CString m_strSettings;  ///< the settings file holding the schema passwords

 protected:
  /// The radio group and the schema.
  void DoDataExchange(CDataExchange* pDX) override;
  /// Keeps the dialog open (TRUE) when no schema is chosen or the file does not fit it.
  BOOL OnFileNameOK() override;

 private:
  int m_nVersion = 0;
};

/// Registers the template 178 (the constructor does it too).
STRATOMILL_API void RegisterImportDialogTemplate();
