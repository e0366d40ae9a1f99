#pragma once
// CPlanes: the three axis-aligned work planes of an OpenGL view (x = const, y = const, z = const). Snapping
// asks for the nearest plane a sight ray hits; the view's grid size is the active plane's grid step; each
// enabled plane can be drawn as a translucent grid around the point the window centre looks at, with the
// last hit marked by a small cross.

#include "scenecore/scenecore_export.h"
#include "widgetry/geo_vector.h"
#include "widgetry/geo_vertex.h"

class C3dCamera;

/// One work plane.
struct SWorkPlane {
  float fOffset;      ///< position of the plane along its axis
  float fColor[4];    ///< grid colour; the alpha is the base of every drawn alpha
  int bEnable;        ///< takes part in snapping and drawing
  int bVisible;       ///< drawn (when also enabled)
  float fGridSize;    ///< grid step, set by every drawing of the plane
};

class SCENECORE_API CPlanes {
 public:
  /// x plane red, y plane green, z plane blue (alpha 0.2), all at offset 0 and visible; only z enabled.
  CPlanes();
  /// The copy's current plane is its own record of the same axis; it owns its own plane point.
  CPlanes(const CPlanes& other);
  CPlanes& operator=(const CPlanes& other);
  virtual ~CPlanes();

  int IsXWorkPlaneEnable() const { return m_aPlane[0].bEnable; }
  int IsXWorkPlaneVisible() const { return m_aPlane[0].bVisible; }
  void SetXWorkPlaneVisibles(int visible) { m_aPlane[0].bVisible = visible; }
  void EnableXWorkPlane(int enable) { m_aPlane[0].bEnable = enable; }
  int IsYWorkPlaneEnable() const { return m_aPlane[1].bEnable; }
  int IsYWorkPlaneVisible() const { return m_aPlane[1].bVisible; }
  void SetYWorkPlaneVisibles(int visible) { m_aPlane[1].bVisible = visible; }
  void EnableYWorkPlane(int enable) { m_aPlane[1].bEnable = enable; }
  int IsZWorkPlaneEnable() const { return m_aPlane[2].bEnable; }
  int IsZWorkPlaneVisible() const { return m_aPlane[2].bVisible; }
  void SetZWorkPlaneVisibles(int visible) { m_aPlane[2].bVisible = visible; }
  void EnableZWorkPlane(int enable) { m_aPlane[2].bEnable = enable; }
  void SetUsingPlanePoint(bool using_) { m_bUsingPlanePoint = using_; }

  /// Nearest hit of the ray from `start` along `dir` on an enabled plane. A first pass tries only the planes
  /// the ray crosses steeply (axis component of dir above 0.5 in magnitude); a second pass, when the first
  /// found nothing, tries every enabled plane. A hit lies ahead of the start and more than 0.00001 from it;
  /// equal distances keep the earlier plane (x before y before z).
  /// \return the hit, owned by the planes and valid until the next call; null when no plane is hit
  CGeoVertex* GetPointOnWorkPlanes(const CGeoVertex& start, const OldType::CGeoVector& dir);
  /// Offset and axis of the plane of the last hit; both left unchanged without one.
  void GetCurrentWorkPlane(double& offset, OldType::CGeoVector& axis) const;
  /// Grid step of the z plane when enabled, else of the y plane, else of the x plane, else 0.
  float GetActiveWorkPlaneGridSize() const;
  /// Draws the enabled and visible planes around the point the camera's window centre looks at; the plane
  /// of the last hit is emphasised when highlight is set and the view snaps on it. The view's context must
  /// be current.
  void DrawWorkPlanes(C3dCamera* pCamera, bool highlight);
  /// No settings dialog: does nothing.
  void SetupDialog() {}

  SWorkPlane m_aPlane[3];             ///< x, y, z
  SWorkPlane* m_pCurPlane = nullptr;  ///< plane of the last successful hit
  CGeoVertex* m_pPlanePoint = nullptr;  ///< point of that hit (owned)
  int m_nMarkFlag = 2;                ///< the cross at the plane point is drawn only while above 0
  bool m_bUsingPlanePoint = false;    ///< set by the view while the snapped point lies on a work plane

 private:
  void CopyFrom(const CPlanes& other);
  /// No axes are drawn.
  void DrawAxes(C3dCamera*) {}
};
