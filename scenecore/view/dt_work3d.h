#pragma once
// Interactive 3D works: CDtWork3D is the base of a command object the OpenGL view runs (it is handed to
// the view, receives clicked points and objects, and completes or is cancelled); COperStackItem_3D is a
// saved work state of the view, kept on the view's stack so that a work can be interrupted by another and
// the view can fall back to it.

#include <vector>

#include "platform/core/win_types.h"
#include "scenecore/scenecore_export.h"

/// What CDtWork3D::OnGetObject is handed.
enum OBJECT_HINT_3D {
  OBJECT_HINT_3D_NONE = 0,
  OBJECT_HINT_3D_COMPONENT = 1,  ///< a CGouJian3D*
  OBJECT_HINT_3D_POINT = 2,      ///< three floats of a world point
};

/// Base of the interactive works. The view never deletes a work: whoever creates it deletes it after it
/// has ended.
class SCENECORE_API CDtWork3D {
 public:
  CDtWork3D() = default;
  CDtWork3D(const CDtWork3D&) = default;
  CDtWork3D& operator=(const CDtWork3D&) = default;
  virtual ~CDtWork3D();

  /// Starts the work (called by the view's DoWork). The base does nothing.
  virtual void Run();
  virtual void OnPrepare();
  virtual void OnComplete();
  virtual void OnCancel();
  /// Hands the work an object. \return non-zero when the work took it; 0 in the base
  virtual int OnGetObject(OBJECT_HINT_3D hint, void* pObject);
  /// One step of the work, driven by the view's work message (its first parameter); every concrete work
  /// supplies it.
  virtual int OnWorkMessage(UINT param) = 0;

  int m_nWorkParam = 0;         ///< free word of the work
  uintptr_t m_pWorkData = 0;    ///< free pointer-sized word of the work
};

/// One saved work state of the view.
class SCENECORE_API COperStackItem_3D {
 public:
  static constexpr int kMaxPoints = 30;

  /// Zero points, empty bytes, every other field 0.
  COperStackItem_3D();
  /// Copies the five words, the count, the first count points, the type filter and the bytes.
  COperStackItem_3D(const COperStackItem_3D& other);
  COperStackItem_3D& operator=(const COperStackItem_3D& other);
  virtual ~COperStackItem_3D();

  CDtWork3D* m_pWork;
  int m_nState;
  int m_nFlags;
  int m_nData;
  UINT m_nMessage;
  short m_nPointCount;
  float m_fPoints[kMaxPoints][3];
  BYTE m_byTypeFilter;
  std::vector<BYTE> m_aBytes;
};
