// Grouped undo and redo in the component database against a plain std::unordered_map + std::list store
// doing the same sequence, as a user's commands make it: one command adds 1e6 components (one undo group),
// it is undone and redone; a second command deletes all of them (one group), it is undone and redone. The
// plain store keeps an insertion-ordered list, an id index to each list node and a vector of undo records
// with group numbers, and its undo and redo hand back the components moved and what was done to them, as
// the database's do. Both sides get components made the same way; making and destroying them is not
// timed, the commands that make the groups are (the same way for both).
//
// An untimed first round compares the two sides: the component orders and every undo and redo report.
// Then the two sides run in the same process, paired and alternating (who goes first changes every
// round), their component orders are compared again, and the median of each phase over the rounds and the
// ratio database / plain are printed. A difference fails the run.
//
// A last table runs each side alone in a new process of this program (the two taking turns, kFreshRuns of
// each): a first run pays for every memory page it touches, which the rounds in one process share out. The
// child makes the components (untimed), runs the sequence timed as the rounds time it, with the page faults
// of each phase counted (getrusage) and its peak resident size read; then, outside the timing, it runs the
// other side on components of its own and fails unless the component orders are the same. The table gives
// the medians.
//
// Usage: component_db_bench [rounds] [components]   (defaults 9 and 1000000)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/cad_database.h"
#include "bench_stats.h"
#include "self_child.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

/// n components, points and lines in turn, with ids of their types from sequence 1 on.
std::vector<CGouJian3D*> MakeComponents(int n) {
  std::vector<CGouJian3D*> all;
  all.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const bool point = i % 2 == 0;
    CGouJian3D* g = point ? static_cast<CGouJian3D*>(new CGjPoint3D) : new CGjLine3D;
    const DWORD seq = 1 + static_cast<DWORD>(i / 2);
    const DWORD type = point ? scenecore::kTypePoint : scenecore::kTypeLine;
    g->m_dwGouJianID = (type << kGouJianTypeShift) | seq;
    g->m_dwGouJianNO = seq;
    if (point) static_cast<CGjPoint3D*>(g)->m_Point = CDPoint(i, i % 1000, 0.0);
    all.push_back(g);
  }
  return all;
}

constexpr double kGoalRatio = 1.5;  // grouped undo and redo within 1.5x of the plain store

enum Phase { kAddGroup, kUndoAdd, kRedoAdd, kDeleteGroup, kUndoDelete, kRedoDelete, kPhaseCount };
const char* const kPhaseNames[kPhaseCount] = {"command: add all (1 group)", "undo the addition",
                                              "redo the addition",          "command: delete all (1 group)",
                                              "undo the deletion",          "redo the deletion"};

/// What one side gives back for the comparison: component order after the redone addition and after the
/// undone deletion, and the components reported by the four undo and redo steps with their operations.
/// Components are named by their ids: each side has objects of its own.
struct Outcome {
  std::vector<DWORD> orderAfterRedoAdd, orderAfterUndoDelete;
  std::vector<std::pair<DWORD, int>> reports[4];
  bool operator==(const Outcome& o) const {
    if (orderAfterRedoAdd != o.orderAfterRedoAdd || orderAfterUndoDelete != o.orderAfterUndoDelete) return false;
    for (int k = 0; k < 4; ++k)
      if (reports[k] != o.reports[k]) return false;
    return true;
  }
};

/// Time and page faults of each phase.
struct Times {
  double ms[kPhaseCount] = {};
  long faults[kPhaseCount] = {};
};

/// Times one phase: the clock and the fault count (read outside the clock) around it.
class PhaseMeter {
 public:
  explicit PhaseMeter(Times& t) : t_(t) {}
  void Start() {
    faults0_ = bench::MinorFaults();
    start_ = Clock::now();
  }
  void Stop(Phase phase) {
    const Clock::time_point end = Clock::now();
    t_.faults[phase] = bench::MinorFaults() - faults0_;
    t_.ms[phase] = Ms(start_, end);
  }

 private:
  Times& t_;
  Clock::time_point start_;
  long faults0_ = 0;
};

// ---- The database ----------------------------------------------------------------------------------------

std::vector<DWORD> OrderOf(CKvCADDataBase& db) {
  std::vector<DWORD> out;
  CObject3DUndoContain& c = *db.GetContain();
  for (POSITION pos = c.GetHeadPosition(); pos != nullptr;) out.push_back(c.GetNext(pos)->m_dwGouJianID);
  return out;
}

