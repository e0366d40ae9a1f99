#pragma once
// C3dCamera: the camera of the OpenGL windows. It holds the eye, the look-at point and the up vector, the
// focal length (the eye's distance to the look-at point) and three orientation angles, the projection
// (perspective with a nested zoom window, or orthographic) and the clip distances. It loads the GL
// projection and model-view matrices, converts between window pixels and world points, fits the view to a
// box, and animates the moves to the standard views and the fly-through along a route on timer 1 of the
// window that owns it.
//
// Angles are degrees in the fields and arguments, radians in CKvMatrix44. With
// R = Rz(-yaw) * Ry(roll) * Rx(pitch) (rotations about the world axes, counter-clockwise for positive
// angles) the eye lies at look-at + R (0, -F, 0) and the up vector is R (0, 0, 1): in the camera's own frame
// x points right, y along the line of sight and z up. Coordinates below 0.00001 in magnitude are stored as
// exactly 0 wherever the camera computes a point ("snapped").
//
// The zoom window and the full window are in near-plane coordinates: the full window is the whole near-plane
// window, (-n * aspect, -n, n * aspect, n) with n = near * tan(field of view / 2), so a zoom window equal to
// it leaves the projection unchanged on windows of any shape, and ZoomWindow's isotropic pixel mapping is the
// exact inverse of the view's own.

#include <vector>

#include "platform/core/win_types.h"
#include "platform/ui/ui_types.h"
#include "scenecore/scenecore_export.h"
#include "scenecore/view/frustum.h"
#include "scenecore/view/matrix44.h"
#include "widgetry/geo_vector.h"
#include "widgetry/geo_vertex.h"

class CWnd;

/// The standard camera positions and the route fly-through.
enum CAMERA_POSITION {
  CAMERA_NONE = 0,
  CAMERA_FRONT = 1,     ///< eye on +x of the look-at point
  CAMERA_BACK = 2,      ///< eye on -x
  CAMERA_TOP = 3,       ///< eye on +z
  CAMERA_BOTTOM = 4,    ///< eye on -z
  CAMERA_LEFT = 5,      ///< eye on +y
  CAMERA_RIGHT = 6,     ///< eye on -y
  CAMERA_ISO_FRONT = 7,  ///< eye along (+k, +k, +k)
  CAMERA_ISO_BACK = 8,   ///< eye along (-k, -k, +k)
  CAMERA_CRUISE = 9,     ///< the route fly-through (current position only)
};

class SCENECORE_API C3dCamera {
 public:
  /// Window timer the animations run on.
  static constexpr UINT_PTR kAnimateTimerId = 1;
  /// Milliseconds between the frames of a standard-view animation.
  static constexpr UINT kAnimateElapse = 50;

  C3dCamera();
  /// Copies every field, a running animation's timer, frame and path included; the display list stays the
  /// source's (the copy owns none).
  C3dCamera(const C3dCamera& other);
  /// Copies the flags (the current position among them), size, projection values, viewport, eye, look-at,
  /// up, focal length, angles, both saved matrices and the frustum; keeps its own zoom window, full window
  /// and path, and becomes idle (timer 0, frame -1).
  C3dCamera& operator=(const C3dCamera& other);
  /// Deletes the camera's display list when it has one (the owning window's context must be current).
  virtual ~C3dCamera();

  /// The defaults: look-at at the origin, the eye at distance 9 seen with pitch -30 and yaw 30, up (0, 0, 1),
  /// angles 0, field of view 45, near 1, far 100000, perspective, no current position, projection reset
  /// pending.
  void ReInit();

  /// Loads the viewing transform onto the current (model-view, identity) matrix and reads it back. A
  /// pending projection reset runs first.
  void PositionCamera();
  /// Sets the viewport and the projection for a client area of width x height pixels (0, 0 keeps the stored
  /// size), then leaves the model-view matrix current and reset.
  void ResetView(int width, int height);

