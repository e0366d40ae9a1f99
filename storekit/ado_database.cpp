/*
 * Drives a database through the ODBC C API, with GBK text on the program's side and UTF-8 at the
 * driver. Open maps the connection text, allocates the environment and then the connection handle,
 * connects, and checks an SQLite file before accepting it; Close releases all this in reverse and
 * also cleans up after a failed Open. SQL runs through a short-lived CStatement, whose busy flag
 * decides whether a failure is reported as a locked file. The handles, secrets and query cache
 * live in Impl, and the transaction flag follows the driver's autocommit mode.
 */
#include "storekit/ado_database.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/core/encoding.h"
#include "storekit/odbc_link.h"

namespace storekit {
namespace detail {

// Reads the handle's diagnostic records, numbered from 1, until the driver has no more, and joins
// them with line breaks. A null handle gives an empty text. It must run before the handle is freed
// or used for another ODBC call, since either discards the records.
CString DiagnosticText(SQLSMALLINT handleType, SQLHANDLE handle, const std::vector<CString>& secrets, bool* busy) {
  CString text;
  if (busy != nullptr) *busy = false;
  if (handle == SQL_NULL_HANDLE) return text;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR state[6] = {0};
    SQLCHAR message[1024] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN r = SQLGetDiagRec(handleType, handle, i, state, &native, message, sizeof message, &length);
    if (!SQL_SUCCEEDED(r)) break;
    // SQLite's driver passes SQLite's result code as the native error; the low byte is the primary code.
    constexpr SQLINTEGER kSqliteBusy = 5, kSqliteLocked = 6;
    // Extended codes keep the primary code in the low byte: 517 & 0xff is 5, so it counts as busy
    // too.
    if (busy != nullptr && ((native & 0xff) == kSqliteBusy || (native & 0xff) == kSqliteLocked)) *busy = true;
    CString line = platform::Utf8ToGbk(reinterpret_cast<const char*>(message));
    // The secrets are GBK, so they are masked after the message has been converted to GBK.
    for (const CString& secret : secrets) {
      if (!secret.IsEmpty()) line.Replace(secret, "***");
    }
    if (!text.IsEmpty()) text += "\n";
    text += line;
  }
  return text;
}

CStatement::CStatement(SQLHDBC dbc) {
  // A failed allocation is kept as a null handle, which Run reports as an error and the destructor
  // skips.
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_hstmt))) m_hstmt = SQL_NULL_HSTMT;
}

CStatement::~CStatement() {
  if (m_hstmt != SQL_NULL_HSTMT) {
    SQLFreeStmt(m_hstmt, SQL_CLOSE);
    SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt);
  }
}

