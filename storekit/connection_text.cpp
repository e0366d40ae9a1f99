/*
 * Turns the connection text a caller supplies into the text and driver kind an ODBC connect needs.
 * MapConnectionText leads: it splits the text into name and value pairs with ParseConnectionText,
 * looks names up with FindConnectionAttribute, then takes the file, pass-through or server route.
 * On the Access route the first bytes of the file, not the driver named in the text, decide
 * between SQLite and MDBTools. BraceConnectionValue writes values in the form ParseConnectionText
 * reads back, so the two must change together. The functions share no state; results travel
 * through their arguments.
 */
#include "storekit/connection_text.h"

#include <cstdio>
#include <cstring>

#include "platform/core/encoding.h"

namespace storekit {

namespace {

// The survey program's Access connection template, with braced values.
constexpr const char* kAccessTemplate =
    "Provider=MSDASQL;Driver={Microsoft Access Driver (*.mdb)};Dbq=%s;Uid=Admin;Pwd=%s;";

// First bytes of the database files the layer can open.
constexpr const char kSqliteMagic[] = "SQLite format 3";  // followed by a zero byte
// Both signatures must stay the same length, 15 characters: SniffDatabaseFile measures this one
// and compares as many bytes for the other.
constexpr const char kJetMagic[] = "Standard Jet DB";
constexpr const char kAceMagic[] = "Standard ACE DB";
constexpr int kAccessMagicOffset = 4;

// The blanks the parser trims around names and plain values (those of CString::Trim).
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

CString Trimmed(const CString& text) {
  CString t(text);
  t.Trim();
  return t;
}

// ASCII lower-case copy, for case-insensitive tests on names and driver texts.
CString Lower(const char* text) {
  CString t(text);
  t.MakeLower();
  return t;
}

// Only `text` is lowered, so `part` must be given in lower case or it never matches.
bool Contains(const char* text, const char* part) { return Lower(text).Find(part) >= 0; }

// The path with '/' for every '\\' that is not a trail byte, as the file system names it (still GBK).
CString NativeSeparators(const char* gbkPath) {
  return platform::PathFromNative(platform::PathToNative(gbkPath).c_str());
}

}  // namespace

// Appends to `attributes` without clearing it, in text order and with duplicates kept. A null or
// blank text succeeds and adds nothing. On failure the pairs read before the bad part stay in the
// list. Example: "Driver={a}}b}; DBQ = x" gives Driver "a}b" and DBQ "x".
bool ParseConnectionText(const char* text, std::vector<CConnectionAttribute>& attributes) {
  if (text == nullptr) return true;
  const char* p = text;
  while (*p != '\0') {
    // Name up to '=' (a ';' first means an empty part or a part without '=').
    const char* nameStart = p;
    while (*p != '\0' && *p != '=' && *p != ';') ++p;
    CString name = Trimmed(CString(nameStart, static_cast<int>(p - nameStart)));
    if (*p != '=') {
      // An empty or blank part, as in "a=1;;b=2", is skipped instead, so stray semicolons do no
      // harm.
      if (!name.IsEmpty()) return false;  // a part without '='
      if (*p == ';') ++p;
      continue;
    }
    ++p;  // '='
    while (*p != '\0' && IsBlank(*p)) ++p;
    CString value;
    if (*p == '{') {
      ++p;
      // Only a single '}' ends the value; a doubled one stands for one literal brace, and ';' is
      // ordinary here. Blanks inside the braces are kept. A text that ends before the closing
      // brace fails the whole parse.
      for (;;) {
        if (*p == '\0') return false;
        if (*p == '}') {
          if (p[1] == '}') {
            value += '}';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        value += *p++;
      }
      while (*p != '\0' && *p != ';') ++p;  // anything after the closing brace is ignored
    } else if (*p == '\'' || *p == '"') {
      const char quote = *p++;
      for (;;) {
        if (*p == '\0') return false;
        if (*p == quote) {
          if (p[1] == quote) {
            value += quote;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        value += *p++;
      }
      while (*p != '\0' && *p != ';') ++p;
    } else {
      // A byte scan cannot stop inside a GBK character here: ';' is 0x3B and trail bytes start at
      // 0x40. A '=' in the value is kept, as only the name scan stops at it.
      const char* valueStart = p;
      while (*p != '\0' && *p != ';') ++p;
      value = Trimmed(CString(valueStart, static_cast<int>(p - valueStart)));
    }
    if (*p == ';') ++p;
    // A part such as "=x" has a value but no name and is dropped without an error.
    if (!name.IsEmpty()) attributes.push_back({name, value});
  }
  return true;
}

// The order of the text decides, not the order of `names`: with {"Data Source", "Server"},
// "Server=a;Data Source=b" gives "a". When nothing matches, `value` is left as it was.
bool FindConnectionAttribute(const std::vector<CConnectionAttribute>& attributes,
                             std::initializer_list<const char*> names, CString& value) {
  for (const CConnectionAttribute& a : attributes) {
    for (const char* n : names) {
      if (a.name.CompareNoCase(n) == 0) {
        value = a.value;
        return true;
      }
    }
  }
  return false;
}

// Examples: "a;b" becomes "{a;b}", "a}b" becomes "{a}}b}", and "ab" stays bare.
CString BraceConnectionValue(const char* value) {
  CString v(value);
  // A plain value would lose blanks at its ends, end at a ';', or open a quoted value at a leading quote.
  const bool needs = v.FindOneOf(";{}") >= 0 ||
                     (!v.IsEmpty() && (IsBlank(v[0]) || IsBlank(v[v.GetLength() - 1]) || v[0] == '\'' ||
                                       v[0] == '"'));
  if (!needs) return v;
  CString braced("{");
  for (int i = 0; i < v.GetLength(); ++i) {
    braced += v[i];
    if (v[i] == '}') braced += '}';
  }
  braced += '}';
  return braced;
}

CString FormatAccessConnection(const char* path, const char* password) {
  CString text;
  // The braced temporaries live until the end of this statement, so their pointers are valid
  // throughout Format.
  text.Format(kAccessTemplate, static_cast<const char*>(BraceConnectionValue(path)),
              static_cast<const char*>(BraceConnectionValue(password)));
  return text;
}

// A file that cannot be opened, for whatever reason, counts as missing. One too short for a
// signature is kFileUnknown: SQLite needs 16 bytes, its zero byte included, and Access 19, the
// offset of 4 plus 15.
DatabaseFileKind SniffDatabaseFile(const char* gbkPath) {
  FILE* f = platform::FopenGbk(gbkPath, "rb");
  if (f == nullptr) return kFileMissing;
  char head[32] = {0};
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (n >= sizeof kSqliteMagic && std::memcmp(head, kSqliteMagic, sizeof kSqliteMagic) == 0) return kFileSqlite;
  const size_t magicLength = sizeof kJetMagic - 1;
  if (n >= kAccessMagicOffset + magicLength &&
      (std::memcmp(head + kAccessMagicOffset, kJetMagic, magicLength) == 0 ||
       std::memcmp(head + kAccessMagicOffset, kAceMagic, magicLength) == 0))
    return kFileAccess;
  return kFileUnknown;
}

CString RewriteServerConnection(const std::vector<CConnectionAttribute>& attributes, const char* user,
                                const char* password) {
  CString source, database, uid, pwd;
  FindConnectionAttribute(attributes, {"Data Source", "Server", "Address", "Addr", "Network Address"}, source);
  FindConnectionAttribute(attributes, {"Initial Catalog", "Database"}, database);
  FindConnectionAttribute(attributes, {"User ID", "UID", "User"}, uid);
  FindConnectionAttribute(attributes, {"Password", "PWD"}, pwd);
  // A non-empty argument wins over the text; null or "" leaves the text's own value in force.
  if (user != nullptr && *user != '\0') uid = user;
  if (password != nullptr && *password != '\0') pwd = password;

  CString host = source, port;
  // The port may follow the server name after a comma: "dbhost, 1433" gives Server=dbhost and
  // Port=1433. Without a comma no Port is written.
  const int comma = source.Find(',');
  if (comma >= 0) {
    host = Trimmed(source.Left(comma));
    port = Trimmed(source.Mid(comma + 1));
  }
  CString text = "Driver=FreeTDS;Server=" + BraceConnectionValue(host) + ";";
  if (!port.IsEmpty()) text += "Port=" + BraceConnectionValue(port) + ";";
  if (!database.IsEmpty()) text += "Database=" + BraceConnectionValue(database) + ";";
  if (!uid.IsEmpty()) text += "UID=" + BraceConnectionValue(uid) + ";";
  if (!pwd.IsEmpty()) text += "PWD=" + BraceConnectionValue(pwd) + ";";
  text += "ClientCharset=UTF-8;";
  return text;
}

// `target` is reset first and filled only once a route has succeeded, so a failure leaves it at
// its defaults with `error` set. `error` is not touched on success. `user` and `password` serve
// the server route alone.
bool MapConnectionText(const char* text, const char* user, const char* password, COdbcTarget& target,
                       CString& error) {
  target = COdbcTarget();
  std::vector<CConnectionAttribute> attributes;
  if (!ParseConnectionText(text, attributes) || attributes.empty()) {
    error = "数据库连接文本无法识别。";
    return false;
  }
  CString driver, provider, dsn, file;
  FindConnectionAttribute(attributes, {"Driver"}, driver);
  FindConnectionAttribute(attributes, {"Provider"}, provider);
  const bool hasDsn = FindConnectionAttribute(attributes, {"DSN"}, dsn);

  // This test must come before the pass-through below: an Access text usually names a Driver too
  // and would otherwise go on unchanged.
  const bool access = Contains(driver, "access") || Contains(provider, "jet") || Contains(provider, "ace.oledb");
  if (access) {
    if (!FindConnectionAttribute(attributes, {"Dbq", "Data Source", "Database"}, file) || file.IsEmpty()) {
      error = "数据库连接文本中没有数据库文件。";
      return false;
    }
    // The path goes into odbcText without braces, so a ';' would cut it short there.
    if (file.Find(';') >= 0) {
      error.Format("数据库文件路径中含有“;”，无法连接：%s", static_cast<const char*>(file));
      return false;
    }
    switch (SniffDatabaseFile(file)) {
      case kFileMissing:
        error.Format("找不到数据库文件：%s", static_cast<const char*>(file));
        return false;
      case kFileUnknown:
        error.Format("不是可以读取的数据库文件：%s", static_cast<const char*>(file));
        return false;
      case kFileSqlite:
        target.kind = kDriverSqlite;
        // NoCreat=1 keeps the SQLite driver from creating an empty database if the file vanishes
        // between the check above and the connect.
        target.odbcText = "Driver=SQLite3;Database=" + NativeSeparators(file) + ";NoCreat=1;";
        break;
      case kFileAccess:
        target.kind = kDriverMdbTools;
        target.odbcText = "Driver=MDBTools;DBQ=" + NativeSeparators(file) + ";";
        break;
    }
    // Keeps the path as the text spelled it; only odbcText has the converted separators.
    target.file = file;
    return true;
  }
  if (!driver.IsEmpty() || hasDsn) {
    // Already an ODBC text: passed on unchanged.
    target.odbcText = text;
    // A text with only a DSN has an empty driver and so ends as kDriverOther.
    if (Contains(driver, "sqlite"))
      target.kind = kDriverSqlite;
    else if (Contains(driver, "mdb"))
      target.kind = kDriverMdbTools;
    else if (Contains(driver, "tds") || Contains(driver, "sql server"))
      target.kind = kDriverFreeTds;
    else
      target.kind = kDriverOther;
    if (target.kind == kDriverSqlite || target.kind == kDriverMdbTools)
      FindConnectionAttribute(attributes, {"Database", "DBQ"}, target.file);
    return true;
  }
  CString source;
  if (FindConnectionAttribute(attributes, {"Data Source", "Server", "Address", "Addr", "Network Address"},
                              source) &&
      !source.IsEmpty()) {
    target.kind = kDriverFreeTds;
    target.odbcText = RewriteServerConnection(attributes, user, password);
    return true;
  }
  error = "数据库连接文本中没有数据库文件或服务器。";
  return false;
}

}  // namespace storekit
