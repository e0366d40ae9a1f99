#pragma once
// Shared fixtures of the component suites: a viewport that counts its invalidations, and a component that
// records its destruction and the database's calls.

#include <set>
#include <string>
#include <vector>

#include "scenecore/components/goujian3d.h"
#include "scenecore/view/viewport.h"

namespace fixtures {

/// A viewport that only counts InvalidateViewPort calls; the other operations answer nothing.
class CountingViewPort : public IViewPort {
 public:
  int invalidations = 0;

  CWnd* GetWindow() override { return nullptr; }
  void InvalidateViewPort() override { ++invalidations; }
  void UnProjectScreenPoint(int, int, double, CGeoVertex&) override {}
  void ProjectWorldPoint(const CGeoVertex&, double&, double&, double&) override {}
  VIEW_PORT_VIEW_TYPE GetViewPortViewType() override { return 0; }
  void GetViewPortNormal(OldType::CGeoVector&) override {}
  int GetSnapSize() override { return 4; }
  SELECT_BUFFER GetHitsInRect(const CRect&, int) override { return SELECT_BUFFER{0, nullptr}; }
  CGouJian3D* GetTopObject(SELECT_BUFFER) override { return nullptr; }
  CGouJian3D* GetTopObjectByType(SELECT_BUFFER, BYTE) override { return nullptr; }
  int IsOnAnyObject(SELECT_BUFFER) override { return 0; }
  float GetGridSize() override { return 1.0f; }
  void GetWorldPointAfterSnap(const GET_SNAP_IN&, GET_SNAP_OUT&) override {}
  int ProjectScreenPointOnPlane(int, int, const OldType::CGeoVector&, double, CGeoVertex&) override { return 0; }
  int ProjectScreenPointOnLine(int, int, const CGeoVertex&, const OldType::CGeoVector&, CGeoVertex&) override {
    return 0;
  }
  void SetEditableObject(CGouJian3D*) override {}
  void SetHotObject(CGouJian3D* object) override { m_pHotObject = object; }
  CGouJian3D* GetHotObject() override { return m_pHotObject; }
};

/// The ids of the probe components destroyed so far (tests clear it).
inline std::set<DWORD>& Destroyed() {
  static std::set<DWORD> ids;
  return ids;
}

/// The calls the database made on probe components, as "name:id" texts in order (tests clear it).
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

/// A component that records its destruction, its derived-value computation, OnDestroy and drawing.
class Probe : public CGouJian3D {
 public:
  Probe(BYTE type, DWORD seq, int undoRecord = 1) {
    m_dwGouJianID = (static_cast<DWORD>(type) << 24) | seq;
    m_dwGouJianNO = seq;
    m_bUndoRecord = undoRecord;
  }
  ~Probe() override { Destroyed().insert(m_dwGouJianID); }
  void OnCalcParameters() override { Record("calc"); }
  void CalExtent() override {
    Record("extent");
    SetExtent(x, y, z, x + size, y + size, z + size);
  }
  void OnDestroy() override { Record("destroy"); }
  void DrawGL(UINT mode, double*, double*, int, int highlight) override {
    Record(std::string("draw") + std::to_string(mode) + "/" + std::to_string(highlight));
  }
  int QueryBasicType() override { return get_Gjlx(); }

  void Record(const std::string& what) const { Calls().push_back(what + ":" + std::to_string(m_dwGouJianNO)); }

  double x = 0.0, y = 0.0, z = 0.0, size = 1.0;
};

}  // namespace fixtures