  /// World point under pixel (x, y) (y downward from the top) at eye distance F + offset, snapped. Left
  /// unchanged when the saved matrices cannot be inverted.
  void GetWorldCoord(int x, int y, double offset, OldType::CGeoVector& result) const;
  /// Pixel position (y downward) of a world point; depth is F plus the window depth.
  void GetScreenCoord(double x, double y, double z, double& sx, double& sy, double& depth) const;

  void GetEyePos(double* x, double* y, double* z) const;
  void GetLookAtPos(double* x, double* y, double* z) const;
  void GetUpVector(double* x, double* y, double* z) const;
  /// eye := (x, y, z), then the angles, the focal length and the up vector follow it.
  void SetEyePos(double x, double y, double z);
  /// look-at := (x, y, z); nothing is recomputed.
  void SetLookAtPos(double x, double y, double z);
  /// up := (x, y, z); nothing is recomputed.
  void SetUpVector(double x, double y, double z);
  /// Store the clip distance and reload the projection (without the zoom window).
  void SetNearClipPlane(double dist);
  void SetFarClipPlane(double dist);

  /// F := distance from eye to look-at, 1.0 when that is below 0.00001.
  void CalculateFocalLength();
  double GetFocalLength() const { return m_dFocalLength; }
  /// Sets F keeping the orientation: the eye moves (keepLookAt non-zero) or the look-at point does.
  void SetFocalLength(double dist, int keepLookAt);
  /// Recomputes F, pitch and yaw from eye, look-at and up; roll is kept.
  void CalculateYawPitchRoll();
  /// up := Rz(-yaw) * Rx(pitch) * (0, 0, 1), snapped.
  void CalculateUpVector();
  /// CalculateYawPitchRoll, then the three angles (both names are one operation).
  void GetRotationAboutEye(double* pitch, double* roll, double* yaw);
  void GetRotationAboutLookAt(double* pitch, double* roll, double* yaw);
  /// Keeps the look-at point and places the eye and the up vector by pitch and yaw; stores roll only.
  void SetRotationAboutLookAt(double pitch, double roll, double yaw);
  /// Keeps the eye and places the look-at point and the up vector by pitch and yaw; stores roll only.
  void SetRotationAboutEye(double pitch, double roll, double yaw);
  /// R (camera frame to world) from the stored angles.
  void GetRotationMatrix(CKvMatrix44& m) const;
  /// The inverse of R (world to camera frame).
  void GetInvRotationMatrix(CKvMatrix44& m) const;
  /// Eye, look-at, and unit up and right vectors from the window centre towards the top-edge and
  /// right-edge centres (world points at offset 0).
  void GetVectorsForRayTracingCamera(OldType::CGeoVector& eye, OldType::CGeoVector& lookAt,
                                     OldType::CGeoVector& up, OldType::CGeoVector& right) const;

  /// Narrows the zoom window to a rectangle dragged in client pixels, then reloads the projection.
  void ZoomWindow(const CRect& rect);
  /// Part of the window's half width and half height left free round a fitted box.
  static constexpr double kFitMargin = 0.05;

  /// Keeps the direction of view and places the eye (look-at point, focal length, far distance) so that
  /// every corner of the box lies inside the window less the margin, as large as that allows, in either
  /// projection, centred (FitPoints with the corners). The look-at point lies on the box's middle depth (orthographic: nearer, when the eye would
  /// otherwise stand inside the box). A box without extent only moves the look-at point onto it.
  void FitBounds(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);
  /// A point a fit shows, with how far what is drawn there reaches beyond its projection, in pixels (a
  /// bitmap text drawn from the point: its width to the right and its height upward).
  struct FitPoint {
    double x = 0.0, y = 0.0, z = 0.0;
    int left = 0, right = 0, below = 0, above = 0;
  };
  /// Keeps the direction of view and places the eye so that every point, with its reaches, lies inside the
  /// window less the margin, as large as that allows, in either projection, and centred: the margins on
  /// opposite sides are equal (on the side that limits the size, both are the margin). FitBounds fits the
  /// box's eight corners so.
  void FitPoints(const std::vector<FitPoint>& points);
  /// The camera's own frame as the viewing transform builds it from the angles: unit vectors to the right,
  /// along the line of sight and up.
  void GetViewFrame(OldType::CGeoVector& right, OldType::CGeoVector& ahead, OldType::CGeoVector& up);
  /// Fills the frustum planes from the current GL projection and model-view matrices.
  void ExtractFrustum();
  /// Where the line of sight through the window centre meets the plane normal . X + d = 0.
  /// \return 1 with the point in out, 0 when the line does not meet the plane in one point
  int ProjectCenterOfScreenOnPlane(double d, const OldType::CGeoVector& normal, CGeoVertex& out) const;