// Prepares, binds and executes one statement. The driver is given addresses and reads the values
// only at SQLExecute, so they are kept in m_params and not in locals. The busy flag is set from
// prepare and execute errors.
bool CStatement::Run(const char* sql, const std::vector<CADOVariant>& params, const std::vector<CString>& secrets,
                     CString& error) {
  m_busy = false;
  if (m_hstmt == SQL_NULL_HSTMT) {
    error = "无法建立数据库语句。";
    return false;
  }
  const std::string sqlText = platform::GbkToUtf8(sql);
  SQLRETURN r = SQLPrepare(m_hstmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sqlText.c_str())), SQL_NTS);
  if (!SQL_SUCCEEDED(r)) {
    error = DiagnosticText(SQL_HANDLE_STMT, m_hstmt, secrets, &m_busy);
    return false;
  }
  // Every buffer is in place before the first bind: the vector must not move afterwards.
  m_params.assign(params.size(), Param());
  for (size_t i = 0; i < params.size(); ++i) {
    const CADOVariant& v = params[i];
    Param& p = m_params[i];
    // ODBC numbers parameters from 1.
    const SQLUSMALLINT number = static_cast<SQLUSMALLINT>(i + 1);
    switch (v.GetKind()) {
      case CADOVariant::kInteger:
        p.integer = v.GetInteger();
        // 3000000000, for example, is above the 32-bit maximum of 2147483647 and is bound as a
        // BIGINT.
        if (p.integer >= std::numeric_limits<SQLINTEGER>::min() && p.integer <= std::numeric_limits<SQLINTEGER>::max()) {
          // Most drivers know 32-bit integers best.
          p.int32 = static_cast<SQLINTEGER>(p.integer);
          r = SQLBindParameter(m_hstmt, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &p.int32, 0,
                               &p.indicator);
        } else {
          r = SQLBindParameter(m_hstmt, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &p.integer, 0,
                               &p.indicator);
        }
        break;
      case CADOVariant::kDouble:
        p.number = v.GetDouble();
        r = SQLBindParameter(m_hstmt, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &p.number, 0,
                             &p.indicator);
        break;
      case CADOVariant::kText: {
        p.text = platform::GbkToUtf8(v.GetText());
        // The length in bytes after conversion, not in characters: a Chinese character of two GBK
        // bytes usually takes three in UTF-8.
        p.indicator = static_cast<SQLLEN>(p.text.size());
        // An empty text is still declared with size 1, because drivers may reject a column size of
        // 0; the indicator of 0 keeps the value itself empty.
        const SQLULEN size = p.text.empty() ? 1 : p.text.size();
        r = SQLBindParameter(m_hstmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, size, 0,
                             const_cast<char*>(p.text.c_str()), static_cast<SQLLEN>(p.text.size() + 1), &p.indicator);
        break;
      }
      default:  // empty and NULL bind NULL
        // This indicator marks the value as NULL, so the null buffer pointer is not read.
        p.indicator = SQL_NULL_DATA;
        r = SQLBindParameter(m_hstmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0,
                             &p.indicator);
        break;
    }
    if (!SQL_SUCCEEDED(r)) {
      error = DiagnosticText(SQL_HANDLE_STMT, m_hstmt, secrets);
      if (error.IsEmpty()) error = "无法绑定数据库语句的参数。";
      return false;
    }
  }
  r = SQLExecute(m_hstmt);
  // ODBC 3 answers SQL_NO_DATA when an UPDATE or DELETE matched no row, which is a success here.
  if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) {
    error = DiagnosticText(SQL_HANDLE_STMT, m_hstmt, secrets, &m_busy);
    if (error.IsEmpty()) error = "数据库语句执行失败。";
    return false;
  }
  return true;
}

}  // namespace detail
}  // namespace storekit

using storekit::detail::CStatement;
using storekit::detail::DiagnosticText;

// Both texts take the seconds first and the file second; the callers pass their arguments in that
// order.
const char* const CADODatabase::kBusyReadText = "勘察数据库正被其他程序使用（已等待%d秒），无法读取：%s";
const char* const CADODatabase::kBusyWriteText = "勘察数据库正被其他程序使用（已等待%d秒），无法写入：%s";

CADODatabase::CADODatabase() : m_pImpl(new Impl) {}

void CADODatabase::SetBusyWait(int milliseconds) {
  constexpr int kMaxBusyWaitMs = 60000;
  // -5 becomes 0 and 90000 becomes 60000. The value enters the connection text in Open, so a
  // connection already open keeps its old wait.
  m_nBusyWaitMs = milliseconds < 0 ? 0 : (milliseconds > kMaxBusyWaitMs ? kMaxBusyWaitMs : milliseconds);
}

long long storekit::detail::SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

namespace {

using storekit::detail::SteadyMs;

/// Whole seconds since `startedMs`, at least 1: the wait the message states.
int SecondsSince(long long startedMs) {
  // Adding 500 rounds to the nearest second: 5400 ms gives 5 and 5600 ms gives 6, while 300 ms
  // gives 0 and is raised to 1 below.
  const long long seconds = (SteadyMs() - startedMs + 500) / 1000;
  return seconds < 1 ? 1 : static_cast<int>(seconds);
}

}  // namespace

void CADODatabase::SetStatementError(const CString& text, bool busy, const char* busyFormat, long long startedMs) {
  // The busy flag comes from SQLite's numbering of native errors, so it is ignored for other
  // drivers, whose codes mean something else.
  if (busy && m_nDriver == storekit::kDriverSqlite) {
    CString message;
    message.Format(busyFormat, SecondsSince(startedMs), static_cast<const char*>(m_strFile));
    SetError(message);
    m_bBusy = TRUE;
    return;
  }
  SetError(text);
}

CADODatabase::~CADODatabase() { Close(); }

