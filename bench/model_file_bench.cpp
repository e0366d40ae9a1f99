// The model file ".g3d" of linked projects with 1e3, 1e4 and 1e5 prisms: saving (written aside, flushed to
// the disk, renamed) and reading (parsed into a fresh project, checked, moved over, survey-borehole and
// linking-section models rebuilt), each the whole call the save and read commands make. The peer is a plain
// scan of the same file: every line read with fgets and every field converted with strtod, the least any
// reader of this text must do. Every read must give back the project written (its file written again is
// the same text), and time per prism should stay about flat from size to size.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/recording_reporter.h"
#include "platform/core/encoding.h"
#include "platform/core/ui_provider.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/model_file.h"

namespace {

constexpr int kStrata = 5;
// Grid cells (columns x rows) of boreholes: two linking triangles per cell, one prism per stratum each.
struct Size {
  int prisms, columns, rows;
};
const Size kSizes[] = {{1000, 10, 10}, {10000, 25, 40}, {100000, 100, 100}};

std::map<int, std::string> g_paths;   // prisms -> file written by the save benchmark
std::map<int, bool> g_sameProject;    // prisms -> every read gave back the project written
std::map<int, long> g_fieldsScanned;  // prisms -> fields the peer converted

/// A linked project on a grid of boreholes 10 m apart with five flat-lying strata: every borehole has the
/// five layers, every grid cell two linking triangles, every triangle a prism in each stratum (with its
/// pair), every side of a triangle a linking edge.
std::unique_ptr<CAppGeoInfo> MakeProject(const Size& size) {
  auto p = std::make_unique<CAppGeoInfo>();
  p->m_strSource = "/data/survey.sqlite";
  p->m_nGCSY = 1;
  p->m_strGCMC = "基准工程";
  p->m_dX0 = 500000.0;
  p->m_dY0 = 3500000.0;
  for (int s = 0; s < kStrata; ++s) {
    CKvGeoDiCeng* stratum = new CKvGeoDiCeng;
    stratum->m_nZCBH = s + 1;
    stratum->m_strName.Format("地层%d", s + 1);
    p->m_vecDiCeng.push_back(stratum);
    p->m_cDCMap.SetAt(stratum->m_nZCBH, stratum->m_nYCBH, stratum->m_nCYCBH);
  }
  const int nx = size.columns + 1, ny = size.rows + 1;
  auto level = [](int s, double x, double y) { return 20.0 - 4.0 * s + 0.5 * std::sin(0.01 * x + 0.02 * y); };
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      CKvGeoZuanKong* zk = new CKvGeoZuanKong;
      zk->m_strName.Format("ZK%d", j * nx + i + 1);
      zk->m_dX = 10.0 * i;
      zk->m_dY = 10.0 * j;
      zk->m_dLevel = level(0, zk->m_dX, zk->m_dY);
      for (int s = 0; s < kStrata; ++s) {
        CKvGeoZuanKongDC* layer = new CKvGeoZuanKongDC;
        layer->m_nDiCengIndex = s;
        layer->m_dTop = level(s, zk->m_dX, zk->m_dY);
        layer->m_dBottom = level(s + 1, zk->m_dX, zk->m_dY);
        zk->m_vecDC.push_back(layer);
      }
      p->m_vecZuanKong.push_back(zk);
    }
  }
  p->m_nZKCount = static_cast<int>(p->m_vecZuanKong.size());
  for (double x : {0.0, 10.0 * size.columns})
    for (double y : {0.0, 10.0 * size.rows}) p->m_cOutline.AddVertex(CGeoVertex(x, y, 20.0));

  std::map<std::pair<int, int>, tagGeoEdgeZK*> edges;
  auto addTriangle = [&](int a, int b, int c) {
    const int t = static_cast<int>(p->m_vecTriZK.size());
    tagGeoTriZK* tri = new tagGeoTriZK(a, b, c);
    const int corners[3] = {a, b, c};
    for (int s = 0; s < kStrata; ++s) {
      CKvGeoPrism* prism = new CKvGeoPrism;
      prism->m_nDiCengIndex = s;
      for (int k = 0; k < 3; ++k) {
        const CKvGeoZuanKong* zk = p->m_vecZuanKong[static_cast<size_t>(corners[k])];
        prism->m_dCorner[k][CKvGeoPrism::CORNER_X] = zk->m_dX;
        prism->m_dCorner[k][CKvGeoPrism::CORNER_Y] = zk->m_dY;
        prism->m_dCorner[k][CKvGeoPrism::CORNER_TOP] = zk->m_vecDC[static_cast<size_t>(s)]->m_dTop;
        prism->m_dCorner[k][CKvGeoPrism::CORNER_BOTTOM] = zk->m_vecDC[static_cast<size_t>(s)]->m_dBottom;
      }
      CKvGeoDiCeng* stratum = p->m_vecDiCeng[static_cast<size_t>(s)];
      stratum->AddPrism(prism, a, b, c);
      tri->vecPrism.emplace_back(s, static_cast<int>(stratum->m_vecPrism.size()) - 1);
    }
    p->m_vecTriZK.push_back(tri);
    for (int k = 0; k < 3; ++k) {
      const int u = corners[k], v = corners[(k + 1) % 3];
      tagGeoEdgeZK*& e = edges[{std::min(u, v), std::max(u, v)}];
      if (e == nullptr) {
        e = new tagGeoEdgeZK(u, v);
        p->m_vecEdgeZK.push_back(e);
      }
      e->vecTri.push_back(t);
    }
  };
  for (int j = 0; j < size.rows; ++j) {
    for (int i = 0; i < size.columns; ++i) {
      const int a = j * nx + i, b = a + 1, c = a + nx + 1, d = a + nx;
      addTriangle(a, b, c);
      addTriangle(a, c, d);
    }
  }
  p->m_bLinked = 1;
  return p;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string SavedText(CAppGeoInfo& p) {
  char* buffer = nullptr;
  size_t length = 0;
  FILE* f = open_memstream(&buffer, &length);
  p.Save_Data(f);
  std::fclose(f);
  std::string text(buffer, length);
  std::free(buffer);
  return text;
}

