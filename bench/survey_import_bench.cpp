// The survey import of the example project multiplied to 420, 2,100 and 4,200 boreholes, on the SQL path and
// on the client-side path that Access files take (forced over the same SQLite file), against plain sqlite3
// reading the same project with one SELECT per table, each table once: every column the import reads,
// filtered on the project, each value taken as the type it is stored with and kept in memory. Each run opens the file, reads the whole project and closes the file, as the
// program does. The three take turns within each round (the order rotating from round to round) and the
// medians over the rounds are reported, with the ratios to sqlite3 and the cost per borehole at each size
// (equal costs per borehole mean the import grows linearly). The two paths must give the same project
// (compared as the container's records), and the import's boreholes, strata and samples must match the rows
// sqlite3 read.
//
// A last table runs each call alone in a new process of this program at every size (the three taking
// turns, kFreshRuns of each): a first import pays for every memory page it touches, which the rounds in one
// process share out. The child times the same call (opening the file, reading the project, closing the file
// and freeing what was read), counts the page faults the call took (getrusage) and reads its peak resident
// size; then, outside the timing, it checks the result the way the rounds do (the import against sqlite3's
// rows and against the other path's records; sqlite3's rows against the import) and fails otherwise. The
// table gives the medians.
//
// Usage: survey_import_bench [rounds] (default 9).

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/survey_catalog.h"
#include "boreframe/data/survey_import.h"
#include "platform/core/ui_provider.h"
#include "storekit/ado_database.h"
#include "storekit/ado_recordset.h"
#include "bench_stats.h"
#include "self_child.h"
#include "survey_projects.h"

#ifndef EXAMPLE_SURVEY_SQL
#error "EXAMPLE_SURVEY_SQL names the example project's SQL text"
#endif

namespace {

constexpr int kExampleBoreholes = 42;
const int kCopies[] = {10, 50, 100};  // 420, 2,100 and 4,200 boreholes
constexpr double kGoalRatio = 5.0;  // each path within 5x of sqlite3

std::string MakeProject(int copies) { return bench::MakeSurveyProject(EXAMPLE_SURVEY_SQL, copies); }
std::string ProjectPath(int copies) { return bench::SurveyProjectPath(copies); }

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

using Clock = std::chrono::steady_clock;

// Time and first-touched pages of a call, with pauses for the checks' work inside it.
class Meter {
 public:
  Meter() : start_(Clock::now()), faults0_(bench::MinorFaults()) {}
  void Pause() {
    ms_ += std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    faults_ += bench::MinorFaults() - faults0_;
  }
  void Resume() {
    faults0_ = bench::MinorFaults();
    start_ = Clock::now();
  }
  double ms() const { return ms_; }
  long faults() const { return faults_; }