// m_bOpenRefused is cleared at the start and set only once SQLDriverConnect or the file check has
// failed, so earlier failures leave it FALSE.
BOOL CADODatabase::Open(const char* connection, const char* user, const char* password) {
  Close();
  ClearError();
  m_bOpenRefused = FALSE;
  storekit::COdbcTarget target;
  CString error;
  if (!storekit::MapConnectionText(connection, user, password, target, error)) {
    SetError(error);
    return FALSE;
  }
  // Secrets to keep out of every message: the password argument and the text's own.
  Impl& d = *m_pImpl;
  d.secrets.clear();
  if (password != nullptr && *password != '\0') d.secrets.emplace_back(password);
  std::vector<storekit::CConnectionAttribute> attributes;
  // The mapped text is parsed again because it can carry a password of its own, which must be
  // masked as well.
  storekit::ParseConnectionText(target.odbcText, attributes);
  CString secret;
  if (storekit::FindConnectionAttribute(attributes, {"PWD", "Password"}, secret) && !secret.IsEmpty())
    d.secrets.push_back(secret);

  // These variables belong to the whole process, replace existing values, and are set before the
  // driver connects.
  if (target.kind == storekit::kDriverMdbTools) {
    // MDBTools reads Jet 3 texts through this code page and hands out UTF-8.
    setenv("MDB_JET3_CHARSET", "GB18030", 1);
    setenv("MDBICONV", "UTF-8", 1);
  }
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &d.env))) {
    d.env = SQL_NULL_HENV;
    SetError("无法初始化 ODBC。");
    return FALSE;
  }
  // The ODBC version must be declared before a connection handle can be allocated from the
  // environment.
  SQLSetEnvAttr(d.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, d.env, &d.dbc))) {
    d.dbc = SQL_NULL_HDBC;
    SetError("无法初始化 ODBC 连接。");
    Close();
    return FALSE;
  }
  // A Timeout already in the connection text wins. The variable secret only serves as a place for
  // the lookup's result here.
  if (target.kind == storekit::kDriverSqlite &&
      !storekit::FindConnectionAttribute(attributes, {"Timeout"}, secret)) {
    // The driver's own busy wait is 100 s per lock; ours is short (see kDefaultBusyWaitMs).
    CString timeout;
    timeout.Format("Timeout=%d;", m_nBusyWaitMs);
    // Without the separator the new attribute would run into the last value, as in
    // "a.dbTimeout=2500;".
    if (!target.odbcText.IsEmpty() && target.odbcText[target.odbcText.GetLength() - 1] != ';') target.odbcText += ";";
    target.odbcText += timeout;
  }
  const std::string odbcText = platform::GbkToUtf8(target.odbcText);
  const SQLRETURN r = SQLDriverConnect(d.dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(odbcText.c_str())),
                                       SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(r)) {
    CString text;
    if (!target.file.IsEmpty())
      text.Format("无法打开数据库文件：%s", static_cast<const char*>(target.file));
    else
      text = "无法连接数据库服务器。";
    // Read before Close, which frees the handle and clears the secrets needed for masking. Close
    // leaves the error text alone, so it may follow SetError.
    const CString diagnostics = DiagnosticText(SQL_HANDLE_DBC, d.dbc, d.secrets);
    if (!diagnostics.IsEmpty()) text += "\n" + diagnostics;
    SetError(text);
    Close();
    m_bOpenRefused = TRUE;
    return FALSE;
  }
  // Set before the file check, so that Close disconnects properly when the check fails.
  d.connected = true;
  m_nDriver = target.kind;
  m_strFile = target.file;
  if (m_nDriver == storekit::kDriverSqlite) {
    // A damaged page can make SQLite end a scan early as if the table ended there; such a file is refused
    // before anything is read from it.
    CString problem;
    bool busy = false;
    const long long started = SteadyMs();
    // The statement used by the check is freed before this returns, so nothing is left open on the
    // connection when Close disconnects.
    if (!QuickCheck(problem, busy)) {
      if (busy) {
        // Another program holds the file locked (an exclusive transaction): the file is in use, not damaged.
        CString text;
        text.Format(kBusyReadText, SecondsSince(started), static_cast<const char*>(target.file));
        Close();
        SetError(text);
        m_bBusy = TRUE;
        m_bOpenRefused = TRUE;
        return FALSE;
      }
      CString text;
      text.Format("数据库文件已损坏，无法读取：%s", static_cast<const char*>(target.file));
      if (!problem.IsEmpty()) text += "\n" + problem;
      Close();
      SetError(text);
      m_bOpenRefused = TRUE;
      return FALSE;
    }
  }
  if (!m_strFile.IsEmpty()) {
    // The file the driver has open (the check above has read it) is known by its device and inode, so that
    // a file renamed over the path later is told apart from it.
    struct stat st {};
    // If stat fails, both numbers stay 0 and IsFileAtPath answers FALSE.
    if (::stat(platform::PathToNative(m_strFile).c_str(), &st) == 0) {
      m_nFileDevice = static_cast<unsigned long long>(st.st_dev);
      m_nFileInode = static_cast<unsigned long long>(st.st_ino);
    }
  }
  return TRUE;
}

