// The commands that replace a whole part of the project (automatic linking, the section model the section
// editor makes, the model file read, the terrain import), each stopped by an allocation that fails at one
// point of its run, at points spread over the whole run: the project, its models, the shown model and the
// saved-state flags are as before, and the out-of-memory message says the command did not complete. After
// a failed linking the section editor opens on the model there was (nothing freed is read again). The
// cases run one after the other in this process: every failed run is compared with the state before it,
// so a run that left anything behind is caught before the next one starts.

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/stratomill_data.h"
#include "foundation_fixture.h"
#include "frame_fixture.h"
#include "platform/core/encoding.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/wx_bridge.h"
#include "scenecore/view/progress_wnd.h"
#include "stratomill/model_file.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

// ---- A failing allocation ---------------------------------------------------------------------------------
//
// Every throwing form of operator new of the process (the libraries' and the toolkit's included) comes here.
// While a command is watched, the calls it makes itself are counted, and armed with k the k-th of them
// throws std::bad_alloc, once. Calls made while the window toolkit's code is on the stack (its own objects,
// event handlers it calls: a window painted while its main loop runs, or while a window is updated at
// once) are neither counted nor failed: the toolkit does not survive an exception let through its own
// code, whatever the command does, and what the command leaves is judged here. The non-throwing forms and
// operator delete go to malloc and free as well, so that every block is freed by the allocator that made it.

namespace {

std::atomic<bool> g_watching{false};
std::atomic<long> g_failIn{0};
std::atomic<long> g_allocations{0};

/// The code of the loaded objects whose path holds one of the names ("" names this program).
struct Code {
  std::initializer_list<const char*> names;
  uintptr_t lo[32], hi[32];
  int n = 0;
  explicit Code(std::initializer_list<const char*> libraries) : names(libraries) {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
          auto* code = static_cast<Code*>(data);
          const char* path = info->dlpi_name != nullptr ? info->dlpi_name : "";
          bool named = false;
          for (const char* name : code->names)
            named = named || (*name == '\0' ? *path == '\0' : std::strstr(path, name) != nullptr);
          if (!named) return 0;
          for (int i = 0; i < info->dlpi_phnum && code->n < 32; ++i) {
            const ElfW(Phdr)& ph = info->dlpi_phdr[i];
            if (ph.p_type != PT_LOAD || (ph.p_flags & PF_X) == 0) continue;
            code->lo[code->n] = info->dlpi_addr + ph.p_vaddr;
            code->hi[code->n] = code->lo[code->n] + ph.p_memsz;
            ++code->n;
          }
          return 0;
        },
        this);
  }
  bool Holds(const void* pc) const {
    const auto at = reinterpret_cast<uintptr_t>(pc);
    for (int i = 0; i < n; ++i)
      if (at >= lo[i] && at < hi[i]) return true;
    return false;
  }
};

/// Whether the toolkit is running code of its own now: its main loop dispatches (GLib's loop depth), or
/// a caller up the stack is the toolkit's code (its C layers calling back, a window updated at once
/// painting through them, or a constructor of its own calling the window layer). The docking manager
/// laying a frame's bars out for the frame's own layout step (showing a bar, recalculating the layout) is
/// not: an allocation it makes itself there is the command's, and fails as the command's own do.
bool InToolkitHandler() {
  using Depth = int (*)();
  static const Depth depth = reinterpret_cast<Depth>(dlsym(RTLD_DEFAULT, "g_main_depth"));
  if (depth != nullptr && depth() > 0) return true;
  static const Code toolkit{"libwx_", "libcairo", "libgtk-3", "libgdk-3", "libpango", "libglib-2.0", "libgobject-2.0"};
  // This program's allocator, and the runtimes it runs on (a sanitized build's own, which may take the
  // call for the stack too).
  static const Code allocator{"", "libasan", "libubsan", "libc.so", "libstdc++"};
  void* frames[256];
  const int n = backtrace(frames, 256);
  int first = 0;  // the first toolkit frame: every frame before it is the allocator's
  while (first < n && !toolkit.Holds(frames[first])) {
    if (!allocator.Holds(frames[first])) {
      for (int i = first; i < n; ++i)
        if (toolkit.Holds(frames[i])) return true;
      return false;
    }
    ++first;
  }
  if (first == n) return false;
  int caller = first;  // the frame that called the toolkit
  bool docking = false;  // the toolkit code running is the docking manager's
  for (; caller < n && toolkit.Holds(frames[caller]); ++caller) {
    Dl_info info;
    docking = docking || (dladdr(frames[caller], &info) != 0 && info.dli_sname != nullptr &&
                          std::strstr(info.dli_sname, "wxAuiManager") != nullptr);
  }
  if (!docking) return true;
  for (int i = caller; i < n; ++i)
    if (toolkit.Holds(frames[i])) return true;  // the toolkit further out: a handler it calls
  for (int i = caller; i < n && i < caller + 4; ++i) {
    Dl_info info;
    if (dladdr(frames[i], &info) != 0 && info.dli_sname != nullptr &&
        (std::strstr(info.dli_sname, "9CFrameWnd14ShowControlBar") != nullptr ||
         std::strstr(info.dli_sname, "9CFrameWnd10OnBarCheck") != nullptr ||
         std::strstr(info.dli_sname, "9CFrameWnd12RecalcLayout") != nullptr))
      return false;
  }
  return true;
}