 private:
  Clock::time_point start_;
  long faults0_;
  double ms_ = 0.0;
  long faults_ = 0;
};

// What one import gave, for the checks, and what it cost (the copy of the records for the checks left out).
struct Imported {
  bool ok = false;
  size_t boreholes = 0, strata = 0, samples = 0, layers = 0;
  std::string records;
  double ms = 0.0;
  long faults = 0;
};

// One import as the program runs it: open, read the project number, import, close; the project is freed
// before it returns.
Imported Import(const std::string& file, bool clientSide, bool keepRecords) {
  Imported result;
  Meter meter;
  {
    CADODatabase db;
    if (!boreframe::OpenSurveyFile(db, file.c_str(), 0, "")) return result;
    db.ForceLimitedDriver(clientSide ? TRUE : FALSE);
    CADORecordset rs(&db);
    if (!rs.Open(CADOQuery("x_GongCheng"))) return result;
    int project = 0;
    rs.GetFieldValue("GCSY", project);
    rs.Close();
    CKvGeoInfoBase c;
    result.ok = LoadDiKanFromSurveydesk(db, project, c.m_vecDiCeng, c.m_vecZuanKong, c.m_vecQuYang, c.m_cOutline,
                                        nullptr, 1, 0.0, 0) == 1;
    result.boreholes = c.m_vecZuanKong.size();
    result.strata = c.m_vecDiCeng.size();
    result.samples = c.m_vecQuYang.size();
    for (const CKvGeoZuanKong* zk : c.m_vecZuanKong) result.layers += zk->m_vecDC.size();
    if (keepRecords) {
      meter.Pause();
      result.records = Records(c);
      meter.Resume();
    }
  }
  meter.Pause();
  result.ms = meter.ms();
  result.faults = meter.faults();
  return result;
}

// The peer: plain sqlite3, one SELECT per table of the project with every column the import reads, each
// table read once, each value taken as the type it is stored with and kept: integers and reals as numbers,
// texts appended to one buffer of the table (offset and length kept), NULL as its own type. A table's cells
// lie row by row in one array, so that keeping a value costs what storing it must.
struct Cell {
  int type = SQLITE_NULL;   ///< SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT (blobs are kept as texts) or SQLITE_NULL
  sqlite3_int64 integer = 0;
  double real = 0.0;
  size_t textAt = 0, textBytes = 0;  ///< the text's place in the table's buffer
};
struct Table {
  size_t columns = 0;
  std::vector<Cell> cells;  ///< row after row
  std::string texts;        ///< every text of the table, one after the other
  size_t size() const { return columns == 0 ? 0 : cells.size() / columns; }
};

struct PeerRead {
  bool ok = false;
  std::vector<Table> tables;
};

// One statement's rows.
bool ReadTable(sqlite3* db, const char* sql, long project, Table& rows) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
  sqlite3_bind_int64(st, 1, project);
  const int columns = sqlite3_column_count(st);
  rows.columns = static_cast<size_t>(columns);
  int r = 0;
  while ((r = sqlite3_step(st)) == SQLITE_ROW) {
    for (int c = 0; c < columns; ++c) {
      Cell cell;
      cell.type = sqlite3_column_type(st, c);
      switch (cell.type) {
        case SQLITE_INTEGER:
          cell.integer = sqlite3_column_int64(st, c);
          break;
        case SQLITE_FLOAT:
          cell.real = sqlite3_column_double(st, c);
          break;
        case SQLITE_NULL:
          break;
        default: {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
          cell.type = SQLITE_TEXT;
          cell.textAt = rows.texts.size();
          cell.textBytes = static_cast<size_t>(sqlite3_column_bytes(st, c));
          rows.texts.append(text, cell.textBytes);
        }
      }
      rows.cells.push_back(cell);
    }
  }
  sqlite3_finalize(st);
  return r == SQLITE_DONE;
}

PeerRead ReadWithSqlite(const std::string& file) {
  PeerRead result;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return result;
  }
  long project = 0;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT GCSY FROM x_GongCheng", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    project = static_cast<long>(sqlite3_column_int64(st, 0));
  sqlite3_finalize(st);
  const char* const statements[] = {
      "SELECT GCYX FROM x_GongCheng WHERE GCSY = ?",
      "SELECT ZCBH, YCBH, CYCBH, DCCY, DCND, DCYX, DCCZL FROM x_DiCeng WHERE GCSY = ?",
      "SELECT ZCBH, YCBH, CYCBH, CSLX, CSV FROM x_SheJi WHERE GCSY = ?",
      "SELECT ZKBH, ZKLX, ZKX, ZKY, ZKBG, ZKSD FROM z_ZuanKong WHERE GCSY = ?",
      "SELECT ZKBH, SWSD FROM z_g_ShuiWei WHERE GCSY = ?",
      "SELECT ZKBH, TCCDSD, TCZCBH, TCYCBH, TCCYCBH, TCYSQX, TCYSQJ, TCXH FROM z_g_TuCeng WHERE GCSY = ?",
      "SELECT ZKBH, QYSD, QYHD, QYZLMD, QYHSL FROM z_c_QuYang WHERE GCSY = ?",
      "SELECT ZKBH, ZKYHDJ, ZKYHZS FROM z_y_YeHua WHERE GCSY = ?",
  };
  result.ok = true;
  result.tables.reserve(sizeof statements / sizeof statements[0]);
  for (const char* sql : statements) {
    result.tables.emplace_back();
    result.ok = result.ok && ReadTable(db, sql, project, result.tables.back());
  }
  sqlite3_close(db);
  return result;
}
// Positions of the peer's tables.
enum { kPeerStrata = 1, kPeerBoreholes = 3, kPeerLayers = 5, kPeerSamples = 6 };

// The rows of the peer's tables the import is checked against.
struct PeerCounts {
  bool ok = false;
  size_t boreholes = 0, strata = 0, layers = 0, samples = 0;
};
PeerCounts CountsOf(const PeerRead& peer) {
  return peer.ok ? PeerCounts{true, peer.tables[kPeerBoreholes].size(), peer.tables[kPeerStrata].size(),
                              peer.tables[kPeerLayers].size(), peer.tables[kPeerSamples].size()}
                 : PeerCounts{};
}