BOOL CADODatabase::IsFileAtPath() const {
  if (!m_pImpl->connected || m_strFile.IsEmpty() || m_nFileInode == 0) return FALSE;
  struct stat st {};
  // A path that no longer exists counts as a different file.
  if (::stat(platform::PathToNative(m_strFile).c_str(), &st) != 0) return FALSE;
  return static_cast<unsigned long long>(st.st_dev) == m_nFileDevice &&
                 static_cast<unsigned long long>(st.st_ino) == m_nFileInode
             ? TRUE
             : FALSE;
}

bool CADODatabase::QuickCheck(CString& problem, bool& busy) {
  busy = false;
  CStatement statement(m_pImpl->dbc);
  if (!statement.Run("PRAGMA quick_check(1)", {}, m_pImpl->secrets, problem)) {
    busy = statement.WasBusy();
    return false;
  }
  const SQLHSTMT h = statement.Handle();
  const SQLRETURN r = SQLFetch(h);
  if (!SQL_SUCCEEDED(r)) {
    // SQLite can meet the lock while stepping to the row, so the busy flag is collected here as
    // well as from Run.
    problem = DiagnosticText(SQL_HANDLE_STMT, h, m_pImpl->secrets, &busy);
    return false;
  }
  char answer[512] = {0};
  SQLLEN length = 0;
  if (!SQL_SUCCEEDED(SQLGetData(h, 1, SQL_C_CHAR, answer, sizeof answer, &length))) {
    problem = DiagnosticText(SQL_HANDLE_STMT, h, m_pImpl->secrets);
    return false;
  }
  if (std::strcmp(answer, "ok") == 0) return true;
  problem = platform::Utf8ToGbk(answer);
  return false;
}

BOOL CADODatabase::IsOpen() const { return m_pImpl->connected ? TRUE : FALSE; }