/// Whether a window's message handler runs inside the command's own one (a progress bar repainted at once,
/// a message sent to a bar): the window layer ends such a handler by itself, and the command goes on.
bool InNestedHandler() {
  void* frames[256];
  const int n = backtrace(frames, 256);
  int dispatches = 0;
  for (int i = 0; i < n; ++i) {
    Dl_info info;
    if (dladdr(frames[i], &info) != 0 && info.dli_sname != nullptr &&
        std::strstr(info.dli_sname, "detail8Dispatch") != nullptr)
      ++dispatches;
  }
  return dispatches > 1;
}

std::atomic<bool> g_failedNested{false};

/// While set, the first allocation made with a function of this name (a part of the command) on the stack
/// is noted, counted as the command's allocations are.
std::atomic<const char*> g_partName{nullptr};
std::atomic<long> g_partFirst{0};

bool InPart(const char* name) {
  void* frames[256];
  const int n = backtrace(frames, 256);
  for (int i = 0; i < n; ++i) {
    Dl_info info;
    if (dladdr(frames[i], &info) != 0 && info.dli_sname != nullptr && std::strstr(info.dli_sname, name) != nullptr)
      return true;
  }
  return false;
}

void* Allocate(std::size_t size) {
  if (g_watching.load(std::memory_order_relaxed) && !InToolkitHandler()) {
    const long made = g_allocations.fetch_add(1, std::memory_order_relaxed) + 1;
    if (const char* part = g_partName.load(std::memory_order_relaxed);
        part != nullptr && g_partFirst.load(std::memory_order_relaxed) == 0 && InPart(part))
      g_partFirst.store(made, std::memory_order_relaxed);
    const long left = g_failIn.load(std::memory_order_relaxed);
    if (left == 1) {
      g_failIn.store(0, std::memory_order_relaxed);
      g_failedNested.store(InNestedHandler(), std::memory_order_relaxed);
      throw std::bad_alloc();
    }
    if (left > 1) g_failIn.store(left - 1, std::memory_order_relaxed);
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using frametest::FrameTest;
using frametest::Start;

/// What a failed command must leave as it was.
struct State {
  std::string project;  ///< the model file text of the project, then its terrain points
  int linked = 0;
  const void* shown = nullptr;
  const void* survey = nullptr;
  const void* sections = nullptr;
  bool sectionsAsked = false;
  const void* terrain = nullptr;
  const void* terrainSurface = nullptr;
  const void* builtModel = nullptr;
  size_t treeNodes = 0;
  bool sectionEditorShown = false;
  std::string layout;  ///< each docked bar of the frame shown or not and where, and where the view lies
  bool frozen = false;  ///< the frame does not paint

  bool operator==(const State& o) const {
    return project == o.project && linked == o.linked && shown == o.shown && survey == o.survey &&
           sections == o.sections && sectionsAsked == o.sectionsAsked && terrain == o.terrain &&
           terrainSurface == o.terrainSurface && builtModel == o.builtModel && treeNodes == o.treeNodes &&
           sectionEditorShown == o.sectionEditorShown && layout == o.layout && frozen == o.frozen;
  }
  /// A line naming what differs from `o`.
  std::string Differences(const State& o) const {
    std::string d;
    if (project != o.project) d += " project content";
    if (linked != o.linked) d += " linked flag";
    if (shown != o.shown) d += " shown model";
    if (survey != o.survey) d += " survey model";
    if (sections != o.sections || sectionsAsked != o.sectionsAsked) d += " section model";
    if (terrain != o.terrain || terrainSurface != o.terrainSurface) d += " terrain model";
    if (builtModel != o.builtModel || treeNodes != o.treeNodes) d += " model tree";
    if (sectionEditorShown != o.sectionEditorShown) d += " section editor";
    if (layout != o.layout) d += " frame layout (" + o.layout + " -> " + layout + ")";
    if (frozen != o.frozen) d += " frame frozen";
    return d;
  }
};

class CommandSweepTest : public FrameTest {
 protected:
  void TearDown() override {
    g_watching = false;
    g_failIn = 0;
    FrameTest::TearDown();
  }

  void OpenExample() {
    Start start;
    start.source = EXAMPLE_SURVEY_DB;
    start.project = 1;
    Open(start);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(g_pGeoInfo->m_vecZuanKong.empty());
  }
  void Link() {
    ui.QueueAnswer(IDNO);  // no review of the triangles
    Command(ID_AUTO_LINKING);
    ASSERT_EQ(g_pGeoInfo->m_bLinked, 1);
    ASSERT_NE(g_pGeoInfo->MadePouMianModel(), nullptr);
  }
  void ReadModelFile(const std::string& path) {
    ui.QueueFile(path.c_str());
    Command(ID_FILE_READ_G3D);
  }
  void ImportTerrain(const std::string& path) {
    ui.QueueFile(path.c_str());
    Command(ID_IMPORT_TERRAIN);
    ASSERT_NE(g_pGeoInfo->m_pTerrainData, nullptr);
  }
  bool SectionEditorShown() const {
    return frame->m_wndPouMianBar.m_hWnd != nullptr && frame->m_wndPouMianBar.IsVisible();
  }
  /// A terrain point file over the site: n by n points 8 m apart about the plan origin, heights from `seed`.
  std::string WriteTerrain(const char* name, int n, double seed) {
    const std::string path = (folder / name).string();
    std::ofstream out(path);
    char line[128];
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        std::snprintf(line, sizeof line, "%.3f,%.3f,%.3f\n", g_pGeoInfo->m_dX0 + 8.0 * (i - n / 2),
                      g_pGeoInfo->m_dY0 + 8.0 * (j - n / 2), 20.0 + 2.0 * std::sin(seed + 0.7 * i + 0.3 * j));
        out << line;
      }
    return path;
  }

  /// A command with its allocation m_failAt failing (none for 0), counted from the command's start.
  void Failing(UINT id) {
    g_failIn = m_failAt;
    g_allocations = 0;
    g_watching = true;
    Command(id);
    g_watching = false;
  }
  long m_failAt = 0;
  /// When set, a function of the command (part of a symbol name): about 25 allocations spread from its first
  /// one to the command's end fail in turn too.
  const char* m_part = nullptr;

  State Take() {
    State s;
    FILE* fp = std::tmpfile();
    g_pGeoInfo->Save_Data(fp);
    std::rewind(fp);
    char buf[4096];
    for (size_t got; (got = std::fread(buf, 1, sizeof buf, fp)) > 0;) s.project.append(buf, got);
    std::fclose(fp);
    for (const CDPoint* p : g_pGeoInfo->m_vecTerrain) {
      std::snprintf(buf, sizeof buf, "%.6f,%.6f,%.6f\n", p->x, p->y, p->z);
      s.project += buf;
    }
    s.linked = g_pGeoInfo->m_bLinked;
    s.shown = frame->ShownModel();
    s.survey = g_pGeoInfo->m_pZuanKongData;
    s.sections = g_pGeoInfo->MadePouMianModel();
    s.sectionsAsked = g_pGeoInfo->HasPouMianModel() && g_pGeoInfo->MadePouMianModel() == nullptr;
    s.terrain = g_pGeoInfo->m_pTerrainData;
    s.terrainSurface = g_pGeoInfo->m_pTerrain;
    s.builtModel = g_pGeoInfo->m_ModelTree.empty() ? nullptr : g_pGeoInfo->m_ModelTree.begin()->data->m_pData;
    s.treeNodes = g_pGeoInfo->m_ModelTree.size();
    s.sectionEditorShown = SectionEditorShown();
    const auto place = [&](const char* what, CWnd& w) {
      CRect r;
      w.GetWindowRect(&r);
      std::snprintf(buf, sizeof buf, "%s%s %ld,%ld,%ld,%ld; ", what, w.IsWindowVisible() ? "" : " hidden",
                    static_cast<long>(r.left), static_cast<long>(r.top), static_cast<long>(r.right),
                    static_cast<long>(r.bottom));
      s.layout += buf;
    };
    for (CControlBar* bar : frame->GetControlBars()) place(bar->GetRuntimeClass()->m_lpszClassName, *bar);
    place("view", *view);
    s.frozen = frame->GetPeer()->IsFrozen();
    return s;
  }

  /// The sweep: `prepare` brings the project to the state before the command, `run` gives the command,
  /// `completed` tells whether the command completed, given the project text a clean run leaves.
  /// A clean run counts the command's allocations; then the command runs with its k-th allocation failing
  /// for k spread over that count, more densely at the start and the end, where the part is set up and put
  /// in place. A failed run must show the out-of-memory message and leave the state as before, or, where
  /// the failure ended only a window's own handler, the command must have completed; `after`
  /// then checks what the next command finds. A run the failure did not reach (it allocated less this
  /// time) is not judged; the state is prepared again after it.
  template <class Prepare, class Run, class Completed, class After>
  void Sweep(Prepare prepare, Run run, Completed completed, After after) {
    // The first run makes the windows a command opens for the first time: the count comes from the second.
    for (int pass = 0; pass < 2; ++pass) {
      prepare();
      ASSERT_FALSE(HasFatalFailure());
      m_failAt = 0;
      run();
    }
    const long total = g_allocations.load();
    const std::string done = Take().project;
    prepare();
    ASSERT_FALSE(HasFatalFailure());

    std::vector<long> points{1, 7};
    for (int i = 1; i < 9; ++i) points.push_back(total * i / 9);
    for (long back : {60L, 8L, 1L})
      if (total - back > 7) points.push_back(total - back);
    if (m_part != nullptr) {
      g_partFirst = 0;
      g_partName = m_part;
      m_failAt = 0;
      run();
      g_partName = nullptr;
      const long end = g_allocations.load();
      prepare();
      ASSERT_FALSE(HasFatalFailure());
      ASSERT_GT(g_partFirst.load(), 0) << m_part << " made no allocation";
      const long step = std::max(1L, (end - g_partFirst.load()) / 24);
      for (long k = g_partFirst.load(); k <= end; k += step) points.push_back(k);
    }
    int reached = 0, stopped = 0;
    for (long k : points) {
      SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(total));
      // A layout freezes the frame until the event loop next runs: the state before is the frame at rest.
      ASSERT_TRUE(platform::ui::PumpUntil([&] { return !frame->GetPeer()->IsFrozen(); }, 10000));
      const State before = Take();
      ui.ClearRecords();
      m_failAt = k;
      run();
      const bool failed = g_failIn.exchange(0) == 0;  // 0 once the failure came
      m_failAt = 0;
      platform::ui::PumpMessages(5);
      // A failure in a window's handler nested in the command (a progress bar's paint) ends that handler
      // only: the command then goes on and completes.
      if (!failed || (g_failedNested.exchange(false) && completed(done))) {
        reached += failed ? 1 : 0;
        if (!(Take() == before)) {
          prepare();
          ASSERT_FALSE(HasFatalFailure());
        }
        continue;
      }
      ++reached;
      ++stopped;
      bool told = false;
      for (const auto& box : ui.Boxes()) told = told || box.text == CString(kCommandOutOfMemory);
      EXPECT_TRUE(told) << "no out-of-memory message";
      const State now = Take();
      EXPECT_TRUE(now == before) << "changed:" << now.Differences(before);
      after();
      if (HasFailure() || !(Take() == before)) {
        prepare();
        ASSERT_FALSE(HasFatalFailure());
      }
    }
    EXPECT_GE(reached, static_cast<int>(points.size()) - 3) << "too few runs reached their failing allocation";
    EXPECT_GE(stopped, 2) << "the command was stopped by too few of the failures";
    std::printf("%ld allocations; of %zu runs %d reached their failing allocation, %d were stopped by it\n", total,
                points.size(), reached, stopped);
  }
};