/// Records what the database's undo and redo report to its hooks.
class RecordingDataBase : public CKvCADDataBase {
 public:
  std::vector<std::pair<CGouJian3D*, int>>* m_pReport = nullptr;
  void MergeViewPortObjects(CGouJian3DList& list, COperTypeArray& opers) override {
    if (m_pReport == nullptr) return;
    int i = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr; ++i) m_pReport->emplace_back(list.GetNext(pos), opers[i]);
  }
};

/// With `record` the undo reports are copied out by the hook (in the timed rounds they are not: walking them
/// is the caller's work, not the database's).
Times RunDataBase(const std::vector<CGouJian3D*>& all, Outcome& out, bool record) {
  Times t;
  RecordingDataBase* db = new RecordingDataBase;
  db->UndoInit();
  std::vector<std::pair<CGouJian3D*, int>> report;
  if (record) db->m_pReport = &report;
  PhaseMeter meter(t);
  meter.Start();
  db->Start();
  for (CGouJian3D* g : all) db->AddGouJian(g);
  meter.Stop(kAddGroup);

  const auto step = [&](Phase phase, bool undo, int k) {
    report.clear();
    meter.Start();
    if (undo) db->Undo(nullptr); else db->Redo(nullptr);
    meter.Stop(phase);
    for (const auto& e : report) out.reports[k].emplace_back(e.first->m_dwGouJianID, e.second);
  };
  step(kUndoAdd, true, 0);
  step(kRedoAdd, false, 1);
  out.orderAfterRedoAdd = OrderOf(*db);

  meter.Start();
  db->Start();
  for (CGouJian3D* g : all) db->DeleteGouJian(g);
  meter.Stop(kDeleteGroup);
  step(kUndoDelete, true, 2);
  out.orderAfterUndoDelete = OrderOf(*db);
  step(kRedoDelete, false, 3);
  delete db;  // the deletion records own the components now and delete them
  return t;
}

// ---- The plain store -------------------------------------------------------------------------------------

class PlainStore {
 public:
  struct Record {
    int group;
    bool added;
    CGouJian3D* g;
  };
  using Report = std::vector<std::pair<CGouJian3D*, int>>;

  void Start() { ++group_; }
  void Add(CGouJian3D* g) {
    redo_.clear();
    Link(g);
    records_.push_back(Record{group_, true, g});
  }
  void Delete(CGouJian3D* g) {
    redo_.clear();
    Unlink(g);
    records_.push_back(Record{group_, false, g});
  }
  /// Undoes the newest group, newest record first, reporting each component with the operation applied.
  void UndoGroup(Report& report) {
    if (records_.empty()) return;
    const int g = records_.back().group;
    while (!records_.empty() && records_.back().group == g) {
      const Record r = records_.back();
      records_.pop_back();
      if (r.added) Unlink(r.g); else Link(r.g);
      report.emplace_back(r.g, r.added ? OPER_DEL : OPER_ADD);
      redo_.push_back(r);
    }
  }
  /// Redoes the oldest undone group, oldest record first.
  void RedoGroup(Report& report) {
    if (redo_.empty()) return;
    const int g = redo_.back().group;
    while (!redo_.empty() && redo_.back().group == g) {
      const Record r = redo_.back();
      redo_.pop_back();
      if (r.added) Link(r.g); else Unlink(r.g);
      report.emplace_back(r.g, r.added ? OPER_ADD : OPER_DEL);
      records_.push_back(r);
    }
  }
  std::vector<DWORD> Order() const {
    std::vector<DWORD> out;
    for (const CGouJian3D* g : order_) out.push_back(g->m_dwGouJianID);
    return out;
  }

 private:
  struct Slot {
    CGouJian3D* g;
    std::list<CGouJian3D*>::iterator at;
  };
  void Link(CGouJian3D* g) { index_.emplace(g->m_dwGouJianID, Slot{g, order_.insert(order_.end(), g)}); }
  void Unlink(CGouJian3D* g) {
    auto it = index_.find(g->m_dwGouJianID);
    order_.erase(it->second.at);
    index_.erase(it);
  }

  std::list<CGouJian3D*> order_;
  std::unordered_map<DWORD, Slot> index_;
  std::vector<Record> records_;
  std::vector<Record> redo_;
  int group_ = 0;
};

Times RunPlain(const std::vector<CGouJian3D*>& all, Outcome& out) {
  Times t;
  PlainStore* store = new PlainStore;
  PhaseMeter meter(t);
  meter.Start();
  store->Start();
  for (CGouJian3D* g : all) store->Add(g);
  meter.Stop(kAddGroup);

  const auto step = [&](Phase phase, bool undo, int k) {
    PlainStore::Report report;
    meter.Start();
    if (undo) store->UndoGroup(report); else store->RedoGroup(report);
    meter.Stop(phase);
    for (const auto& e : report) out.reports[k].emplace_back(e.first->m_dwGouJianID, e.second);
  };
  step(kUndoAdd, true, 0);
  step(kRedoAdd, false, 1);
  out.orderAfterRedoAdd = store->Order();

  meter.Start();
  store->Start();
  for (CGouJian3D* g : all) store->Delete(g);
  meter.Stop(kDeleteGroup);
  step(kUndoDelete, true, 2);
  out.orderAfterUndoDelete = store->Order();
  step(kRedoDelete, false, 3);
  delete store;
  for (CGouJian3D* g : all) delete g;
  return t;
}

