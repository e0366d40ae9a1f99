#pragma once
// Test helper: an SQLite database file in a fresh temporary folder, written and read through the SQLite
// library itself (independently of the ODBC layer under test). SQL texts given here are GBK, as every
// literal of the tests, and reach SQLite as UTF-8.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/encoding.h"

class CSqliteFile {
 public:
  /// A new, empty database file `name` in a temporary folder.
  explicit CSqliteFile(const char* name = "test.sqlite") {
    std::string pattern = (std::filesystem::temp_directory_path() / "storekit-test-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    m_folder = made != nullptr ? made : "";
    m_path = m_folder + "/" + name;
    Exec("PRAGMA user_version = 1;");  // makes the file exist with its header
  }
  ~CSqliteFile() {
    std::error_code ec;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ec);
  }
  CSqliteFile(const CSqliteFile&) = delete;
  CSqliteFile& operator=(const CSqliteFile&) = delete;

  /// The file's path (UTF-8 and GBK alike, since the temporary folder's name is ASCII unless `name` is not).
  const std::string& Path() const { return m_path; }
  const std::string& Folder() const { return m_folder; }

  /// Runs GBK SQL text (several statements allowed); fails the test on an error.
  void Exec(const char* gbkSql) const {
    sqlite3* db = Open();
    char* message = nullptr;
    const std::string sql = platform::GbkToUtf8(gbkSql);
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      ADD_FAILURE() << "sqlite: " << (message ? message : "?") << " in " << sql;
      sqlite3_free(message);
    }
    sqlite3_close(db);
  }

  /// Rows of a query, each row's fields as GBK texts ("NULL" for NULL), fields joined by '|'.
  std::vector<CString> Rows(const char* gbkSql) const {
    std::vector<CString> rows;
    sqlite3* db = Open();
    sqlite3_stmt* st = nullptr;
    const std::string sql = platform::GbkToUtf8(gbkSql);
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "sqlite: " << sqlite3_errmsg(db) << " in " << sql;
    } else {
      while (sqlite3_step(st) == SQLITE_ROW) {
        CString row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
          if (c > 0) row += "|";
          const unsigned char* text = sqlite3_column_text(st, c);
          row += text == nullptr ? CString("NULL") : platform::Utf8ToGbk(reinterpret_cast<const char*>(text));
        }
        rows.push_back(row);
      }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
  }

 private:
  sqlite3* Open() const {
    sqlite3* db = nullptr;
    if (sqlite3_open(m_path.c_str(), &db) != SQLITE_OK) ADD_FAILURE() << "cannot open " << m_path;
    return db;
  }

  std::string m_folder;
  std::string m_path;
};

/// Another program that takes a file's exclusive lock the moment this process opens its next SQLite
/// connection (any connection, the driver's included), and holds it until Release or destruction: the lock
/// falls between a write's commit and the read-back that opens a connection of its own.
class CLockAtNextOpen {
 public:
  explicit CLockAtNextOpen(const std::string& path) {
    if (sqlite3_open(path.c_str(), &s_other) != SQLITE_OK) ADD_FAILURE() << "cannot open " << path;
    sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(&Take));
  }
  ~CLockAtNextOpen() {
    Release();
    sqlite3_close(s_other);
    s_other = nullptr;
  }
  CLockAtNextOpen(const CLockAtNextOpen&) = delete;
  CLockAtNextOpen& operator=(const CLockAtNextOpen&) = delete;

  /// Whether the lock was taken.
  bool Taken() const { return s_taken; }
  /// Lets go of the lock and takes no other.
  void Release() {
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)(void)>(&Take));
    if (s_taken) sqlite3_exec(s_other, "ROLLBACK", nullptr, nullptr, nullptr);
    s_taken = false;
  }

 private:
  static int Take(sqlite3*, char**, const sqlite3_api_routines*) {
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)(void)>(&Take));
    s_taken = sqlite3_exec(s_other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    return SQLITE_OK;
  }

  static inline sqlite3* s_other = nullptr;
  static inline bool s_taken = false;
};