// Whether the import read what sqlite3 read: every borehole and stratum, two samples per sample row, and
// layers from the layer rows (no more layers than rows, as merged ones count once).
bool CountsMatch(const Imported& ours, const PeerCounts& peer, int boreholes) {
  return peer.ok && ours.ok && ours.boreholes == peer.boreholes && static_cast<int>(peer.boreholes) == boreholes &&
         ours.strata == peer.strata && ours.samples == 2 * peer.samples && ours.layers <= peer.layers &&
         ours.layers > 0;
}

double TimeMs(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// ---- Fresh processes ----

constexpr int kFreshRuns = 5;
const char* const kFreshKinds[3] = {"sql", "client", "sqlite3"};

// The child: one call of `kind` on the project file of `boreholes` boreholes, then the checks; prints "fresh
// ms faults peak-kB" (the peak read before the checks run). \return 0, or 1 when the call failed or its
// result differs.
int Child(const std::string& kind, const std::string& file, int boreholes) {
  double ms = 0.0;
  long faults = 0, peakKb = 0;
  bool good = false;
  if (kind == "sqlite3") {
    PeerCounts counts;
    Meter meter;
    {
      const PeerRead peer = ReadWithSqlite(file);
      counts = CountsOf(peer);
    }
    meter.Pause();
    ms = meter.ms();
    faults = meter.faults();
    peakKb = bench::PeakResidentKb();
    good = CountsMatch(Import(file, false, false), counts, boreholes);
  } else if (kind == "sql" || kind == "client") {
    const bool clientSide = kind == "client";
    const Imported ours = Import(file, clientSide, true);
    ms = ours.ms;
    faults = ours.faults;
    peakKb = bench::PeakResidentKb();
    good = CountsMatch(ours, CountsOf(ReadWithSqlite(file)), boreholes) &&
           ours.records == Import(file, !clientSide, true).records;
  }
  if (!good) {
    std::fprintf(stderr, "%s at %d boreholes: the result differs from the peer's\n", kind.c_str(), boreholes);
    return 1;
  }
  std::printf("fresh %.17g %ld %ld\n", ms, faults, peakKb);
  return 0;
}

// One call in a new process of this program. \return false when the child failed.
bool RunFresh(const std::string& self, const char* kind, const std::string& file, int boreholes, double& ms,
              long& faults, long& peakKb) {
  std::string out;
  if (!bench::RunSelfChild(self, {kind, file, std::to_string(boreholes)}, out)) return false;
  const size_t at = out.find("fresh ");
  return at != std::string::npos && std::sscanf(out.c_str() + at, "fresh %lf %ld %ld", &ms, &faults, &peakKb) == 3;
}

}  // namespace

