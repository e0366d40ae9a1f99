// Automatic strata linking: the linking boreholes are triangulated in plan, every kept triangle of three
// boreholes is linked into prisms, the linking triangles and their shared sides are recorded, and the
// boundary of the triangulation becomes the project's outline.
//
// Orientation: the triangulator hands out clockwise triangles; each linking triangle takes its boreholes in
// the reverse order, so linking triangles, their prisms and the outline's first ring run counter-clockwise
// the way the prism union expects.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "boreframe/building/dlg_process_pm_tri.h"
#include "boreframe/building/linking_outline.h"
#include "boreframe/data/geo_info_base.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/wnd.h"
#include "scenecore/meshing/easy_mesh_scapt.h"
#include "scenecore/view/progress_wnd.h"
#include "widgetry/planar_functions.h"

namespace {

/// Boreholes whose plan polygon has less area than this lie on one line.
constexpr double kCollinearArea = 0.001;

/// The review's answer: the keep flags when the user closed it with OK, else every triangle kept.
std::vector<int> ReviewTriangles(CWnd* parent, CKvEasyMesh_ScaPt& mesh, CKvGeoInfoBase* project,
                                 const std::vector<int>& vertexMap, int count) {
  std::vector<int> keep(static_cast<size_t>(count), 1);
  CDlgProcessPmTri dlg(parent);
  dlg.m_pMesh = &mesh;
  dlg.m_pGeoInfo = project;
  dlg.m_pVecMap = &vertexMap;
  // A dialog that could not hand over one flag per triangle keeps every triangle.
  if (dlg.DoModal() == IDOK && dlg.m_aFlag.GetSize() == count)
    for (int t = 0; t < count; ++t) keep[static_cast<size_t>(t)] = dlg.m_aFlag[t];
  return keep;
}

/// A project's linking taken aside while a new one is made in its place: every stratum's prisms and bodies,
/// the linking triangles and edges, the outline, the linked flag and the current triangle, the strata's
/// numbers, and the boreholes' main-layer and sub-layer lists (copied, as a run rebuilds only those of the
/// boreholes it links). Unless Keep is called, the destructor frees what was made meanwhile and puts the
/// old linking back, with swaps that cannot fail: a run stopped by an exception (memory running short)
/// leaves the project as it was.
class LinkingAside {
 public:
  explicit LinkingAside(CKvGeoInfoBase& project) : m_project(project) {
    // Everything that needs memory is made first, while the project is untouched; a constructor that
    // throws runs no destructor, so the copies made so far go here.
    m_strata.resize(project.m_vecDiCeng.size());
    m_boreholes.resize(project.m_vecZuanKong.size());
    try {
      for (size_t i = 0; i < m_boreholes.size(); ++i) {
        const CKvGeoZuanKong* zk = project.m_vecZuanKong[i];
        if (zk == nullptr) continue;
        Borehole& b = m_boreholes[i];
        b.main.reserve(zk->m_vecMainDC.size());
        for (const CKvGeoZuanKongDC* dc : zk->m_vecMainDC) b.main.push_back(dc->Clone());
        b.ya = zk->m_vecYaDC;
        b.flags.reserve(zk->m_vecDC.size());
        for (const CKvGeoZuanKongDC* dc : zk->m_vecDC) b.flags.push_back(dc->m_bYa);
      }
      m_outline = project.m_cOutline;
    } catch (...) {
      for (Borehole& b : m_boreholes) DeleteAll(b.main);
      throw;
    }
    for (size_t i = 0; i < m_strata.size(); ++i) {
      CKvGeoDiCeng* s = project.m_vecDiCeng[i];
      if (s == nullptr) continue;
      Stratum& a = m_strata[i];
      a.SwapLists(*s);
      a.numbers = {s->m_nZCBH, s->m_nYCBH, s->m_nCYCBH, s->m_nSaveZCBH, s->m_nSaveYCBH, s->m_nSaveCYCBH};
    }
    m_tris.swap(project.m_vecTriZK);
    m_edges.swap(project.m_vecEdgeZK);
    m_linked = project.m_bLinked;
    m_current = project.m_pCurTriZK;
    project.m_pCurTriZK = nullptr;
  }
  LinkingAside(const LinkingAside&) = delete;
  LinkingAside& operator=(const LinkingAside&) = delete;

  /// The new linking stays; the old one is freed with this object.
  void Keep() { m_kept = true; }

  ~LinkingAside() {
    if (!m_kept) PutBack();
    // Whatever this object holds now is the linking that lost: the old one after Keep, else the new one.
    for (Stratum& a : m_strata) {
      DeleteAll(a.prism);
      DeleteAll(a.body);
      DeleteAll(a.subPrism);
      DeleteAll(a.subBody);
      DeleteAll(a.inSubPrism);
      DeleteAll(a.inSubBody);
    }
    for (Borehole& b : m_boreholes) DeleteAll(b.main);
    DeleteAll(m_tris);
    DeleteAll(m_edges);
  }