std::map<int, std::unique_ptr<CAppGeoInfo>> g_projects;  // prisms -> the project saved

void BM_Save(benchmark::State& state, Size size) {
  CAppGeoInfo& project = *g_projects[size.prisms];
  const std::string& path = g_paths[size.prisms];
  for (auto _ : state) {
    if (stratomill::SaveModelFile(project, platform::PathFromNative(path.c_str())) != 1)
      state.SkipWithError("save failed");
  }
  if (FileText(path) != SavedText(project)) state.SkipWithError("file differs from the project");
}

void BM_Read(benchmark::State& state, Size size) {
  const std::string& path = g_paths[size.prisms];
  bool same = true;
  for (auto _ : state) {
    state.PauseTiming();
    auto project = std::make_unique<CAppGeoInfo>();
    state.ResumeTiming();
    if (stratomill::ReadModelFile(*project, platform::PathFromNative(path.c_str())) != 1)
      state.SkipWithError("read failed");
    state.PauseTiming();
    same = same && SavedText(*project) == FileText(path) &&
           static_cast<int>(project->m_vecTriZK.size()) * kStrata == size.prisms;
    project.reset();
    state.ResumeTiming();
  }
  auto it = g_sameProject.find(size.prisms);
  g_sameProject[size.prisms] = same && (it == g_sameProject.end() || it->second);
}

// The peer: every line of the file read, every comma-separated field converted with strtod.
void BM_PlainScan(benchmark::State& state, Size size) {
  const std::string& path = g_paths[size.prisms];
  long fields = 0;
  for (auto _ : state) {
    fields = 0;
    FILE* f = std::fopen(path.c_str(), "r");
    char line[256];
    double sum = 0.0;
    while (std::fgets(line, sizeof line, f) != nullptr) {
      for (char* p = line;;) {
        char* end = nullptr;
        sum += std::strtod(p, &end);
        ++fields;
        p = std::strchr(end, ',');
        if (p == nullptr) break;
        ++p;
      }
    }
    std::fclose(f);
    benchmark::DoNotOptimize(sum);
  }
  g_fieldsScanned[size.prisms] = fields;
}

}  // namespace

int main(int argc, char** argv) {
  platform::CScriptedUi ui;  // a failure message must not wait for a person
  platform::SetUiProvider(&ui);
  for (const Size& size : kSizes) {
    const int repetitions = size.prisms >= 100000 ? 5 : 7;
    g_projects[size.prisms] = MakeProject(size);
    g_paths[size.prisms] = (std::filesystem::temp_directory_path() /
                            ("model_file_bench_" + std::to_string(::getpid()) + "_" + std::to_string(size.prisms) + ".g3d"))
                               .string();
    benchmark::RegisterBenchmark("Save", BM_Save, size)->Arg(size.prisms)->Repetitions(repetitions)->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Read", BM_Read, size)->Arg(size.prisms)->Repetitions(repetitions)->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlainScan", BM_PlainScan, size)->Arg(size.prisms)->Repetitions(repetitions)
        ->Iterations(1)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nModel file, median ms of the whole call (per prism in us; read against a plain strtod scan):\n");
  std::printf("  %-8s %9s %8s %9s %8s %9s %10s %9s %s\n", "prisms", "save", "us/pr", "read", "us/pr", "scan",
              "read/scan", "MB", "read back");
  int status = 0;
  double firstSave = 0.0, firstRead = 0.0;
  for (const Size& size : kSizes) {
    const std::string arg = "/" + std::to_string(size.prisms);
    const auto save = reporter.m_ms.find("Save" + arg), read = reporter.m_ms.find("Read" + arg),
               scan = reporter.m_ms.find("PlainScan" + arg);
    if (save == reporter.m_ms.end() || read == reporter.m_ms.end() || scan == reporter.m_ms.end()) continue;
    const bool same = g_sameProject.count(size.prisms) != 0 && g_sameProject[size.prisms];
    if (!same) status = 1;
    const double mb = static_cast<double>(std::filesystem::file_size(g_paths[size.prisms])) / 1e6;
    const double savePer = save->second * 1e3 / size.prisms, readPer = read->second * 1e3 / size.prisms;
    std::printf("  %-8d %9.1f %8.2f %9.1f %8.2f %9.1f %10.2f %9.1f %s\n", size.prisms, save->second, savePer,
                read->second, readPer, scan->second, read->second / scan->second, mb, same ? "same" : "DIFFERENT");
    if (firstSave == 0.0) {
      firstSave = savePer;
      firstRead = readPer;
    } else {
      std::printf("  growth per prism against %d prisms: save %.2fx, read %.2fx\n", kSizes[0].prisms,
                  savePer / firstSave, readPer / firstRead);
    }
  }
  for (const auto& f : g_paths) std::filesystem::remove(f.second);
  g_projects.clear();
  benchmark::Shutdown();
  platform::SetUiProvider(nullptr);
  return status;
}
