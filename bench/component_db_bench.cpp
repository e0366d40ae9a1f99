// The component database against a plain std::unordered_map + std::list doing the same sequence: add 1e6
// components (each addition recorded for undo), find each by id, delete every component of one type, then
// add a group of 1e5 components, undo that group and redo it. Both sides hold the same component objects;
// making and destroying them is not timed. The median phase times over the repetitions and the ratio
// database / plain are printed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <unistd.h>

#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/cad_database.h"

namespace {

constexpr int kTotal = 1000000;
constexpr int kGroup = 100000;
constexpr BYTE kDeletedType = scenecore::kTypeLine;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

/// n components, points and lines in turn, with ids of their types from sequence `firstSeq` on.
std::vector<CGouJian3D*> MakeComponents(int n, DWORD firstSeq) {
  std::vector<CGouJian3D*> all;
  all.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const bool point = i % 2 == 0;
    CGouJian3D* g = point ? static_cast<CGouJian3D*>(new CGjPoint3D) : new CGjLine3D;
    const DWORD seq = firstSeq + static_cast<DWORD>(i / 2);
    const DWORD type = point ? scenecore::kTypePoint : scenecore::kTypeLine;
    g->m_dwGouJianID = (type << kGouJianTypeShift) | seq;
    g->m_dwGouJianNO = seq;
    if (point) static_cast<CGjPoint3D*>(g)->m_Point = CDPoint(i, i % 1000, 0.0);
    all.push_back(g);
  }
  return all;
}

struct Phases {
  double add = 0, find = 0, deleteType = 0, undoRedo = 0;
  double Total() const { return add + find + deleteType + undoRedo; }
};

void Report(benchmark::State& state, const Phases& sum) {
  const double n = static_cast<double>(state.iterations());
  state.counters["add_ms"] = sum.add / n * 1e3;
  state.counters["find_ms"] = sum.find / n * 1e3;
  state.counters["delete_type_ms"] = sum.deleteType / n * 1e3;
  state.counters["undo_redo_ms"] = sum.undoRedo / n * 1e3;
}

// ---- The database ----------------------------------------------------------------------------------------

void BM_DataBase(benchmark::State& state) {
  Phases sum;
  for (auto _ : state) {
    std::vector<CGouJian3D*> all = MakeComponents(kTotal, 1);
    std::vector<CGouJian3D*> group = MakeComponents(kGroup, kTotal / 2 + 1);
    CKvCADDataBase* db = new CKvCADDataBase;
    db->UndoInit();
    DWORD check = 0;

    const auto t0 = Clock::now();
    db->Start();
    for (CGouJian3D* g : all) db->AddGouJian(g);
    const auto t1 = Clock::now();
    for (CGouJian3D* g : all) check += db->FindGouJian(g->m_dwGouJianID)->m_dwGouJianNO;
    const auto t2 = Clock::now();
    db->Start();
    CGouJian3DArray& work = db->m_aryGouJian[kDeletedType];
    const CGouJian3DMap& map = db->m_mapGouJian[kDeletedType];
    work.SetSize(0);
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
      DWORD id;
      CGouJian3D* g;
      map.GetNextAssoc(pos, id, g);
      work.Add(g);
    }
    for (int i = 0; i < work.GetSize(); ++i) db->DeleteGouJian(work[i]);
    const auto t3 = Clock::now();
    db->Start();
    for (CGouJian3D* g : group) db->AddGouJian(g);
    db->Undo(nullptr);
    db->Redo(nullptr);
    const auto t4 = Clock::now();

    if (db->GetContain()->GetCount() != kTotal / 2 + kGroup) state.SkipWithError("wrong component count");
    benchmark::DoNotOptimize(check);
    sum.add += Seconds(t0, t1), sum.find += Seconds(t1, t2), sum.deleteType += Seconds(t2, t3);
    sum.undoRedo += Seconds(t3, t4);
    state.SetIterationTime(Seconds(t0, t4));
    delete db;  // deletes every component, those held by undo records included
  }
  Report(state, sum);
}

// ---- The plain containers --------------------------------------------------------------------------------

/// The same work with standard containers: an insertion-ordered list, an id index holding each list node,
/// and a vector of undo records with group numbers.
class PlainStore {
 public:
  struct Record {
    int group;
    bool added;
    CGouJian3D* g;
  };