// ---- Fresh processes ----

constexpr int kFreshRuns = 5;
const char* const kSides[2] = {"database", "plain"};

/// The child: the sequence of `side` on n components, then the other side's for the check; prints "fresh",
/// the time and the page faults of each phase, and the peak resident size in kB (read before the check).
/// \return 0, or 1 when the two sides' component orders differ.
int Child(const std::string& side, int n) {
  const bool database = side == kSides[0];
  if (!database && side != kSides[1]) return 1;
  Outcome out, peerOut;
  const Times t = database ? RunDataBase(MakeComponents(n), out, false) : RunPlain(MakeComponents(n), out);
  const long peakKb = bench::PeakResidentKb();
  if (database)
    RunPlain(MakeComponents(n), peerOut);
  else
    RunDataBase(MakeComponents(n), peerOut, false);
  if (out.orderAfterRedoAdd.size() != static_cast<size_t>(n) || out.orderAfterRedoAdd != peerOut.orderAfterRedoAdd ||
      out.orderAfterUndoDelete != peerOut.orderAfterUndoDelete) {
    std::fprintf(stderr, "%s, %d components: the component orders differ from the other side's\n", side.c_str(), n);
    return 1;
  }
  std::printf("fresh");
  for (int p = 0; p < kPhaseCount; ++p) std::printf(" %.17g %ld", t.ms[p], t.faults[p]);
  std::printf(" %ld\n", peakKb);
  return 0;
}

/// One side's sequence in a new process of this program. \return false when the child failed.
bool RunFresh(const std::string& self, const char* side, int n, Times& t, long& peakKb) {
  std::string out;
  if (!bench::RunSelfChild(self, {side, std::to_string(n)}, out)) return false;
  size_t at = out.find("fresh");
  if (at == std::string::npos) return false;
  const char* text = out.c_str() + at + 5;
  for (int p = 0; p < kPhaseCount; ++p) {
    int used = 0;
    if (std::sscanf(text, " %lf %ld%n", &t.ms[p], &t.faults[p], &used) != 2) return false;
    text += used;
  }
  return std::sscanf(text, " %ld", &peakKb) == 1;
}