 private:
  struct Stratum {
    std::vector<CKvGeoPrism*> prism, subPrism, inSubPrism;
    std::vector<tagGeoTri*> body, subBody, inSubBody;
    std::array<int, 6> numbers{};
    /// Exchanges the six prism and body lists with the stratum's (cannot fail).
    void SwapLists(CKvGeoDiCeng& s) noexcept {
      prism.swap(s.m_vecPrism);
      body.swap(s.m_vecDCBody);
      subPrism.swap(s.m_vecSubPrism);
      subBody.swap(s.m_vecSubDCBody);
      inSubPrism.swap(s.m_vecInSubPrism);
      inSubBody.swap(s.m_vecInSubDCBody);
    }
  };
  struct Borehole {
    std::vector<CKvGeoZuanKongDC*> main;
    std::vector<CKvGeoZuanKongDC*> ya;
    std::vector<int> flags;
  };

  template <class T>
  static void DeleteAll(std::vector<T*>& items) {
    for (T* item : items) delete item;
    items.clear();
  }

  /// Swaps the old linking back in; what the run made is left here to be freed.
  void PutBack() noexcept {
    CKvGeoInfoBase& p = m_project;
    for (size_t i = 0; i < m_strata.size() && i < p.m_vecDiCeng.size(); ++i) {
      CKvGeoDiCeng* s = p.m_vecDiCeng[i];
      if (s == nullptr) continue;
      Stratum& a = m_strata[i];
      a.SwapLists(*s);
      s->m_nZCBH = a.numbers[0];
      s->m_nYCBH = a.numbers[1];
      s->m_nCYCBH = a.numbers[2];
      s->m_nSaveZCBH = a.numbers[3];
      s->m_nSaveYCBH = a.numbers[4];
      s->m_nSaveCYCBH = a.numbers[5];
    }
    for (size_t i = 0; i < m_boreholes.size() && i < p.m_vecZuanKong.size(); ++i) {
      CKvGeoZuanKong* zk = p.m_vecZuanKong[i];
      if (zk == nullptr) continue;
      Borehole& b = m_boreholes[i];
      b.main.swap(zk->m_vecMainDC);
      b.ya.swap(zk->m_vecYaDC);
      for (size_t k = 0; k < b.flags.size() && k < zk->m_vecDC.size(); ++k) zk->m_vecDC[k]->m_bYa = b.flags[k];
    }
    m_tris.swap(p.m_vecTriZK);
    m_edges.swap(p.m_vecEdgeZK);
    m_outline.Swap(p.m_cOutline);
    p.m_bLinked = m_linked;
    p.m_pCurTriZK = m_current;
  }

  CKvGeoInfoBase& m_project;
  std::vector<Stratum> m_strata;
  std::vector<Borehole> m_boreholes;
  std::vector<tagGeoTriZK*> m_tris;
  std::vector<tagGeoEdgeZK*> m_edges;
  CGeoPolygon m_outline;
  int m_linked = 0;
  tagGeoTriZK* m_current = nullptr;
  bool m_kept = false;
};

}  // namespace

void CKvGeoInfoBase::ProcessZKZhuAndYa(CKvGeoZuanKong* zk) {
  if (zk != nullptr) zk->ProcessZhuAndYa(m_vecDiCeng);
}

