#pragma once
// Inside Storekit only: the ODBC handles of a connection and the helpers that CADODatabase and
// CADORecordset share (statements with bound parameters, driver messages without secrets).

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

#include "platform/core/cstring.h"
#include "storekit/ado_database.h"
#include "storekit/ado_variant.h"
#include "storekit/query_cache.h"

struct CADODatabase::Impl {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool connected = false;
  std::vector<CString> secrets;  ///< texts scrubbed from every driver message
  storekit::detail::CQueryCache queryCache;  ///< tables read by client-side queries; dropped on write and close
};

namespace storekit {
namespace detail {

/// The driver's diagnostic records of a handle as one GBK text, with every secret replaced by "***".
/// `busy` (may be null) is set when a record says the database is locked by another connection (SQLite's
/// SQLITE_BUSY or SQLITE_LOCKED as the native error).
CString DiagnosticText(SQLSMALLINT handleType, SQLHANDLE handle, const std::vector<CString>& secrets,
                       bool* busy = nullptr);

/// The steady clock in milliseconds: when a statement started, for the wait a busy refusal states.
long long SteadyMs();

/// One statement handle, freed at the end of its scope, with the buffers of its bound parameters (which
/// must live until the statement has run).
class CStatement {
 public:
  explicit CStatement(SQLHDBC dbc);
  ~CStatement();
  CStatement(const CStatement&) = delete;
  CStatement& operator=(const CStatement&) = delete;

  SQLHSTMT Handle() const { return m_hstmt; }
  bool IsValid() const { return m_hstmt != SQL_NULL_HSTMT; }
  /// Prepares `sql` (GBK), binds `params` and runs it. \return false with the driver's message in `error`.
  bool Run(const char* sql, const std::vector<CADOVariant>& params, const std::vector<CString>& secrets,
           CString& error);
  /// True when the last Run failed because another connection holds a lock on the database.
  bool WasBusy() const { return m_busy; }

 private:
  struct Param {
    long long integer = 0;
    SQLINTEGER int32 = 0;
    double number = 0.0;
    std::string text;
    SQLLEN indicator = 0;
  };
  SQLHSTMT m_hstmt = SQL_NULL_HSTMT;
  std::vector<Param> m_params;
  bool m_busy = false;
};

}  // namespace detail
}  // namespace storekit
