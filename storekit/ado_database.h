#pragma once
// CADODatabase: one open connection to a database through unixODBC. It opens with a connection text (see
// connection_text.h: the survey program's Access template, a server text, or an ODBC text), runs
// statements with bound parameters, and brackets statements in transactions. Nothing is thrown: every
// operation answers TRUE or FALSE and keeps a user-facing text of the last failure (GetLastErrorString),
// which never holds the password.
//
// Drivers: SQLite3 (full SQL, read and write), MDBTools (the survey program's Access files: read only,
// and the record sets run a plain "SELECT * FROM <table>" and filter, count and order in their own code),
// FreeTDS (a server). Texts are GBK on this side and UTF-8 at the driver.

#include <memory>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "storekit/ado_variant.h"
#include "storekit/connection_text.h"
#include "storekit/storekit_export.h"

class CADORecordset;

class STOREKIT_API CADODatabase {
 public:
  CADODatabase();
  /// Closes the connection (an open transaction is rolled back).
  virtual ~CADODatabase();
  CADODatabase(const CADODatabase&) = delete;
  CADODatabase& operator=(const CADODatabase&) = delete;

  /// Opens the database named by `connection` (GBK). A non-empty `user` or `password` takes the place of
  /// the text's login for a server; the file drivers ignore both (SQLite has no password and MDBTools
  /// does not check Access passwords). An open connection is closed first.
  /// An SQLite file is checked (SQLite's quick integrity check) before it is used.
  /// \return FALSE (error text set) when the text cannot be mapped, the driver refuses, an SQLite file
  /// is damaged ("数据库文件已损坏，无法读取：<file>" and the first problem found), or another program
  /// holds the SQLite file locked past the busy wait (kBusyReadText; WasBusy() is TRUE).
  BOOL Open(const char* connection, const char* user = "", const char* password = "");
  BOOL IsOpen() const;
  /// How the last Open failed. TRUE: the driver was reached and refused the connection (a wrong login, a
  /// file it cannot take as its database, a damaged SQLite file). FALSE: the open succeeded, or no driver
  /// was reached (a missing file, a file of no known kind, a text that cannot be mapped, a path holding
  /// ';').
  BOOL WasOpenRefused() const { return m_bOpenRefused; }
  /// Ends the connection; an open transaction is rolled back. Nothing happens when none is open.
  void Close();

  /// How long a statement on an SQLite file waits for another program's lock on the file before it fails,
  /// in milliseconds. The survey program keeps its file open while it runs, often inside a transaction,
  /// so a short wait rides out its brief writes while a held lock is reported within a few seconds instead
  /// of freezing the program (the driver's own default is 100 s). SQLite waits this long for a lock and the
  /// driver, when the lock is still held, once more: a held lock is reported after about twice this time,
  /// which the message states.
  static constexpr int kDefaultBusyWaitMs = 2500;
  /// Sets the busy wait used by the next Open (clamped to 0 .. 60 s).
  void SetBusyWait(int milliseconds);
  int GetBusyWait() const { return m_nBusyWaitMs; }
  /// TRUE when the last failure (Open, Execute, CommitTransaction) came from another program holding the
  /// database file locked; the error text is then kBusyReadText or kBusyWriteText with the file's name.
  BOOL WasBusy() const { return m_bBusy; }
  /// "...正被其他程序使用..." texts of a locked file (format: seconds waited, file).
  static const char* const kBusyReadText;
  static const char* const kBusyWriteText;

  /// Runs one statement. `sql` holds a '?' for each value of `params`, which pass as bound parameters
  /// (GBK texts are converted for the driver; a NULL variant binds NULL). `affected` (may be null)
  /// receives the number of rows the statement changed, or -1 when the driver does not say.
  /// \return FALSE (error text set) when no connection is open, the connection is read only, or the
  /// driver reports an error.
  BOOL Execute(const char* sql, const std::vector<CADOVariant>& params = std::vector<CADOVariant>(),
               long* affected = nullptr);

  /// Starts a transaction: statements from here on take effect only at CommitTransaction.
  /// \return FALSE when no connection is open, a transaction is already open, or the driver refuses.
  BOOL BeginTransaction();
  /// Makes the transaction's statements permanent and returns to one statement at a time. TRUE only once
  /// the driver has committed: the rows are then in the file for every other connection.
  /// \return FALSE (error text set) when the commit is refused, for instance while another program reads
  /// the file (WasBusy()); the transaction then stays open and the caller must roll it back.
  BOOL CommitTransaction();
  /// Undoes every statement of the transaction and returns to one statement at a time.
  BOOL RollbackTransaction();
  BOOL IsInTransaction() const { return m_bInTransaction; }

  storekit::DriverKind GetDriverKind() const { return m_nDriver; }
  /// The database file of a file connection (GBK), "" for a server.
  const CString& GetDatabaseFile() const { return m_strFile; }
  /// TRUE when the path of the open file connection still names the file the connection opened (the one its
  /// statements read and write); FALSE once that file was moved away or another file was renamed over the
  /// path, and for a server or a closed connection.
  BOOL IsFileAtPath() const;
  /// True when statements that change data are refused: an Access file (MDBTools cannot write).
  BOOL IsReadOnly() const;
  /// True when record sets run "SELECT * FROM <table>" and filter, count and order in their own code.
  BOOL UsesClientSideQueries() const;
  /// Treats the open connection as the MDBTools driver: client-side queries, every field fetched as text
  /// and typed by its column, no writes. Lets the Access code path run over an SQLite file.
  void ForceLimitedDriver(BOOL force) { m_bForceLimited = force; }

  /// The last failure as a user-facing GBK text; "" after a success.
  const CString& GetLastErrorString() const { return m_strLastError; }

 private:
  friend class CADORecordset;
  struct Impl;

  void SetError(const CString& text) { m_strLastError = text; }
  /// SQLite's quick integrity check of the open file. \return false with the first problem found (or the
  /// driver's error) in `problem`.
  bool QuickCheck(CString& problem, bool& busy);
  void ClearError() {
    m_strLastError.Empty();
    m_bBusy = FALSE;
  }
  /// Sets the error of a failed statement or commit: the busy text when the file was locked, else `text`.
  /// `startedMs` is the steady clock's reading (milliseconds) when the statement started.
  void SetStatementError(const CString& text, bool busy, const char* busyFormat, long long startedMs);

  std::unique_ptr<Impl> m_pImpl;
  storekit::DriverKind m_nDriver = storekit::kDriverNone;
  CString m_strFile;
  /// Device and inode of the file a file connection opened, taken once the driver had it open; 0 unknown.
  unsigned long long m_nFileDevice = 0;
  unsigned long long m_nFileInode = 0;
  BOOL m_bInTransaction = FALSE;
  BOOL m_bForceLimited = FALSE;
  BOOL m_bOpenRefused = FALSE;
  BOOL m_bBusy = FALSE;
  int m_nBusyWaitMs = kDefaultBusyWaitMs;
  CString m_strLastError;
};
