/*
 * Default do-nothing hooks for interactive works, and the copying of saved work states, where
 * construction and assignment share one path.
 */
#include "scenecore/view/dt_work3d.h"

#include <algorithm>
#include <cstring>

CDtWork3D::~CDtWork3D() = default;
void CDtWork3D::Run() {}
void CDtWork3D::OnPrepare() {}
void CDtWork3D::OnComplete() {}
void CDtWork3D::OnCancel() {}
int CDtWork3D::OnGetObject(OBJECT_HINT_3D, void*) { return 0; }

COperStackItem_3D::COperStackItem_3D()
    : m_pWork(nullptr), m_nState(0), m_nFlags(0), m_nData(0), m_nMessage(0), m_nPointCount(0), m_fPoints{},
      m_byTypeFilter(0) {}

// Zeroing first leaves the point rows beyond the count at 0, since the assignment does not write
// them.
COperStackItem_3D::COperStackItem_3D(const COperStackItem_3D& other) : COperStackItem_3D() { *this = other; }

COperStackItem_3D& COperStackItem_3D::operator=(const COperStackItem_3D& other) {
  if (&other == this) return *this;
  // Only the pointer is copied, so both items refer to the same work; neither deletes it.
  m_pWork = other.m_pWork;
  m_nState = other.m_nState;
  m_nFlags = other.m_nFlags;
  m_nData = other.m_nData;
  m_nMessage = other.m_nMessage;
  m_nPointCount = other.m_nPointCount;
  // Bounds the copy to the array: a count of 40 copies 30 points, a negative one none.
  const int count = std::clamp<int>(other.m_nPointCount, 0, kMaxPoints);
  std::memcpy(m_fPoints, other.m_fPoints, sizeof(float) * 3 * static_cast<size_t>(count));
  m_byTypeFilter = other.m_byTypeFilter;
  m_aBytes.clear();
  for (BYTE b : other.m_aBytes) m_aBytes.push_back(b);
  return *this;
}

COperStackItem_3D::~COperStackItem_3D() = default;
