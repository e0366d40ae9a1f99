// Laying an orthogonal axis grid: the grid command's settings for n x n bays of 6000 mm (n = 20, 50, 100)
// are read as the command reads them after its dialog, the insertion point is given and the command lays
// the grid into an empty store (a fresh store and command each run, set-up included). The time per piece is
// reported so its growth with the grid shows; the store's lines and nodes are checked against the closed
// form: (n + 1) x n x 2 pieces and (n + 1)^2 nodes.

#include <benchmark/benchmark.h>

#include <string>

#include "draftkit/commands/grid_commands.h"
#include "draftkit/shared/text_parsing.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/grid_database.h"

namespace {

void BM_LayOrthoGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string span = "6000*" + std::to_string(n);
  CCmdAddOrthoGrid::m_strCX = span.c_str();
  CCmdAddOrthoGrid::m_strCY = span.c_str();
  CCmdAddOrthoGrid::m_fAngle = 0.0f;
  CCmdAddOrthoGrid::m_nBasePtType = 0;
  g_cTqProfile.m_nMinNodeDist = 50;
  const int pieces = (n + 1) * n * 2;
  const int nodes = (n + 1) * (n + 1);
  int gotLines = 0, gotNodes = 0;
  for (auto _ : state) {
    CGridDataBase db;
    db.Start();
    CCmdAddOrthoGrid cmd(&db, nullptr);
    GetKuaData(CCmdAddOrthoGrid::m_strCX, cmd.m_arX, 100);
    GetKuaData(CCmdAddOrthoGrid::m_strCY, cmd.m_arY, 100);
    CFPoint at(100000.0f, 50000.0f, 0.0f);
    cmd.OnGetObject(OBJ_POINT, &at);
    cmd.OnComplete();
    gotLines = db.GetGouJianCount(CGjNetLine::kType);
    gotNodes = db.GetGouJianCount(CGjNetNode::kType);
  }
  state.counters["pieces"] = gotLines;
  state.counters["nodes"] = gotNodes;
  state.counters["per_piece"] = benchmark::Counter(
      static_cast<double>(pieces), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  if (gotLines != pieces || gotNodes != nodes) state.SkipWithError("pieces or nodes differ from the closed form");
}

BENCHMARK(BM_LayOrthoGrid)
    ->Arg(20)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
