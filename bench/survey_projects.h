#pragma once
// Survey databases for the import benchmarks: the example project with every borehole copied, written as a
// SQLite file in the temporary folder.

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

inline bool SqliteExec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  std::fprintf(stderr, "sqlite: %s\n", message ? message : "?");
  sqlite3_free(message);
  return false;
}

inline std::vector<std::string> SqliteColumns(sqlite3* db, const std::string& table) {
  std::vector<std::string> out;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, ("PRAGMA table_info(" + table + ")").c_str(), -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  sqlite3_finalize(st);
  return out;
}

/// Where the project of `copies` copies is written.
inline std::string SurveyProjectPath(int copies) {
  return (std::filesystem::temp_directory_path() / ("survey_bench_" + std::to_string(copies) + ".sqlite")).string();
}

/// The example project (the SQL text at `exampleSql`) with `copies` copies of every borehole (names
/// suffixed, moved 1 km east per copy) and of every row that belongs to a borehole. \return the file's path
inline std::string MakeSurveyProject(const char* exampleSql, int copies) {
  const std::string path = SurveyProjectPath(copies);
  std::filesystem::remove(path);
  std::ifstream in(exampleSql);
  std::stringstream text;
  text << in.rdbuf();
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  bool ok = SqliteExec(db, text.str());
  ok = ok && SqliteExec(db, "BEGIN");
  for (const char* table : {"z_ZuanKong", "z_g_ShuiWei", "z_g_TuCeng", "z_c_QuYang", "t_YanShi", "z_y_YeHua"}) {
    const std::vector<std::string> columns = SqliteColumns(db, table);
    ok = ok && SqliteExec(db, std::string("CREATE TEMP TABLE original AS SELECT * FROM ") + table);
    for (int k = 1; k < copies && ok; ++k) {
      std::string select;
      for (const std::string& c : columns) {
        if (!select.empty()) select += ", ";
        if (c == "ZKBH")
          select += "ZKBH || '-" + std::to_string(k) + "'";
        else if (c == "ZKX")
          select += "ZKX + " + std::to_string(1000 * k);
        else
          select += c;
      }
      ok = SqliteExec(db, std::string("INSERT INTO ") + table + " SELECT " + select + " FROM original");
    }
    ok = ok && SqliteExec(db, "DROP TABLE original");
  }
  ok = ok && SqliteExec(db, "COMMIT");
  sqlite3_close(db);
  if (!ok) std::abort();
  return path;
}

}  // namespace bench