int main(int argc, char** argv) {
  platform::CScriptedUi ui;  // an import that has something to report must not wait for a person
  platform::SetUiProvider(&ui);
  if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
    const int status = Child(argv[2], argv[3], std::atoi(argv[4]));
    platform::SetUiProvider(nullptr);
    return status;
  }
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  int status = 0;
  struct Figures {
    int boreholes;
    double sql, client, peer;
  };
  std::vector<Figures> figures;
  for (const int copies : kCopies) {
    const std::string file = MakeProject(copies);
    const int boreholes = kExampleBoreholes * copies;

    // The checks, once, outside the timing.
    const Imported viaSql = Import(file, false, true), viaClient = Import(file, true, true);
    const PeerCounts peer = CountsOf(ReadWithSqlite(file));
    const bool same = viaSql.ok && viaClient.ok && viaSql.records == viaClient.records;
    const size_t peerBoreholes = peer.boreholes, peerStrata = peer.strata, peerSamples = peer.samples,
                 peerLayers = peer.layers;
    const bool counts = CountsMatch(viaSql, peer, boreholes);
    std::printf("%d boreholes: sqlite3 read %zu boreholes, %zu strata, %zu layer rows, %zu sample rows; the import "
                "gave %zu boreholes, %zu strata, %zu layers, %zu samples (two per row): %s; paths give the same "
                "project: %s\n",
                boreholes, peerBoreholes, peerStrata, peerLayers, peerSamples, viaSql.boreholes, viaSql.strata,
                viaSql.layers, viaSql.samples, counts ? "match" : "MISMATCH", same ? "yes" : "NO");
    if (!same || !counts) status = 1;

    std::vector<double> sqlMs, clientMs, peerMs;
    const std::function<void()> runs[] = {[&] { sqlMs.push_back(TimeMs([&] { Import(file, false, false); })); },
                                          [&] { clientMs.push_back(TimeMs([&] { Import(file, true, false); })); },
                                          [&] { peerMs.push_back(TimeMs([&] { ReadWithSqlite(file); })); }};
    for (int r = 0; r < rounds; ++r)
      for (int k = 0; k < 3; ++k) runs[(r + k) % 3]();
    figures.push_back({boreholes, bench::Median(sqlMs), bench::Median(clientMs), bench::Median(peerMs)});
  }

  std::printf("\nSurvey import of the example project multiplied: medians of %d rounds, ms (ratio: ours / sqlite3; "
              "per borehole in microseconds)\n",
              rounds);
  std::printf("  %-9s %9s %9s %9s %7s %7s %10s %10s\n", "boreholes", "sqlite3", "SQL", "client", "SQL x", "client x",
              "SQL/hole", "client/hole");
  for (const Figures& f : figures)
    std::printf("  %-9d %9.1f %9.1f %9.1f %7.2f %7.2f %10.1f %10.1f\n", f.boreholes, f.peer, f.sql, f.client,
                f.sql / f.peer, f.client / f.peer, 1e3 * f.sql / f.boreholes, 1e3 * f.client / f.boreholes);
  for (size_t i = 1; i < figures.size(); ++i) {
    const Figures &a = figures[0], &b = figures[i];
    const double scale = static_cast<double>(a.boreholes) / b.boreholes;
    std::printf("  growth of the cost per borehole from %d to %d boreholes: SQL %.2fx, client-side %.2fx, "
                "sqlite3 %.2fx\n",
                a.boreholes, b.boreholes, b.sql * scale / a.sql, b.client * scale / a.client, b.peer * scale / a.peer);
  }
  for (const Figures& f : figures)
    std::printf("  goal (each path within %.0fx of sqlite3) at %d boreholes: SQL %s, client-side %s\n", kGoalRatio,
                f.boreholes, f.sql / f.peer <= kGoalRatio ? "met" : "NOT met",
                f.client / f.peer <= kGoalRatio ? "met" : "NOT met");

  // Every project once more, each call alone in a fresh process.
  const std::string self = bench::SelfPath();
  std::printf("\nEach call alone in a fresh process (medians of %d runs each, taking turns; ratio: ours / sqlite3)\n",
              kFreshRuns);
  std::printf("  %-9s %-8s %9s %7s %12s %9s\n", "boreholes", "call", "ms", "ratio", "page faults", "peak MB");
  for (const int copies : kCopies) {
    const int boreholes = kExampleBoreholes * copies;
    const std::string file = ProjectPath(copies);
    std::vector<double> ms[3], faults[3], peakMB[3];
    bool ran = true;
    for (int r = 0; r < kFreshRuns && ran; ++r)
      for (int k = 0; k < 3 && ran; ++k) {
        const int kind = (r + k) % 3;  // who goes first rotates from run to run
        double callMs = 0.0;
        long callFaults = 0, peakKb = 0;
        ran = RunFresh(self, kFreshKinds[kind], file, boreholes, callMs, callFaults, peakKb);
        ms[kind].push_back(callMs);
        faults[kind].push_back(static_cast<double>(callFaults));
        peakMB[kind].push_back(static_cast<double>(peakKb) / 1024.0);
      }
    std::filesystem::remove(file);
    if (!ran) {
      std::printf("  %-9d a fresh run FAILED (see its message above)\n", boreholes);
      status = 1;
      continue;
    }
    const double peer = bench::Median(ms[2]);
    for (int kind = 0; kind < 3; ++kind)
      std::printf("  %-9d %-8s %9.1f %7.2f %12.0f %9.1f\n", boreholes, kFreshKinds[kind], bench::Median(ms[kind]),
                  bench::Median(ms[kind]) / peer, bench::Median(faults[kind]), bench::Median(peakMB[kind]));
    std::printf("  %-9d goal (each path within %.0fx of sqlite3, fresh process): SQL %s, client-side %s\n", boreholes,
                kGoalRatio, bench::Median(ms[0]) / peer <= kGoalRatio ? "met" : "NOT met",
                bench::Median(ms[1]) / peer <= kGoalRatio ? "met" : "NOT met");
  }
  platform::SetUiProvider(nullptr);
  return status;
}