  /// Starts the animated move to standard view `position` (1 to 8) on timer 1 of pWnd; nothing while an
  /// animation runs, for another value or without a window.
  void StartAnimatePosition(CWnd* pWnd, int position);
  /// Starts the fly-through along a route (at least two points) on timer 1 of pWnd, one frame per period.
  void StartAnimateCruise(CWnd* pWnd, const std::vector<OldType::CGeoVector>& route, unsigned int period);
  /// One animation step; windows call it on their timer ticks. Does nothing while no animation runs.
  void AnimatePosition(CWnd* pWnd);

  const CKvFrustum& GetFrustum() const { return m_cFrustum; }
  /// True while an animation runs.
  bool IsAnimating() const { return m_nAnimateTimer != 0; }

  // ---- State (public, as the view windows read and set it) ---------------------------------------------------
  int m_bInitialized = 0;      ///< set by ReInit
  int m_bResetClipPlanes = 0;  ///< the next PositionCamera first calls ResetView (0, 0)
  unsigned int m_uiDisplayList = 0;  ///< display list owned by the camera, 0 for none
  int m_bPerspective = 0;      ///< non-zero: perspective projection; 0: orthographic
  int m_nCurPosition = 0;      ///< CAMERA_POSITION of the last animation, 0 when none
  int m_iScreenWidth = 0, m_iScreenHeight = 0;
  double m_dFieldOfView = 45.0;  ///< vertical, degrees
  double m_dAspect = 1.0;
  double m_dLeft = 0.0, m_dRight = 0.0, m_dBottom = 0.0, m_dTop = 0.0;  ///< orthographic volume
  double m_dNear = 1.0, m_dFar = 100000.0;
  int m_nViewport[4] = {0, 0, 0, 0};
  OldType::CGeoVector m_vEye, m_vLookAt, m_vUp;
  double m_dFocalLength = 9.0;
  double m_dPitch = 0.0, m_dRoll = 0.0, m_dYaw = 0.0;
  double m_dModelViewMatrix[16] = {};
  double m_dProjectionMatrix[16] = {};
  CKvFrustum m_cFrustum{};
  double m_dZoomWnd[4] = {0.0, 0.0, 0.0, 0.0};  ///< x0, y0, x1, y1 (near-plane coordinates)
  double m_dFullWnd[4] = {0.0, 0.0, 0.0, 0.0};  ///< the whole near-plane window
  int m_nAnimateTimer = 0;   ///< timer id while an animation runs, 0 when idle
  int m_nAnimateFrame = -1;  ///< next path index
  std::vector<OldType::CGeoVector> m_aryAnimatePath;

 private:
  /// Places the eye at the focal length from the look-at point, back along `sight` (the line of sight the
  /// camera had), and keeps `roll`: a fit keeps the camera's direction exactly. Taking the direction again
  /// from the angles would turn it a little at every fit, as the orientation turns degrees into radians with
  /// a shorter factor than the angles are read with. A sight without length takes the angles.
  void KeepSightFromLookAt(const OldType::CGeoVector& sight, double pitch, double roll, double yaw);
  /// Rz(-yaw) * Ry(roll) * Rx(pitch) with the orientation factor (roll left out when withRoll is false).
  static CKvMatrix44 Rotation(double pitch, double roll, double yaw, bool withRoll);
  /// Loads the projection matrix (identity, then zoom and perspective, or the orthographic volume).
  void LoadProjection(bool withZoom);
  void StopAnimation(CWnd* pWnd);
};