  void Start() { ++group_; }
  void Add(CGouJian3D* g) {
    Link(g);
    Record r{group_, true, g};
    records_.push_back(r);
  }
  void Delete(CGouJian3D* g) {
    Unlink(g);
    records_.push_back(Record{group_, false, g});
  }
  CGouJian3D* Find(DWORD id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : it->second.g;
  }
  void UndoGroup() {
    const int g = records_.back().group;
    while (!records_.empty() && records_.back().group == g) {
      const Record r = records_.back();
      records_.pop_back();
      if (r.added) Unlink(r.g); else Link(r.g);
      redo_.push_back(r);
    }
  }
  void RedoGroup() {
    const int g = redo_.back().group;
    while (!redo_.empty() && redo_.back().group == g) {
      const Record r = redo_.back();
      redo_.pop_back();
      if (r.added) Link(r.g); else Unlink(r.g);
      records_.push_back(r);
    }
  }
  /// Every component of a type, in list order.
  std::vector<CGouJian3D*> OfType(BYTE type) const {
    std::vector<CGouJian3D*> out;
    for (CGouJian3D* g : order_)
      if (g->get_Gjlx() == type) out.push_back(g);
    return out;
  }
  size_t Count() const { return order_.size(); }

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

void BM_PlainContainers(benchmark::State& state) {
  Phases sum;
  for (auto _ : state) {
    std::vector<CGouJian3D*> all = MakeComponents(kTotal, 1);
    std::vector<CGouJian3D*> group = MakeComponents(kGroup, kTotal / 2 + 1);
    PlainStore* store = new PlainStore;
    DWORD check = 0;

    const auto t0 = Clock::now();
    store->Start();
    for (CGouJian3D* g : all) store->Add(g);
    const auto t1 = Clock::now();
    for (CGouJian3D* g : all) check += store->Find(g->m_dwGouJianID)->m_dwGouJianNO;
    const auto t2 = Clock::now();
    store->Start();
    for (CGouJian3D* g : store->OfType(kDeletedType)) store->Delete(g);
    const auto t3 = Clock::now();
    store->Start();
    for (CGouJian3D* g : group) store->Add(g);
    store->UndoGroup();
    store->RedoGroup();
    const auto t4 = Clock::now();

    if (store->Count() != static_cast<size_t>(kTotal / 2 + kGroup)) state.SkipWithError("wrong component count");
    benchmark::DoNotOptimize(check);
    sum.add += Seconds(t0, t1), sum.find += Seconds(t1, t2), sum.deleteType += Seconds(t2, t3);
    sum.undoRedo += Seconds(t3, t4);
    state.SetIterationTime(Seconds(t0, t4));
    delete store;
    for (CGouJian3D* g : all) delete g;
    for (CGouJian3D* g : group) delete g;
  }
  Report(state, sum);
}

/// Keeps the phase counters of every repetition of each run to print the median of each phase at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      Phases p;
      p.add = r.counters.at("add_ms");
      p.find = r.counters.at("find_ms");
      p.deleteType = r.counters.at("delete_type_ms");
      p.undoRedo = r.counters.at("undo_redo_ms");
      runs_[r.run_name.function_name].push_back(p);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  /// The median of each phase over the repetitions; false when the run is missing.
  bool Median(const std::string& name, Phases& out) const {
    auto it = runs_.find(name);
    if (it == runs_.end() || it->second.empty()) return false;
    auto median = [&it](double Phases::*field) {
      std::vector<double> v;
      for (const Phases& p : it->second) v.push_back(p.*field);
      std::sort(v.begin(), v.end());
      return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    out.add = median(&Phases::add);
    out.find = median(&Phases::find);
    out.deleteType = median(&Phases::deleteType);
    out.undoRedo = median(&Phases::undoRedo);
    return true;
  }

 private:
  std::map<std::string, std::vector<Phases>> runs_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("DataBase", BM_DataBase)
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(7)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PlainContainers", BM_PlainContainers)
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(7)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  Phases dbPhases, plainPhases;
  if (reporter.Median("DataBase", dbPhases) && reporter.Median("PlainContainers", plainPhases)) {
    const Phases* db = &dbPhases;
    const Phases* plain = &plainPhases;
    std::printf("\nComponent database vs std::unordered_map + std::list (%d components, group of %d), median ms:\n",
                kTotal, kGroup);
    std::printf("  %-26s %10s %10s %8s\n", "phase", "database", "plain", "ratio");
    const auto row = [](const char* name, double a, double b) {
      std::printf("  %-26s %10.1f %10.1f %8.2f\n", name, a, b, b > 0.0 ? a / b : 0.0);
    };
    row("add 1e6", db->add, plain->add);
    row("find each", db->find, plain->find);
    row("delete one type (5e5)", db->deleteType, plain->deleteType);
    row("add, undo, redo 1e5 group", db->undoRedo, plain->undoRedo);
    row("whole sequence", db->Total(), plain->Total());
  }
  benchmark::Shutdown();
  return 0;
}