TEST_F(CommandSweepTest, AutomaticLinkingIsWholeOrNothing) {
  // Before: linked, one pinch point moved by hand and the section model made from it and shown, so that
  // the linking the command makes differs from the one there was.
  const auto prepare = [&] {
    if (app == nullptr) OpenExample();
    Link();
    for (CKvGeoDiCeng* s : g_pGeoInfo->m_vecDiCeng)
      if (!s->m_vecPrism.empty()) {
        s->m_vecPrism.front()->m_dCorner[0][CKvGeoPrism::CORNER_TOP] += 0.25;
        break;
      }
    g_pGeoInfo->FormPouMianModel();
    frame->ShowModel(g_pGeoInfo->MadePouMianModel());
    ui.ClearRecords();
  };
  const auto run = [&] {
    ui.QueueAnswer(IDNO);
    Failing(ID_AUTO_LINKING);
  };
  // The section editor opens on the section model there was, and closes again.
  const auto after = [&] {
    ui.ClearRecords();
    Command(ID_SECTION_EDITOR);
    EXPECT_TRUE(SectionEditorShown());
    EXPECT_TRUE(ui.Boxes().empty()) << "the section editor said " << platform::GbkToUtf8(ui.Boxes()[0].text.Str().c_str());
    Command(ID_SECTION_EDITOR);
    EXPECT_FALSE(SectionEditorShown());
  };
  const auto completed = [&](const std::string& done) {
    return Take().project == done && frame->ShownModel() == g_pGeoInfo->MadePouMianModel();
  };
  Sweep(prepare, run, completed, after);
}

