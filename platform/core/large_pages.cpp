#include "platform/core/large_pages.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

/// The kept runs and the number of KeptRuns alive; never destroyed, so that a run freed during the
/// program's exit still finds it.
struct KeptState {
  std::mutex mutex;
  std::atomic<int> open{0};
  std::vector<std::pair<char*, std::size_t>> runs;  ///< start and span of each kept run
  std::size_t bytes = 0;
};

KeptState& State() {
  static KeptState* state = new KeptState;
  return *state;
}

/// Unmaps every kept run. \pre the state's mutex is held
void UnmapAll(KeptState& state) noexcept {
  for (const auto& run : state.runs) UnmapAlignedPages(run.first, run.second, kLargePageBytes);
  state.runs.clear();
  state.bytes = 0;
}

}  // namespace

KeptRuns::KeptRuns() { State().open.fetch_add(1); }

KeptRuns::~KeptRuns() {
  KeptState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.open.fetch_sub(1) == 1) UnmapAll(state);
}

void KeptRuns::GiveBackKept() noexcept {
  KeptState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  UnmapAll(state);
}

std::size_t KeptRuns::KeptBytes() noexcept {
  KeptState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.bytes;
}

namespace detail {

void* TakeKeptRun(std::size_t span) noexcept {
  KeptState& state = State();
  if (state.open.load(std::memory_order_relaxed) == 0) return nullptr;
  std::lock_guard<std::mutex> lock(state.mutex);
  // The smallest run that holds the span, so that the big ones stay whole for big requests.
  std::size_t best = state.runs.size();
  for (std::size_t i = 0; i < state.runs.size(); ++i)
    if (state.runs[i].second >= span && (best == state.runs.size() || state.runs[i].second < state.runs[best].second))
      best = i;
  if (best == state.runs.size()) return nullptr;
  auto& run = state.runs[best];
  char* p = run.first;
  run.first += span;
  run.second -= span;
  if (run.second == 0) {
    run = state.runs.back();
    state.runs.pop_back();
  }
  state.bytes -= span;
  return p;
}

bool KeepRun(void* p, std::size_t span) noexcept {
#if defined(__linux__)
  KeptState& state = State();
  if (state.open.load(std::memory_order_relaxed) == 0) return false;
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.open.load(std::memory_order_relaxed) == 0) return false;
  try {
    state.runs.emplace_back(static_cast<char*>(p), span);
  } catch (...) {
    return false;
  }
  state.bytes += span;
  return true;
#else
  (void)p, (void)span;
  return false;
#endif
}

}  // namespace detail

}  // namespace platform
