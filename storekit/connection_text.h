#pragma once
// Connection texts. The programs name a survey database with ADO's texts: the survey program's Access
// template (an ODBC driver for *.mdb with Dbq, Uid and Pwd), a Jet/ACE provider text, or a server text
// (Data Source, Initial Catalog, User ID, Password). Here they are mapped onto the unixODBC drivers:
// - a database file goes to the driver that reads it, chosen by the file's first bytes: "SQLite format 3"
//   -> SQLite3, "Standard Jet DB" or "Standard ACE DB" at offset 4 -> MDBTools (read only);
// - a server text becomes FreeTDS's Server, Port, Database, UID and PWD;
// - a text that already names an ODBC driver or a DSN is passed on as it is.
// All texts are GBK; the ODBC text handed to the driver manager is converted to UTF-8 by the caller.
// No function here logs or reports a connection text, and the error texts name no password.

#include <initializer_list>
#include <vector>

#include "platform/core/cstring.h"
#include "storekit/storekit_export.h"

namespace storekit {

/// The database drivers the layer knows.
enum DriverKind {
  kDriverNone,      ///< no connection
  kDriverSqlite,    ///< SQLite3: the embedded default, full SQL
  kDriverMdbTools,  ///< MDBTools: Access files, read only, single-table SELECTs with literal filters
  kDriverFreeTds,   ///< FreeTDS: a server database
  kDriverOther      ///< an ODBC driver or DSN named by the caller
};

/// What a database file is, by its first bytes.
enum DatabaseFileKind { kFileMissing, kFileUnknown, kFileSqlite, kFileAccess };

/// One attribute of a connection text.
struct STOREKIT_API CConnectionAttribute {
  CString name;   ///< as written, blanks around it removed
  CString value;  ///< braces or quotes removed ("}}" in braces and doubled quotes read as one)
};

/// Splits "name=value;name=value;..." into attributes. A value may be enclosed in braces {...} (with "}}"
/// standing for '}') or in single or double quotes (a doubled quote standing for one); such a value may
/// hold ';'. Empty parts are skipped. \return false (attributes as far as read) for an unclosed brace or
/// quote, or a part without '='.
STOREKIT_API bool ParseConnectionText(const char* text, std::vector<CConnectionAttribute>& attributes);

/// The value of the first attribute whose name equals one of `names` (ASCII case ignored).
/// \return false when there is none.
STOREKIT_API bool FindConnectionAttribute(const std::vector<CConnectionAttribute>& attributes,
                                          std::initializer_list<const char*> names, CString& value);

/// "{value}" with every '}' doubled when the value holds ';', '{' or '}', starts with a quote (' or "), or
/// has at an end a blank the parser trims (space, \t, \r, \n, \v, \f); the value as it is otherwise, so
/// that ParseConnectionText reads back exactly the value.
STOREKIT_API CString BraceConnectionValue(const char* value);

/// The survey program's Access connection template
/// "Provider=MSDASQL;Driver={Microsoft Access Driver (*.mdb)};Dbq=%s;Uid=Admin;Pwd=%s;" with the path and
/// the password braced (BraceConnectionValue), so that neither can add attributes.
STOREKIT_API CString FormatAccessConnection(const char* path, const char* password);

/// The kind of the file at `gbkPath` by its first bytes.
STOREKIT_API DatabaseFileKind SniffDatabaseFile(const char* gbkPath);

/// The FreeTDS text of an ADO server text: "Driver=FreeTDS;Server=...;[Port=...;]Database=...;UID=...;
/// PWD=...;ClientCharset=UTF-8;". "Data Source" (or Server, Address, Addr, Network Address) gives the
/// server; a ",port" after the host gives Port; "Initial Catalog" (or Database) the database; "User ID"
/// (or UID, User) and "Password" (or PWD) the login. A non-empty `user` or `password` argument takes the
/// place of the text's. Other attributes (Provider, Persist Security Info, ...) are dropped. Values are
/// braced where needed.
STOREKIT_API CString RewriteServerConnection(const std::vector<CConnectionAttribute>& attributes, const char* user,
                                             const char* password);

/// Where a connection text leads.
struct STOREKIT_API COdbcTarget {
  DriverKind kind = kDriverNone;
  CString odbcText;  ///< the ODBC connection text (GBK) for SQLDriverConnect
  CString file;      ///< the database file (GBK) for the file drivers; "" otherwise
};

/// Maps a connection text (see the top of this header) onto a driver. An Access text or a Jet/ACE provider
/// text names a file (Dbq, DBQ, Data Source, Database); it goes to SQLite3 or MDBTools by its first bytes.
/// \return false with a user-facing error text (GBK, no password in it) when the text cannot be read, the
/// file is missing or of no known kind, or its path holds ';' (the file drivers take no braced values, so
/// such a path could add attributes).
STOREKIT_API bool MapConnectionText(const char* text, const char* user, const char* password, COdbcTarget& target,
                                    CString& error);

}  // namespace storekit