TEST_F(CommandSweepTest, SectionModelIsWholeOrNothing) {
  // Before: a model file just read, its section model asked for and not made; the command opens the
  // section editor, which makes it.
  std::string file;
  const auto prepare = [&] {
    if (app == nullptr) {
      OpenExample();
      Link();
      file = (folder / "linked.g3d").string();
      ASSERT_EQ(stratomill::SaveModelFile(*g_pGeoInfo, file.c_str()), 1);
    }
    if (SectionEditorShown()) Command(ID_SECTION_EDITOR);
    ReadModelFile(file);
    ASSERT_TRUE(g_pGeoInfo->HasPouMianModel());
    ASSERT_EQ(g_pGeoInfo->MadePouMianModel(), nullptr);
    ui.ClearRecords();
  };
  const auto run = [&] { Failing(ID_SECTION_EDITOR); };
  // The command ends by showing the editor's pane and laying it out among the frame's docked bars: each
  // of the allocations made there fails in turn too.
  m_part = "OnBarCheck";
  const auto completed = [&](const std::string&) {
    return SectionEditorShown() && g_pGeoInfo->MadePouMianModel() != nullptr &&
           frame->ShownModel() == g_pGeoInfo->MadePouMianModel();
  };
  Sweep(prepare, run, completed, [] {});
}

