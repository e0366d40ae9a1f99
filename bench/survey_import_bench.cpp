// The survey import of the example project multiplied to 420 and 2,100 boreholes, on the SQL path and on the
// client-side path that Access files take (forced over the same SQLite file). Each iteration opens the file,
// imports the whole project and closes it, as the program does. The two paths must give the same project
// (compared as the container's records); the client-side path should stay within 2x of the SQL path and grow
// linearly with the boreholes.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/recording_reporter.h"
#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/survey_catalog.h"
#include "boreframe/data/survey_import.h"
#include "platform/core/ui_provider.h"
#include "storekit/ado_database.h"
#include "storekit/ado_recordset.h"

#ifndef EXAMPLE_SURVEY_SQL
#error "EXAMPLE_SURVEY_SQL names the example project's SQL text"
#endif

namespace {

constexpr int kExampleBoreholes = 42;
const int kCopies[] = {10, 50};  // 420 and 2,100 boreholes

bool Exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  std::fprintf(stderr, "sqlite: %s\n", message ? message : "?");
  sqlite3_free(message);
  return false;
}

std::vector<std::string> Columns(sqlite3* db, const std::string& table) {
  std::vector<std::string> out;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, ("PRAGMA table_info(" + table + ")").c_str(), -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  sqlite3_finalize(st);
  return out;
}

// The example project with `copies` copies of every borehole (names suffixed, moved 1 km east per copy) and
// of every row that belongs to a borehole.
std::string MakeProject(int copies) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("survey_bench_" + std::to_string(copies) + ".sqlite")).string();
  std::filesystem::remove(path);
  std::ifstream in(EXAMPLE_SURVEY_SQL);
  std::stringstream text;
  text << in.rdbuf();
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  bool ok = Exec(db, text.str());
  ok = ok && Exec(db, "BEGIN");
  for (const char* table : {"z_ZuanKong", "z_g_ShuiWei", "z_g_TuCeng", "z_c_QuYang", "t_YanShi", "z_y_YeHua"}) {
    const std::vector<std::string> columns = Columns(db, table);
    ok = ok && Exec(db, std::string("CREATE TEMP TABLE original AS SELECT * FROM ") + table);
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
      ok = Exec(db, std::string("INSERT INTO ") + table + " SELECT " + select + " FROM original");
    }
    ok = ok && Exec(db, "DROP TABLE original");
  }
  ok = ok && Exec(db, "COMMIT");
  sqlite3_close(db);
  if (!ok) std::abort();
  return path;
}

std::map<int, std::string> g_files;  // by copies
std::map<std::string, std::string> g_records;  // by "path/copies": the imported project as records

std::string Records(CKvGeoInfoBase& c) {
  FILE* f = std::tmpfile();
  c.Save_Data(f);
  std::string text(static_cast<size_t>(std::ftell(f)), '\0');
  std::rewind(f);
  const size_t read = std::fread(text.data(), 1, text.size(), f);
  text.resize(read);
  std::fclose(f);
  return text;
}

// One import as the program runs it: open, read the project number, import, close.
bool Import(const std::string& file, bool clientSide, CKvGeoInfoBase& c) {
  CADODatabase db;
  if (!boreframe::OpenSurveyFile(db, file.c_str(), 0, "")) return false;
  db.ForceLimitedDriver(clientSide ? TRUE : FALSE);
  CADORecordset rs(&db);
  if (!rs.Open(CADOQuery("x_GongCheng"))) return false;
  int project = 0;
  rs.GetFieldValue("GCSY", project);
  rs.Close();
  return LoadDiKanFromSurveydesk(db, project, c.m_vecDiCeng, c.m_vecZuanKong, c.m_vecQuYang, c.m_cOutline, nullptr, 1,
                                 0.0, 0) == 1;
}

void BM_Import(benchmark::State& state, bool clientSide) {
  const int copies = static_cast<int>(state.range(0));
  const std::string& file = g_files[copies];
  std::string records;
  for (auto _ : state) {
    CKvGeoInfoBase c;
    if (!Import(file, clientSide, c)) {
      state.SkipWithError("import failed");
      return;
    }
    if (static_cast<int>(c.m_vecZuanKong.size()) != kExampleBoreholes * copies) {
      state.SkipWithError("wrong borehole count");
      return;
    }
    state.PauseTiming();
    if (records.empty()) records = Records(c);
    state.ResumeTiming();
  }
  g_records[std::string(clientSide ? "client" : "sql") + "/" + std::to_string(copies)] = records;
  state.counters["boreholes"] = kExampleBoreholes * copies;
}

}  // namespace

int main(int argc, char** argv) {
  platform::CScriptedUi ui;  // an import that has something to report must not wait for a person
  platform::SetUiProvider(&ui);
  for (int copies : kCopies) {
    g_files[copies] = MakeProject(copies);
    benchmark::RegisterBenchmark("SqlPath", BM_Import, false)
        ->Arg(copies)
        ->Repetitions(5)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ClientSidePath", BM_Import, true)
        ->Arg(copies)
        ->Repetitions(5)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nSurvey import of the example project multiplied, ms (ratio: client-side / SQL):\n");
  std::printf("  %-10s %10s %14s %7s %s\n", "boreholes", "SQL", "client-side", "ratio", "same project");
  int status = 0;
  double firstClient = 0.0;
  for (int copies : kCopies) {
    const std::string arg = "/" + std::to_string(copies);
    const auto sql = reporter.m_ms.find("SqlPath" + arg), client = reporter.m_ms.find("ClientSidePath" + arg);
    if (sql == reporter.m_ms.end() || client == reporter.m_ms.end()) continue;
    const std::string& a = g_records["sql" + arg];
    const std::string& b = g_records["client" + arg];
    const bool same = !a.empty() && a == b;
    if (!same) status = 1;
    std::printf("  %-10d %10.1f %14.1f %7.2f %s\n", kExampleBoreholes * copies, sql->second, client->second,
                client->second / sql->second, same ? "yes" : "NO");
    if (firstClient == 0.0)
      firstClient = client->second;
    else
      std::printf("  client-side growth for %dx the boreholes: %.2fx\n", kCopies[1] / kCopies[0],
                  client->second / firstClient);
  }
  for (const auto& f : g_files) std::filesystem::remove(f.second);
  benchmark::Shutdown();
  platform::SetUiProvider(nullptr);
  return status;
}