/// The fresh-process table. \return 1 when a child failed.
int FreshTable(int n) {
  const std::string self = bench::SelfPath();
  std::vector<double> ms[2][kPhaseCount], faults[2][kPhaseCount], undoRedoMs[2], undoRedoFaults[2], allMs[2],
      peakMB[2];
  for (int r = 0; r < kFreshRuns; ++r)
    for (int k = 0; k < 2; ++k) {
      const int side = (r + k) % 2;  // who goes first alternates
      Times t;
      long peakKb = 0;
      if (!RunFresh(self, kSides[side], n, t, peakKb)) {
        std::printf("\nfresh run of the %s FAILED (see its message above)\n", kSides[side]);
        return 1;
      }
      double ur = 0.0, urFaults = 0.0, all = 0.0;
      for (int p = 0; p < kPhaseCount; ++p) {
        ms[side][p].push_back(t.ms[p]);
        faults[side][p].push_back(static_cast<double>(t.faults[p]));
        all += t.ms[p];
        if (p != kAddGroup && p != kDeleteGroup) ur += t.ms[p], urFaults += static_cast<double>(t.faults[p]);
      }
      undoRedoMs[side].push_back(ur);
      undoRedoFaults[side].push_back(urFaults);
      allMs[side].push_back(all);
      peakMB[side].push_back(static_cast<double>(peakKb) / 1024.0);
    }
  std::printf("\nThe same, each side alone in a fresh process, %d components (medians of %d runs each, taking "
              "turns; ms and page faults):\n", n, kFreshRuns);
  std::printf("  %-32s %10s %10s %8s %12s %12s\n", "phase", "database", "plain", "ratio", "db faults",
              "plain faults");
  const auto row = [](const char* name, const std::vector<double>& a, const std::vector<double>& b,
                      const std::vector<double>& fa, const std::vector<double>& fb) {
    const double ma = bench::Median(a), mb = bench::Median(b);
    std::printf("  %-32s %10.1f %10.1f %8.2f %12.0f %12.0f\n", name, ma, mb, mb > 0.0 ? ma / mb : 0.0,
                bench::Median(fa), bench::Median(fb));
  };
  for (int p = 0; p < kPhaseCount; ++p) row(kPhaseNames[p], ms[0][p], ms[1][p], faults[0][p], faults[1][p]);
  row("undo and redo (4 steps)", undoRedoMs[0], undoRedoMs[1], undoRedoFaults[0], undoRedoFaults[1]);
  std::printf("  %-32s %10.1f %10.1f %8.2f\n", "whole sequence", bench::Median(allMs[0]), bench::Median(allMs[1]),
              bench::Median(allMs[0]) / bench::Median(allMs[1]));
  std::printf("  %-32s %10.1f %10.1f %8.2f\n", "peak resident MB (the child)", bench::Median(peakMB[0]),
              bench::Median(peakMB[1]), bench::Median(peakMB[0]) / bench::Median(peakMB[1]));
  const double ratio = bench::Median(undoRedoMs[0]) / bench::Median(undoRedoMs[1]);
  std::printf("  goal (undo and redo within %.1fx of the plain store, fresh process): %s\n", kGoalRatio,
              ratio <= kGoalRatio ? "met" : "NOT met");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return Child(argv[2], std::max(2, std::atoi(argv[3])));
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const int n = argc > 2 ? std::max(2, std::atoi(argv[2])) : 1000000;
  std::vector<double> dbMs[kPhaseCount], plainMs[kPhaseCount];
  std::vector<double> dbUndoRedo, plainUndoRedo, dbAll, plainAll;
  bool same = true;
  {
    // An untimed round that compares what the two sides did.
    Outcome dbOut, plainOut;
    RunDataBase(MakeComponents(n), dbOut, true);
    RunPlain(MakeComponents(n), plainOut);
    same = dbOut == plainOut && dbOut.orderAfterRedoAdd.size() == static_cast<size_t>(n) &&
           dbOut.reports[0].size() == static_cast<size_t>(n) && dbOut.reports[3].size() == static_cast<size_t>(n);
  }
  for (int r = 0; r < rounds; ++r) {
    Outcome dbOut, plainOut;
    Times dbT, plainT;
    for (int turn = 0; turn < 2; ++turn) {
      const bool dbTurn = (turn == 0) == (r % 2 == 0);
      const std::vector<CGouJian3D*> all = MakeComponents(n);
      if (dbTurn)
        dbT = RunDataBase(all, dbOut, false);
      else
        plainT = RunPlain(all, plainOut);
    }
    if (dbOut.orderAfterRedoAdd != plainOut.orderAfterRedoAdd ||
        dbOut.orderAfterUndoDelete != plainOut.orderAfterUndoDelete)
      same = false;
    double dbUR = 0, plainUR = 0, dbSum = 0, plainSum = 0;
    for (int p = 0; p < kPhaseCount; ++p) {
      dbMs[p].push_back(dbT.ms[p]);
      plainMs[p].push_back(plainT.ms[p]);
      dbSum += dbT.ms[p], plainSum += plainT.ms[p];
      if (p != kAddGroup && p != kDeleteGroup) dbUR += dbT.ms[p], plainUR += plainT.ms[p];
    }
    dbUndoRedo.push_back(dbUR), plainUndoRedo.push_back(plainUR);
    dbAll.push_back(dbSum), plainAll.push_back(plainSum);
    std::printf("round %d (%s first): undo+redo database %.1f ms, plain %.1f ms\n", r + 1,
                r % 2 == 0 ? "database" : "plain", dbUR, plainUR);
  }
  std::printf("\nGrouped undo/redo, component database vs std::unordered_map + std::list, %d components,\n"
              "medians of %d paired alternating rounds (ms):\n", n, rounds);
  std::printf("  %-32s %10s %10s %8s\n", "phase", "database", "plain", "ratio");
  const auto row = [](const char* name, const std::vector<double>& a, const std::vector<double>& b) {
    const double ma = bench::Median(a), mb = bench::Median(b);
    std::printf("  %-32s %10.1f %10.1f %8.2f\n", name, ma, mb, mb > 0.0 ? ma / mb : 0.0);
  };
  for (int p = 0; p < kPhaseCount; ++p) row(kPhaseNames[p], dbMs[p], plainMs[p]);
  row("undo and redo (4 steps)", dbUndoRedo, plainUndoRedo);
  row("whole sequence", dbAll, plainAll);
  std::printf("  results equal (orders and undo reports): %s\n", same ? "yes" : "NO");
  const int fresh = FreshTable(n);
  return same && fresh == 0 ? 0 : 1;
}