TEST_F(CommandSweepTest, ModelFileReadIsWholeOrNothing) {
  // Before: the linked project with its model built and shown and a setting changed since the file was
  // saved; the file holds the linking without the change.
  std::string file;
  const auto prepare = [&] {
    if (app == nullptr) {
      OpenExample();
      Link();
      file = (folder / "linked.g3d").string();
      ASSERT_EQ(stratomill::SaveModelFile(*g_pGeoInfo, file.c_str()), 1);
    } else {
      ReadModelFile(file);
    }
    Command(ID_BUILD_MODEL);
    ASSERT_EQ(g_pGeoInfo->m_ModelTree.size(), 1u);
    g_pGeoInfo->m_nChaZhiDensity += 7;
    ui.ClearRecords();
  };
  const auto run = [&] {
    ui.QueueFile(file.c_str());
    Failing(ID_FILE_READ_G3D);
  };
  const auto completed = [&](const std::string& done) {
    return Take().project == done && g_pGeoInfo->m_ModelTree.empty() &&
           frame->ShownModel() == g_pGeoInfo->m_pZuanKongData;
  };
  Sweep(prepare, run, completed, [] {});
}

TEST_F(CommandSweepTest, TerrainImportIsWholeOrNothing) {
  // Before: a terrain of 6 by 6 points shown; the command imports one of 12 by 12 other points.
  std::string first, second;
  const auto prepare = [&] {
    if (app == nullptr) {
      OpenExample();
      first = WriteTerrain("first.pnt", 6, 0.0);
      second = WriteTerrain("second.pnt", 12, 1.0);
    }
    // Read straight, without the file dialog: the dialog's queue then only ever holds the command's file.
    FILE* fp = std::fopen(first.c_str(), "r");
    ASSERT_NE(fp, nullptr);
    view->ImportTerrainPoints(fp, first.c_str());
    std::fclose(fp);
    ASSERT_EQ(g_pGeoInfo->m_vecTerrain.size(), 36u);
    ui.ClearRecords();
  };
  const auto run = [&] {
    ui.QueueFile(second.c_str());
    Failing(ID_IMPORT_TERRAIN);
  };
  const auto completed = [&](const std::string& done) {
    return Take().project == done && frame->ShownModel() == g_pGeoInfo->m_pTerrainData;
  };
  Sweep(prepare, run, completed, [] {});
}

