#pragma once
// The viewport link: what components, their container and the component database know of the 3D view
// that shows them. IViewPort is the interface an OpenGL view offers; the records below are its inputs
// and outputs. Nothing here includes a window header, so the component model can hold the link.

#include "platform/core/win_types.h"
#include "scenecore/scenecore_export.h"
#include "widgetry/geo_vector.h"
#include "widgetry/geo_vertex.h"

class CWnd;
class CGouJian3D;
class CKvCADDataBase;
class CKvCADFrameBase;

/// Result of a pick: the hit count GL selection reported (-1 when the buffer overflowed) and the shared
/// selection buffer. The buffer holds GL hit records one after another: name count, minimum depth, maximum
/// depth (unsigned 32-bit window depths), then the names. The last name of a record is the picked
/// component's pick name (see CKvPickNames), or kBaseName when nothing was named.
struct SELECT_BUFFER {
  int nHits;
  unsigned int* pBuffer;
};

/// The direction a viewport looks from: 0 a free or isometric view, 1 front, 2 back, 3 top, 4 bottom,
/// 5 left, 6 right.
typedef int VIEW_PORT_VIEW_TYPE;

/// A 3D viewport as the component model and the works see it. The OpenGL view implements the operations;
/// a new interface object holds the values noted at each member, and copying copies every member.
class SCENECORE_API IViewPort {
 public:
  /// Input of snapping.
  struct GET_SNAP_IN {
    int x, y;       ///< cursor in client pixels
    int nSnapMode;  ///< 0 no snapping; 1 the frame's snap type; any other value is the snap type itself
    bool bFixX, bFixY, bFixZ;  ///< axis locks: a locked coordinate keeps ptBase's value
    CGeoVertex ptBase;         ///< base point of the axis locks
  };
  /// Output of snapping.
  struct GET_SNAP_OUT {
    CGeoVertex ptWorld;             ///< the resulting world point
    bool bOnWorkPlane;              ///< the point lies on a work plane
    double dPlaneOffset;            ///< that plane's position along its axis
    OldType::CGeoVector vPlaneNormal;  ///< that plane's axis: (1,0,0), (0,1,0) or (0,0,1)
  };

  IViewPort();
  IViewPort(const IViewPort&) = default;
  IViewPort& operator=(const IViewPort&) = default;
  virtual ~IViewPort();

  /// The window of the viewport.
  virtual CWnd* GetWindow() = 0;
  /// Invalidates the whole client area of the viewport without erasing it.
  virtual void InvalidateViewPort() = 0;
  /// World point under client pixel (x, y) at window depth `depth`.
  virtual void UnProjectScreenPoint(int x, int y, double depth, CGeoVertex& world) = 0;
  /// Window coordinates (x, y, depth) of a world point.
  virtual void ProjectWorldPoint(const CGeoVertex& world, double& x, double& y, double& z) = 0;
  virtual VIEW_PORT_VIEW_TYPE GetViewPortViewType() = 0;
  /// The direction the viewport looks along.
  virtual void GetViewPortNormal(OldType::CGeoVector& normal) = 0;
  /// Half-size of the pick box in pixels.
  virtual int GetSnapSize() = 0;
  /// Picks in a client rectangle; `filter` selects what may be hit.
  virtual SELECT_BUFFER GetHitsInRect(const CRect& rect, int filter) = 0;
  /// The nearest picked component of a pick result, or null.
  virtual CGouJian3D* GetTopObject(SELECT_BUFFER buffer) = 0;
  /// The nearest picked component of basic type `type`, or null.
  virtual CGouJian3D* GetTopObjectByType(SELECT_BUFFER buffer, BYTE type) = 0;
  /// 1 when the pick result holds any named component.
  virtual int IsOnAnyObject(SELECT_BUFFER buffer) = 0;
  virtual float GetGridSize() = 0;
  virtual void GetWorldPointAfterSnap(const GET_SNAP_IN& in, GET_SNAP_OUT& out) = 0;
  /// Projects pixel (x, y) onto the plane normal.X + d = 0. \return 1 when it meets the plane.
  virtual int ProjectScreenPointOnPlane(int x, int y, const OldType::CGeoVector& normal, double d,
                                        CGeoVertex& world) = 0;
  /// Projects pixel (x, y) onto the line through `point` along `direction`. \return 1 on success.
  virtual int ProjectScreenPointOnLine(int x, int y, const CGeoVertex& point, const OldType::CGeoVector& direction,
                                       CGeoVertex& world) = 0;
  virtual void SetEditableObject(CGouJian3D* object) = 0;
  virtual void SetHotObject(CGouJian3D* object) = 0;
  virtual CGouJian3D* GetHotObject() = 0;

  CKvCADFrameBase* m_pFrame;   ///< the frame holding the viewport; null; not owned
  CKvCADDataBase* m_pDataBase;  ///< the database the view draws and picks; null; not owned
  double m_dCoorFactor;        ///< model to real coordinates: real = model * factor + origin; 1.0
  double m_dCoorOrigin[3];     ///< 0, 0, 0
  double m_dDispOffset[3];     ///< display offset per axis; 0, 0, 0
  double m_dDispScale[3];      ///< display scale per axis; 1, 1, 1

  // What a component reads when it draws itself in render mode (the view sets them).
  CGouJian3D* m_pHotObject;  ///< the component under the cursor, drawn in the hot colour; null; not owned
  float m_fPointColor[3];    ///< hot colour; red (1, 0, 0)
  float m_fLineColor[3];     ///< selection colour; green (0, 1, 0)
};

/// The active viewport of a frame (its m_pActiveViewPort); null for a null frame. Lets code that must not
/// see window classes follow a database's frame link.
SCENECORE_API IViewPort* GetFrameActiveViewPort(const CKvCADFrameBase* frame);