// Can be called at any stage of Open and more than once, because each handle is tested and then
// reset to null. The order matters: ODBC will not disconnect with a transaction open, and a
// connection must be disconnected before it is freed and freed before its environment.
void CADODatabase::Close() {
  Impl& d = *m_pImpl;
  if (d.connected && m_bInTransaction) {
    // The rollback comes first, since switching autocommit on would commit the pending statements.
    SQLEndTran(SQL_HANDLE_DBC, d.dbc, SQL_ROLLBACK);
    SQLSetConnectAttr(d.dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  }
  m_bInTransaction = FALSE;
  if (d.connected) SQLDisconnect(d.dbc);
  d.connected = false;
  if (d.dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, d.dbc);
  d.dbc = SQL_NULL_HDBC;
  if (d.env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, d.env);
  d.env = SQL_NULL_HENV;
  d.secrets.clear();
  d.queryCache.Clear();
  m_nDriver = storekit::kDriverNone;
  m_strFile.Empty();
  m_nFileDevice = m_nFileInode = 0;
  // The forced limited mode ends with the connection. Open begins with Close, so the mode has to
  // be set after Open.
  m_bForceLimited = FALSE;
}

BOOL CADODatabase::IsReadOnly() const {
  // && binds tighter than ||: an MDBTools connection is read only by its kind, the forced mode
  // only while a connection is open.
  return m_nDriver == storekit::kDriverMdbTools || (IsOpen() && m_bForceLimited) ? TRUE : FALSE;
}

BOOL CADODatabase::UsesClientSideQueries() const { return IsReadOnly(); }

BOOL CADODatabase::Execute(const char* sql, const std::vector<CADOVariant>& params, long* affected) {
  ClearError();
  // Set before the checks, so each failing return leaves -1 and not a stale count.
  if (affected != nullptr) *affected = -1;
  if (!IsOpen()) {
    SetError("数据库没有打开。");
    return FALSE;
  }
  if (IsReadOnly()) {
    SetError("Access 数据库文件在本平台上只能读取，不能写入。");
    return FALSE;
  }
  // Cleared before the statement runs, so a failed one empties the cache too.
  m_pImpl->queryCache.Clear();  // the statement may change what client-side queries read
  CStatement statement(m_pImpl->dbc);
  CString error;
  const long long started = SteadyMs();
  if (!statement.Run(sql, params, m_pImpl->secrets, error)) {
    SetStatementError(error, statement.WasBusy(), kBusyWriteText, started);
    return FALSE;
  }
  if (affected != nullptr) {
    SQLLEN rows = -1;
    if (SQL_SUCCEEDED(SQLRowCount(statement.Handle(), &rows))) *affected = static_cast<long>(rows);
  }
  return TRUE;
}

BOOL CADODatabase::BeginTransaction() {
  ClearError();
  if (!IsOpen()) {
    SetError("数据库没有打开。");
    return FALSE;
  }
  if (m_bInTransaction) {
    SetError("数据库事务已经开始。");
    return FALSE;
  }
  if (IsReadOnly()) {
    SetError("Access 数据库文件在本平台上只能读取，不能写入。");
    return FALSE;
  }
  // ODBC has no call to begin a transaction: with autocommit off, the next statement starts one
  // and it lasts until SQLEndTran.
  const SQLRETURN r =
      SQLSetConnectAttr(m_pImpl->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  if (!SQL_SUCCEEDED(r)) {
    SetError(DiagnosticText(SQL_HANDLE_DBC, m_pImpl->dbc, m_pImpl->secrets));
    return FALSE;
  }
  m_bInTransaction = TRUE;
  return TRUE;
}

BOOL CADODatabase::CommitTransaction() {
  ClearError();
  if (!IsOpen() || !m_bInTransaction) {
    SetError("没有进行中的数据库事务。");
    return FALSE;
  }
  // The clock starts before the commit because that is where SQLite may wait for readers of the
  // file.
  const long long started = SteadyMs();
  const SQLRETURN r = SQLEndTran(SQL_HANDLE_DBC, m_pImpl->dbc, SQL_COMMIT);
  if (!SQL_SUCCEEDED(r)) {
    // The transaction stays open: the caller rolls it back. (A commit refused while another program reads
    // the file leaves every row of the transaction unwritten.)
    bool busy = false;
    const CString error = DiagnosticText(SQL_HANDLE_DBC, m_pImpl->dbc, m_pImpl->secrets, &busy);
    SetStatementError(error.IsEmpty() ? CString("数据库事务提交失败。") : error, busy, kBusyWriteText, started);
    return FALSE;
  }
  // Reached only after a successful commit; on failure autocommit stays off and the flag stays
  // set, so RollbackTransaction still accepts the call.
  SQLSetConnectAttr(m_pImpl->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  m_bInTransaction = FALSE;
  return TRUE;
}

// Unlike CommitTransaction, this clears the transaction flag whatever the driver answers, so a
// second call reports that no transaction is in progress.
BOOL CADODatabase::RollbackTransaction() {
  ClearError();
  if (!IsOpen() || !m_bInTransaction) {
    SetError("没有进行中的数据库事务。");
    return FALSE;
  }
  const SQLRETURN r = SQLEndTran(SQL_HANDLE_DBC, m_pImpl->dbc, SQL_ROLLBACK);
  SQLSetConnectAttr(m_pImpl->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  m_bInTransaction = FALSE;
  if (!SQL_SUCCEEDED(r)) {
    SetError(DiagnosticText(SQL_HANDLE_DBC, m_pImpl->dbc, m_pImpl->secrets));
    return FALSE;
  }
  return TRUE;
}