TEST_F(CommandSweepTest, FoundationModelStaysWhenMakingItsSuccessorFails) {
  OpenExample();
  ASSERT_FALSE(HasFatalFailure());
  g_pGeoInfo->m_vecJiChu = TwoFoundations();
  const auto bodies = [] { return g_pGeoInfo->m_pJiChuData->m_mapGouJian[kTypeJiChu3D].GetCount(); };
  // Made twice without failing: the second run counts the allocations of a remaking, and notes the first
  // of the progress window's end (its window destroyed from its destructor).
  g_pGeoInfo->FormJiChuModel();
  g_failIn = 0;
  g_allocations = 0;
  g_partFirst = 0;
  g_partName = "CKvProgressWnd3End";
  g_watching = true;
  g_pGeoInfo->FormJiChuModel();
  g_watching = false;
  g_partName = nullptr;
  const long total = g_allocations.load();
  const long ending = g_partFirst.load();
  ASSERT_NE(g_pGeoInfo->m_pJiChuData, nullptr);
  ASSERT_GT(ending, 0);
  const int made = bodies();
  ASSERT_EQ(made, 2);
  int stopped = 0;
  // Points spread over the making, then every allocation from the progress window's end through the last
  // of the command (and one past it, which never comes).
  std::vector<long> points{1};
  for (int i = 1; i < 6; ++i) points.push_back(total * i / 6);
  for (long k = ending; k <= total + 1; ++k) points.push_back(k);
  const auto windows = [] {
    std::vector<CWnd*> live = platform::ui::detail::LiveWindows();
    std::sort(live.begin(), live.end());
    return live;
  };
  for (long k : points) {
    SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(total));
    CStratomillData* const before = g_pGeoInfo->m_pJiChuData;
    const std::vector<CWnd*> windowsBefore = windows();
    g_failIn = k;
    g_allocations = 0;
    g_watching = true;
    bool failed = false;
    try {
      g_pGeoInfo->FormJiChuModel();
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    g_watching = false;
    g_failIn = 0;
    // However the making ended, its progress window is gone and no window is left bound to it.
    EXPECT_EQ(frame->GetDlgItem(CKvProgressWnd::kWindowId), nullptr);
    EXPECT_EQ(windows(), windowsBefore);
    if (!failed) continue;
    ++stopped;
    // The model there was stays, whole (a freed one would be read here: the sanitized run tells).
    EXPECT_EQ(before, g_pGeoInfo->m_pJiChuData);
    EXPECT_EQ(made, bodies());
  }
  EXPECT_GE(stopped, 4) << "too few of the failures stopped the making";
  g_pGeoInfo->FormJiChuModel();
  EXPECT_EQ(made, bodies());
}

}  // namespace
