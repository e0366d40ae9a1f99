// The fault import of the project object: a fault file (".ggz") in survey coordinates replaces the
// project's faults, moved into model coordinates.
//
// The file is read into a fresh list and every line is checked before anything changes: a file that is
// damaged or ends early is refused with a message and the project keeps its faults.

#include <cmath>
#include <memory>
#include <vector>

#include "boreframe/data/geo_fault.h"
#include "boreframe/data/survey_import.h"
#include "boreframe/data/record_text.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_fault3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/input_limits.h"
#include "platform/core/ui_provider.h"
#include "stratomill/app_geo_info.h"
#include "widgetry/text_reader.h"

namespace {

/// Owns the faults read so far; they go when the reading is refused.
struct FaultList {
  std::vector<CKvGeoFault*> faults;
  ~FaultList() {
    for (CKvGeoFault* f : faults) delete f;
  }
};

// Every number of the file: finite and within the bound all readers of outside files share.
bool Usable(double v) { return platform::IsInputValue(v); }

/// Why a fault file was refused.
enum class Refusal { kNone, kBadCount, kBadRecord, kShort };

/// Reads the faults of the file at the stream into `out`, each point less (x0, y0).
class CFaultFileReader {
 public:
  CFaultFileReader(FILE* fp, double x0, double y0) : m_fp(fp), m_x0(x0), m_y0(y0) {}

  Refusal Read(std::vector<CKvGeoFault*>& out) {
    if (!Line()) return Refusal::kBadCount;
    m_declared = -1;
    if (widgetry::vsscanf(m_line, "%d\n", &m_declared) != 1 || m_declared < 0) return Refusal::kBadCount;
    // No list is sized from the count: a damaged count ends at the end of the file, not in memory.
    for (int i = 0; i < m_declared; ++i) {
      std::unique_ptr<CKvGeoFault> fault(new CKvGeoFault);
      const Refusal r = ReadFault(*fault);
      if (r != Refusal::kNone) return r;
      out.push_back(fault.release());
      ++m_complete;
    }
    return Refusal::kNone;
  }

  int Declared() const { return m_declared; }
  int Complete() const { return m_complete; }

 private:
  bool Line() { return boreframe::ReadRecordLine(m_fp, m_line); }

  Refusal ReadFault(CKvGeoFault& fault) {
    if (!Line()) return Refusal::kShort;
    boreframe::CRecordTextField name;
    int n = -1;
    if (widgetry::vsscanf(m_line, "%s,%d\n", name.Buffer(), &n) != 2 || n < 0) return Refusal::kBadRecord;
    name.DecodeInto(fault.m_strName);
    for (int k = 0; k < n; ++k) {
      std::unique_ptr<CKvGeoJLD> point(new CKvGeoJLD);
      if (!Line()) return Refusal::kShort;
      boreframe::CRecordTextField pointName;
      double x = 0.0, y = 0.0, top = 0.0, bottom = 0.0;
      if (widgetry::vsscanf(m_line, "%s,%g,%g,%g,%g\n", pointName.Buffer(), &x, &y, &top, &bottom) != 5 ||
          !Usable(x) || !Usable(y) || !Usable(top) || !Usable(bottom))
        return Refusal::kBadRecord;
      pointName.DecodeInto(point->m_strName);
      point->m_dX = x - m_x0;
      point->m_dY = y - m_y0;
      point->m_dTop = top;
      point->m_dBottom = bottom;

      if (!Line()) return Refusal::kShort;
      CKvGeoAttitude& a = point->m_cAttitude;
      if (widgetry::vsscanf(m_line, "%g,%g,%g\n", &a.m_dValue, &a.m_dDipDirection, &a.m_dDipAngle) != 3 ||
          !Usable(a.m_dValue) || !Usable(a.m_dDipDirection) || !Usable(a.m_dDipAngle))
        return Refusal::kBadRecord;
      fault.m_vecJLD.push_back(point.release());
    }
    return Refusal::kNone;
  }

  FILE* m_fp;
  double m_x0;
  double m_y0;
  int m_declared = 0;
  int m_complete = 0;
  char m_line[boreframe::kRecordBufferSize] = {};
};

/// Fault surfaces of `model` whose fault record is one of `old` forget it and its position (a surface
/// without its record draws nothing, and a cut makes no pieces of it).
void UnlinkFaultSurfaces(CStratomillData* model, const std::vector<CKvGeoFault*>& old) {
  if (model == nullptr) return;
  model->FormGjAry(kTypeFault3D);
  CGouJian3DArray& surfaces = model->m_aryGouJian[kTypeFault3D];
  for (int i = 0; i < surfaces.GetSize(); ++i) {
    CGjFault3D* surface = dynamic_cast<CGjFault3D*>(surfaces[i]);
    if (surface == nullptr || surface->m_pFault == nullptr) continue;
    for (const CKvGeoFault* f : old) {
      if (surface->m_pFault == f) {
        surface->m_pFault = nullptr;
        surface->m_nFaultIndex = -1;  // a cut must not tie its pieces to the new fault of that position
        break;
      }
    }
  }
}

/// UnlinkFaultSurfaces of the model of every node from `pos` on and below them.
void UnlinkTreeFaults(CModelTree::Position pos, const std::vector<CKvGeoFault*>& old) {
  for (; pos != nullptr; pos = pos->next) {
    if (pos->data != nullptr) UnlinkFaultSurfaces(pos->data->m_pData, old);
    UnlinkTreeFaults(pos->firstChild, old);
  }
}

}  // namespace

int CAppGeoInfo::LoadFault(FILE* fp) {
  if (fp == nullptr) return 0;

  FaultList read;
  CFaultFileReader reader(fp, m_dX0, m_dY0);
  const Refusal refusal = reader.Read(read.faults);
  if (refusal != Refusal::kNone) {
    CString text;
    if (refusal == Refusal::kBadCount) {
      text = kFaultFileBadCount;
    } else if (refusal == Refusal::kBadRecord) {
      text.Format(kFaultFileBadRecord, reader.Complete() + 1);
    } else {
      text.Format(kFaultFileShort, reader.Declared(), reader.Complete());
    }
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
    return 0;
  }

  // The models of the tree may hold surfaces of the old faults: they must not keep pointing at them.
  UnlinkTreeFaults(m_ModelTree.begin(), m_vecFault);
  UnlinkFaultSurfaces(m_pZuanKongData, m_vecFault);
  UnlinkFaultSurfaces(m_pModelZKData, m_vecFault);
  m_vecFault.swap(read.faults);  // the old faults go with `read`
  return 1;
}