int CKvGeoInfoBase::FormPrismLianCeng(CWnd* parent, int review, const std::function<void()>& withNewLinking) {
  // Gather the linking boreholes. Each vertex maps to the borehole that made it; a borehole at the plan
  // position of an earlier vertex gets that vertex back and takes no part.
  CKvEasyMesh_ScaPt mesh;
  std::vector<int> vertexMap;
  std::vector<double> xs, ys;
  for (size_t i = 0; i < m_vecZuanKong.size(); ++i) {
    const CKvGeoZuanKong* zk = m_vecZuanKong[i];
    if (zk == nullptr || zk->m_bLink == 0) continue;
    const int v = mesh.Add_Vertex(zk->m_dX, zk->m_dY);
    if (v != static_cast<int>(vertexMap.size())) continue;
    vertexMap.push_back(static_cast<int>(i));
    xs.push_back(zk->m_dX);
    ys.push_back(zk->m_dY);
  }

  const int nVertex = static_cast<int>(vertexMap.size());
  if (nVertex <= 3 && std::fabs(widgetry::area_poli(nVertex, xs.data(), ys.data())) < kCollinearArea) {
    AfxMessageBox("钻孔共线，连层失败");
    return 0;
  }

  mesh.Delaunay();
  const int nTri = static_cast<int>(mesh.NumOfTriangels());
  if (nTri <= 0) {
    AfxMessageBox("连层失败!");
    return 0;
  }

  std::vector<int> keep(static_cast<size_t>(nTri), 1);
  bool rejected = false;
  // The window closes however the run ends.
  std::unique_ptr<CKvProgressWnd> progress;
  if (parent != nullptr) {
    if (review != 0 && parent->MessageBox("是否人工干预三角形剖面组?", "提示", MB_YESNO) == IDYES) {
      keep = ReviewTriangles(parent, mesh, this, vertexMap, nTri);
      rejected = true;
      for (int k : keep) rejected = rejected && k == 0;
    }
    progress.reset(new CKvProgressWnd);
    progress->Begin(nTri, parent);
    progress->SetPos(0);
    progress->SetText("正在自动连层...");
  }
  if (rejected) {
    progress.reset();
    AfxMessageBox("无合理三角形，处理失败!");
    return 0;
  }

  // Start over: no prisms, no bodies, no linking records; layer numbers renumbered for the run. The old
  // linking is kept aside until the new one is whole and the caller's step with it has run.
  LinkingAside old(*this);
  DiCengBianHao(0);

  // The edges by their pair of boreholes (either order), each pair's edges in list order.
  std::unordered_map<long long, std::vector<size_t>> edgesOf;
  const auto pairKey = [](int a, int b) {
    return (static_cast<long long>(std::min(a, b)) << 32) + static_cast<long long>(static_cast<unsigned>(std::max(a, b)));
  };
  for (size_t e = 0; e < m_vecEdgeZK.size(); ++e)
    edgesOf[pairKey(m_vecEdgeZK[e]->nZK[0], m_vecEdgeZK[e]->nZK[1])].push_back(e);
  std::vector<size_t> candidates;
  for (int t = 0; t < nTri; ++t) {
    if (keep[static_cast<size_t>(t)] == 0) {
      if (progress != nullptr) progress->StepIt();
      continue;
    }
    int first = -1, second = -1, third = -1;
    mesh.Get_Triangles_Vertex(t, first, second, third);
    const int b0 = vertexMap[static_cast<size_t>(third)];
    const int b1 = vertexMap[static_cast<size_t>(second)];
    const int b2 = vertexMap[static_cast<size_t>(first)];

    const int index = static_cast<int>(m_vecTriZK.size());
    m_vecTriZK.push_back(new tagGeoTriZK(b0, b1, b2));
    m_pCurTriZK = m_vecTriZK.back();

    // Sides shared with earlier triangles join their edge; the others become new edges in side order.
    const int sides[3][2] = {{b0, b1}, {b1, b2}, {b2, b0}};
    bool found[3] = {false, false, false};
    int nFound = 0;
    // Only the edges on the pairs of the sides can match one, taken in list order.
    candidates.clear();
    for (const auto& side : sides) {
      const auto it = edgesOf.find(pairKey(side[0], side[1]));
      if (it != edgesOf.end()) candidates.insert(candidates.end(), it->second.begin(), it->second.end());
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (size_t c : candidates) {
      tagGeoEdgeZK* e = m_vecEdgeZK[c];
      if (nFound == 3) break;
      for (int k = 0; k < 3; ++k) {
        if (found[k]) continue;
        const bool same = (e->nZK[0] == sides[k][0] && e->nZK[1] == sides[k][1]) ||
                          (e->nZK[0] == sides[k][1] && e->nZK[1] == sides[k][0]);
        if (!same) continue;
        e->vecTri.push_back(index);
        found[k] = true;
        ++nFound;
        break;
      }
    }
    for (int k = 0; k < 3; ++k) {
      if (found[k]) continue;
      tagGeoEdgeZK* e = new tagGeoEdgeZK(sides[k][0], sides[k][1]);
      e->vecTri.push_back(index);
      edgesOf[pairKey(sides[k][0], sides[k][1])].push_back(m_vecEdgeZK.size());
      m_vecEdgeZK.push_back(e);
    }

    ProcessZKZhuAndYa(m_vecZuanKong[static_cast<size_t>(b0)]);
    ProcessZKZhuAndYa(m_vecZuanKong[static_cast<size_t>(b1)]);
    ProcessZKZhuAndYa(m_vecZuanKong[static_cast<size_t>(b2)]);
    if (m_nLinkMethod == 0)
      ZKLianCengPrism(b0, b1, b2);
    else
      ZKLianCeng_2To3(b0, b1, b2);
    if (progress != nullptr) progress->StepIt();
  }
  m_pCurTriZK = nullptr;  // no current linking triangle outside a run
  DiCengBianHao(1);

  std::vector<tagGeoOutLineZK*> rings;
  FormOutLine(m_vecTriZK, rings);
  std::vector<std::unique_ptr<tagGeoOutLineZK>> owned(rings.begin(), rings.end());
  int linked = 0;
  if (!rings.empty()) {
    // The outline is made aside too: it replaces the old one whole.
    CGeoPolygon outline;
    for (int b : rings.front()->vecZK) {
      const CKvGeoZuanKong* zk = m_vecZuanKong[static_cast<size_t>(b)];
      outline.AddVertex(CGeoVertex(zk->m_dX, zk->m_dY, zk->m_dLevel));
    }
    m_cOutline.Swap(outline);
    m_bLinked = 1;
    linked = 1;
  }
  progress.reset();
  if (withNewLinking) withNewLinking();
  old.Keep();
  return linked;
}
