#include "scenecore/view/camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/ui/wnd.h"
#include "scenecore/components/space_math.h"
#include "scenecore/view/view_math.h"

using OldType::CGeoVector;

namespace {

/// Below this a camera value counts as zero (view units, or degrees off a pole); rounding of stored views.
constexpr double kSnap = 0.00001;

double Snapped(double v) { return std::fabs(v) < kSnap ? 0.0 : v; }

CGeoVector Snapped(const CGeoVertex& v) { return CGeoVector(Snapped(v.x), Snapped(v.y), Snapped(v.z)); }

CGeoVector Unit(const CGeoVertex& v) {
  CGeoVector u(v);
  u.Normalize();
  return u;
}

/// Eye direction of each standard view from the look-at point, and the turning axis used when the eye
/// already lies on that line. The isometric views turn about the horizontal axis (1, -1, 0), which is
/// perpendicular to both isometric directions as the other axes are to theirs.
struct StandardView {
  CGeoVector direction;
  CGeoVector axis;
};

StandardView StandardViewOf(int position) {
  constexpr double k = 0.5773502588272095;
  const double h = std::sqrt(0.5);
  switch (position) {
    case CAMERA_FRONT: return {CGeoVector(1.0, 0.0, 0.0), scenecore::G_vAxisY};
    case CAMERA_BACK: return {CGeoVector(-1.0, 0.0, 0.0), scenecore::G_vAxisY};
    case CAMERA_TOP: return {CGeoVector(0.0, 0.0, 1.0), scenecore::G_vAxisY};
    case CAMERA_BOTTOM: return {CGeoVector(0.0, 0.0, -1.0), scenecore::G_vAxisY};
    case CAMERA_LEFT: return {CGeoVector(0.0, 1.0, 0.0), scenecore::G_vAxisZ};
    case CAMERA_RIGHT: return {CGeoVector(0.0, -1.0, 0.0), scenecore::G_vAxisZ};
    case CAMERA_ISO_FRONT: return {CGeoVector(k, k, k), CGeoVector(h, -h, 0.0)};
    default: return {CGeoVector(-k, -k, k), CGeoVector(h, -h, 0.0)};
  }
}

}  // namespace

C3dCamera::C3dCamera() { ReInit(); }

C3dCamera::C3dCamera(const C3dCamera& other)
    : m_bInitialized(other.m_bInitialized),
      m_bResetClipPlanes(other.m_bResetClipPlanes),
      m_uiDisplayList(0),
      m_bPerspective(other.m_bPerspective),
      m_nCurPosition(other.m_nCurPosition),
      m_iScreenWidth(other.m_iScreenWidth),
      m_iScreenHeight(other.m_iScreenHeight),
      m_dFieldOfView(other.m_dFieldOfView),
      m_dAspect(other.m_dAspect),
      m_dLeft(other.m_dLeft),
      m_dRight(other.m_dRight),
      m_dBottom(other.m_dBottom),
      m_dTop(other.m_dTop),
      m_dNear(other.m_dNear),
      m_dFar(other.m_dFar),
      m_vEye(other.m_vEye),
      m_vLookAt(other.m_vLookAt),
      m_vUp(other.m_vUp),
      m_dFocalLength(other.m_dFocalLength),
      m_dPitch(other.m_dPitch),
      m_dRoll(other.m_dRoll),
      m_dYaw(other.m_dYaw),
      m_cFrustum(other.m_cFrustum),
      m_nAnimateTimer(other.m_nAnimateTimer),
      m_nAnimateFrame(other.m_nAnimateFrame),
      m_aryAnimatePath(other.m_aryAnimatePath) {
  std::copy_n(other.m_nViewport, 4, m_nViewport);
  std::copy_n(other.m_dModelViewMatrix, 16, m_dModelViewMatrix);
  std::copy_n(other.m_dProjectionMatrix, 16, m_dProjectionMatrix);
  std::copy_n(other.m_dZoomWnd, 4, m_dZoomWnd);
  std::copy_n(other.m_dFullWnd, 4, m_dFullWnd);
}

C3dCamera& C3dCamera::operator=(const C3dCamera& other) {
  if (this == &other) return *this;
  m_bInitialized = other.m_bInitialized;
  m_bResetClipPlanes = other.m_bResetClipPlanes;
  m_bPerspective = other.m_bPerspective;
  m_nCurPosition = other.m_nCurPosition;
  m_iScreenWidth = other.m_iScreenWidth;
  m_iScreenHeight = other.m_iScreenHeight;
  m_dFieldOfView = other.m_dFieldOfView;
  m_dAspect = other.m_dAspect;
  m_dLeft = other.m_dLeft;
  m_dRight = other.m_dRight;
  m_dBottom = other.m_dBottom;
  m_dTop = other.m_dTop;
  m_dNear = other.m_dNear;
  m_dFar = other.m_dFar;
  std::copy_n(other.m_nViewport, 4, m_nViewport);
  m_vEye = other.m_vEye;
  m_vLookAt = other.m_vLookAt;
  m_vUp = other.m_vUp;
  m_dFocalLength = other.m_dFocalLength;
  m_dPitch = other.m_dPitch;
  m_dRoll = other.m_dRoll;
  m_dYaw = other.m_dYaw;
  std::copy_n(other.m_dModelViewMatrix, 16, m_dModelViewMatrix);
  std::copy_n(other.m_dProjectionMatrix, 16, m_dProjectionMatrix);
  m_cFrustum = other.m_cFrustum;
  m_nAnimateTimer = 0;
  m_nAnimateFrame = -1;
  return *this;
}

C3dCamera::~C3dCamera() {
  if (m_uiDisplayList != 0) glDeleteLists(m_uiDisplayList, 1);
}

void C3dCamera::ReInit() {
  if (m_uiDisplayList != 0) glDeleteLists(m_uiDisplayList, 1);
  m_uiDisplayList = 0;
  m_bInitialized = 1;
  m_bResetClipPlanes = 1;
  m_bPerspective = 1;
  m_nCurPosition = CAMERA_NONE;
  m_dFieldOfView = 45.0;
  m_dNear = 1.0;
  m_dFar = 100000.0;
  m_vLookAt = CGeoVector(0.0, 0.0, 0.0);
  m_vUp = CGeoVector(0.0, 0.0, 1.0);
  m_dFocalLength = 9.0;
  // The eye stands at the focal length from the origin, seen with pitch -30 and yaw 30.
  CGeoVector eye(0.0, -m_dFocalLength, 0.0);
  Rotation(-30.0, 0.0, 30.0, false).ApplyMatrixToPoint(eye);
  m_vEye = Snapped(eye);
  m_dPitch = m_dRoll = m_dYaw = 0.0;
}

CKvMatrix44 C3dCamera::Rotation(double pitch, double roll, double yaw, bool withRoll) {
  CKvMatrix44 m;
  m.Rotate(scenecore::G_vOrigin, scenecore::G_vAxisX, pitch * scenecore::kDegToRadShort);
  if (withRoll) m.Rotate(scenecore::G_vOrigin, scenecore::G_vAxisY, roll * scenecore::kDegToRadShort);
  m.Rotate(scenecore::G_vOrigin, scenecore::G_vAxisZ, -yaw * scenecore::kDegToRadShort);
  return m;
}

// ---- Matrices --------------------------------------------------------------------------------------------------

void C3dCamera::PositionCamera() {
  if (m_bResetClipPlanes) {
    ResetView(0, 0);
    m_bResetClipPlanes = 0;
  }
  CGeoVector up = m_vUp;
  if (m_dRoll != 0.0) {
    up = CGeoVector(0.0, 0.0, 1.0);
    Rotation(m_dPitch, m_dRoll, m_dYaw, true).ApplyMatrixToPoint(up);
  }
  gluLookAt(m_vEye.x, m_vEye.y, m_vEye.z, m_vLookAt.x, m_vLookAt.y, m_vLookAt.z, up.x, up.y, up.z);
  glGetDoublev(GL_MODELVIEW_MATRIX, m_dModelViewMatrix);
}

void C3dCamera::LoadProjection(bool withZoom) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (m_bPerspective) {
    if (withZoom) {
      const double a = m_dAspect;
      const double n = m_dNear * std::tan(m_dFieldOfView / 2.0 * scenecore::kDegToRad);
      m_dFullWnd[0] = -n * a;
      m_dFullWnd[1] = -n;
      m_dFullWnd[2] = n * a;
      m_dFullWnd[3] = n;
      // A camera that was never zoomed or fitted shows the whole window.
      if (m_dZoomWnd[0] == 0.0 && m_dZoomWnd[1] == 0.0 && m_dZoomWnd[2] == 0.0 && m_dZoomWnd[3] == 0.0)
        std::copy_n(m_dFullWnd, 4, m_dZoomWnd);
      if (std::isfinite(n) && n * std::min(a, 1.0) > 0.0) {
        // Places the zoom window over the view, keeping its proportions: the horizontal coordinate is
        // measured in units of n * aspect, the vertical one in units of n.
        const double dx = std::max(m_dZoomWnd[2] - m_dZoomWnd[0], kSnap);
        const double dy = std::max(m_dZoomWnd[3] - m_dZoomWnd[1], kSnap);
        const double s = std::min(2.0 * n * a / dx, 2.0 * n / dy);
        const double cx = (m_dZoomWnd[0] + m_dZoomWnd[2]) / 2.0;
        const double cy = (m_dZoomWnd[1] + m_dZoomWnd[3]) / 2.0;
        double zoom[16] = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1, 0, -s * cx / (n * a), -s * cy / n, 0, 1};
        glMultMatrixd(zoom);
      }
    }
    gluPerspective(m_dFieldOfView, m_dAspect, m_dNear, m_dFar);
  } else {
    glOrtho(m_dLeft, m_dRight, m_dBottom, m_dTop, m_dNear, m_dFar);
  }
  glGetDoublev(GL_PROJECTION_MATRIX, m_dProjectionMatrix);
}

void C3dCamera::ResetView(int width, int height) {
  if (width != 0 || height != 0) {
    m_iScreenWidth = width;
    m_iScreenHeight = height;
  }
  // A side of 0 pixels counts as 1 in the proportions, so the projection stays finite.
  const double w = std::max(m_iScreenWidth, 1), h = std::max(m_iScreenHeight, 1);
  m_dAspect = w / h;
  const double t = m_dFocalLength * std::tan(m_dFieldOfView / 2.0 * scenecore::kDegToRad);
  if (m_iScreenWidth > m_iScreenHeight) {
    m_dLeft = -t * w / h, m_dRight = t * w / h;
    m_dBottom = -t, m_dTop = t;
  } else {
    m_dLeft = -t, m_dRight = t;
    m_dBottom = -t * h / w, m_dTop = t * h / w;
  }
  glViewport(0, 0, std::max(m_iScreenWidth, 0), std::max(m_iScreenHeight, 0));
  LoadProjection(true);
  glGetIntegerv(GL_VIEWPORT, m_nViewport);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void C3dCamera::SetNearClipPlane(double dist) {
  m_dNear = dist;
  LoadProjection(false);
  glMatrixMode(GL_MODELVIEW);
}

void C3dCamera::SetFarClipPlane(double dist) {
  m_dFar = dist;
  LoadProjection(false);
  glMatrixMode(GL_MODELVIEW);
}

// ---- Pixels and world points ------------------------------------------------------------------------------------

void C3dCamera::GetWorldCoord(int x, int y, double offset, CGeoVector& result) const {
  const double winX = x, winY = m_nViewport[3] - y;
  const double d = m_dFocalLength + offset, n = m_dNear, f = m_dFar;
  if (f == n || (m_bPerspective && d == 0.0)) return;
  const double winZ = m_bPerspective ? ((n + f) - 2.0 * n * f / d) / (2.0 * (f - n)) + 0.5 : (d - n) / (f - n);
  double px = 0, py = 0, pz = 0;
  if (gluUnProject(winX, winY, winZ, m_dModelViewMatrix, m_dProjectionMatrix, m_nViewport, &px, &py, &pz) != GL_TRUE)
    return;
  if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(pz)) return;
  result = Snapped(CGeoVertex(px, py, pz));
}

void C3dCamera::GetScreenCoord(double x, double y, double z, double& sx, double& sy, double& depth) const {
  double wx = 0, wy = 0, wz = 0;
  if (gluProject(x, y, z, m_dModelViewMatrix, m_dProjectionMatrix, m_nViewport, &wx, &wy, &wz) != GL_TRUE) return;
  sx = wx;
  sy = m_nViewport[3] - wy;
  depth = m_dFocalLength + wz;
}

void C3dCamera::GetEyePos(double* x, double* y, double* z) const {
  *x = m_vEye.x, *y = m_vEye.y, *z = m_vEye.z;
}

void C3dCamera::GetLookAtPos(double* x, double* y, double* z) const {
  *x = m_vLookAt.x, *y = m_vLookAt.y, *z = m_vLookAt.z;
}

void C3dCamera::GetUpVector(double* x, double* y, double* z) const {
  *x = m_vUp.x, *y = m_vUp.y, *z = m_vUp.z;
}

void C3dCamera::SetEyePos(double x, double y, double z) {
  m_vEye = CGeoVector(x, y, z);
  CalculateYawPitchRoll();
  CalculateUpVector();
}

void C3dCamera::SetLookAtPos(double x, double y, double z) { m_vLookAt = CGeoVector(x, y, z); }

void C3dCamera::SetUpVector(double x, double y, double z) { m_vUp = CGeoVector(x, y, z); }

// ---- Orientation ------------------------------------------------------------------------------------------------

void C3dCamera::CalculateFocalLength() {
  m_dFocalLength = m_vEye.Distance(m_vLookAt);
  if (m_dFocalLength < kSnap) m_dFocalLength = 1.0;
}

void C3dCamera::SetFocalLength(double dist, int keepLookAt) {
  double pitch = 0, roll = 0, yaw = 0;
  GetRotationAboutEye(&pitch, &roll, &yaw);
  m_dFocalLength = dist;
  if (keepLookAt)
    SetRotationAboutLookAt(pitch, roll, yaw);
  else
    SetRotationAboutEye(pitch, roll, yaw);
}

void C3dCamera::CalculateYawPitchRoll() {
  CalculateFocalLength();
  const CGeoVector d = Snapped(m_vEye - m_vLookAt);
  const double s = std::clamp(-d.z / m_dFocalLength, -1.0, 1.0);
  m_dPitch = std::asin(s) * scenecore::kRadToDeg;
  if (m_vUp.z < 0.0) m_dPitch = 180.0 - m_dPitch;
  double a = 0.0, b = 0.0;
  if (std::fabs(m_dPitch - 90.0) < kSnap)
    a = -m_vUp.x, b = -m_vUp.y;
  else if (std::fabs(m_dPitch + 90.0) < kSnap)
    a = m_vUp.x, b = m_vUp.y;
  else if (m_dPitch >= 90.0)
    a = d.x, b = d.y;
  else
    a = -d.x, b = -d.y;
  m_dYaw = std::atan2(a, b) * scenecore::kRadToDeg;
}

void C3dCamera::CalculateUpVector() {
  CGeoVector up(0.0, 0.0, 1.0);
  Rotation(m_dPitch, 0.0, m_dYaw, false).ApplyMatrixToPoint(up);
  m_vUp = Snapped(up);
}

void C3dCamera::GetRotationAboutEye(double* pitch, double* roll, double* yaw) {
  CalculateYawPitchRoll();
  *pitch = m_dPitch, *roll = m_dRoll, *yaw = m_dYaw;
}

void C3dCamera::GetRotationAboutLookAt(double* pitch, double* roll, double* yaw) {
  GetRotationAboutEye(pitch, roll, yaw);
}

void C3dCamera::SetRotationAboutLookAt(double pitch, double roll, double yaw) {
  const CKvMatrix44 r = Rotation(pitch, 0.0, yaw, false);
  CGeoVector back(0.0, -m_dFocalLength, 0.0), up(0.0, 0.0, 1.0);
  r.ApplyMatrixToPoint(back);
  r.ApplyMatrixToPoint(up);
  m_vEye = Snapped(m_vLookAt + back);
  m_vUp = Snapped(up);
  m_dRoll = roll;
}

void C3dCamera::SetRotationAboutEye(double pitch, double roll, double yaw) {
  const CKvMatrix44 r = Rotation(pitch, 0.0, yaw, false);
  CGeoVector ahead(0.0, m_dFocalLength, 0.0), up(0.0, 0.0, 1.0);
  r.ApplyMatrixToPoint(ahead);
  r.ApplyMatrixToPoint(up);
  m_vLookAt = Snapped(m_vEye + ahead);
  m_vUp = Snapped(up);
  m_dRoll = roll;
}

void C3dCamera::GetRotationMatrix(CKvMatrix44& m) const { m = Rotation(m_dPitch, m_dRoll, m_dYaw, true); }

void C3dCamera::GetInvRotationMatrix(CKvMatrix44& m) const {
  m.Identity();
  m.Rotate(scenecore::G_vOrigin, scenecore::G_vAxisZ, m_dYaw * scenecore::kDegToRadShort);
  m.Rotate(scenecore::G_vOrigin, scenecore::G_vAxisY, -m_dRoll * scenecore::kDegToRadShort);
  m.Rotate(scenecore::G_vOrigin, scenecore::G_vAxisX, -m_dPitch * scenecore::kDegToRadShort);
}

void C3dCamera::GetVectorsForRayTracingCamera(CGeoVector& eye, CGeoVector& lookAt, CGeoVector& up,
                                              CGeoVector& right) const {
  eye = m_vEye;
  lookAt = m_vLookAt;
  const int cx = m_iScreenWidth / 2, cy = m_iScreenHeight / 2;
  CGeoVector centre, top, side;
  GetWorldCoord(cx, cy, 0.0, centre);
  GetWorldCoord(cx, 0, 0.0, top);
  GetWorldCoord(m_iScreenWidth, cy, 0.0, side);
  up = Unit(top - centre);
  right = Unit(side - centre);
}

// ---- Zoom, fit, frustum ------------------------------------------------------------------------------------------

void C3dCamera::ZoomWindow(const CRect& rect) {
  if (m_dZoomWnd[0] == 0.0 && m_dZoomWnd[1] == 0.0 && m_dZoomWnd[2] == 0.0 && m_dZoomWnd[3] == 0.0)
    std::copy_n(m_dFullWnd, 4, m_dZoomWnd);
  // The current zoom window as the client area shows it: one scale for both axes, y downward, centred.
  const double x0 = std::min(m_dZoomWnd[0], m_dZoomWnd[2]), x1 = std::max(m_dZoomWnd[0], m_dZoomWnd[2]);
  const double y0 = std::min(m_dZoomWnd[1], m_dZoomWnd[3]), y1 = std::max(m_dZoomWnd[1], m_dZoomWnd[3]);
  const double tiny = std::ldexp(1.0, -23);
  double sx = x1 - x0 > tiny ? m_iScreenWidth / (x1 - x0) : 1.0;
  double sy = y1 - y0 > tiny ? -m_iScreenHeight / (y1 - y0) : 1.0;
  const double m = std::min(std::fabs(sx), std::fabs(sy));
  if (m > 0.0) {
    sx = std::copysign(m, sx);
    sy = std::copysign(m, sy);
    const double ox = (m_iScreenWidth - (x0 + x1) * sx) / 2.0;
    const double oy = (m_iScreenHeight - (y0 + y1) * sy) / 2.0;
    const double ax = (rect.left - ox) / sx, bx = (rect.right - ox) / sx;
    const double ay = (rect.top - oy) / sy, by = (rect.bottom - oy) / sy;
    m_dZoomWnd[0] = std::min(ax, bx);
    m_dZoomWnd[1] = std::min(ay, by);
    m_dZoomWnd[2] = std::max(ax, bx);
    m_dZoomWnd[3] = std::max(ay, by);
  }
  ResetView(0, 0);
}

void C3dCamera::FitBounds(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax) {
  std::vector<FitPoint> corners;
  for (int i = 0; i < 8; ++i) {
    FitPoint p;
    p.x = (i & 1) ? xmax : xmin, p.y = (i & 2) ? ymax : ymin, p.z = (i & 4) ? zmax : zmin;
    corners.push_back(p);
  }
  FitPoints(corners);
}

namespace {

/// Where a fit's points and their pixel reaches land across one window axis for the eye's offset e along it:
/// the outermost reaches on the low and high side, in half window sizes from the window's middle.
struct Span {
  double low, high;
};

/// One axis of a fit: each point's offset from the box centre across the axis and its distance along the
/// line of sight, with its reaches beyond its projection in half window sizes.
struct AxisPoint {
  double across, depth, reachLow, reachHigh;
};

/// The span at eye offset e, for an eye `eye` along the line of sight (perspective: the points' distance from
/// the eye divides; orthographic: `scale` does).
Span SpanOf(const std::vector<AxisPoint>& pts, double e, double eye, double scale, bool perspective) {
  Span s{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (const AxisPoint& p : pts) {
    const double u = (p.across - e) / (perspective ? (p.depth - eye) * scale : scale);
    s.low = std::min(s.low, u - p.reachLow);
    s.high = std::max(s.high, u + p.reachHigh);
  }
  return s;
}

/// The eye offset across one axis that centres the span (equal margins on both sides), found by halving:
/// the span's middle falls as the offset grows.
double Centred(const std::vector<AxisPoint>& pts, double eye, double scale, bool perspective, double lo, double hi) {
  auto middle = [&](double e) {
    const Span s = SpanOf(pts, e, eye, scale, perspective);
    return s.low + s.high;
  };
  if (middle(lo) <= 0.0) return lo;
  if (middle(hi) >= 0.0) return hi;
  for (int i = 0; i < 200 && lo < hi; ++i) {
    const double m = lo / 2.0 + hi / 2.0;
    if (m <= lo || m >= hi) break;
    (middle(m) > 0.0 ? lo : hi) = m;
  }
  return lo / 2.0 + hi / 2.0;
}

/// Whether some eye offset keeps every point and reach inside [-limit, limit] (half window sizes); its range
/// of offsets in lo and hi. Each point gives a bound on each side that is linear in the offset.
bool Fits(const std::vector<AxisPoint>& pts, double eye, double scale, bool perspective, double limit, double& lo,
          double& hi) {
  lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
  for (const AxisPoint& p : pts) {
    const double unit = perspective ? (p.depth - eye) * scale : scale;
    if (!(unit > 0.0)) return false;
    // (across - e) / unit + reachHigh <= limit and (across - e) / unit - reachLow >= -limit.
    lo = std::max(lo, p.across - (limit - p.reachHigh) * unit);
    hi = std::min(hi, p.across + (limit - p.reachLow) * unit);
  }
  return lo <= hi;
}

}  // namespace

void C3dCamera::GetViewFrame(CGeoVector& right, CGeoVector& ahead, CGeoVector& up) {
  double pitch = 0, roll = 0, yaw = 0;
  GetRotationAboutEye(&pitch, &roll, &yaw);
  // The line of sight from the angles, the up vector the frame gives to the transform, and the right vector
  // across them.
  ahead = CGeoVector(0.0, 1.0, 0.0), up = CGeoVector(0.0, 0.0, 1.0);
  Rotation(pitch, 0.0, yaw, false).ApplyMatrixToPoint(ahead);
  Rotation(pitch, roll, yaw, roll != 0.0).ApplyMatrixToPoint(up);
  right = ahead ^ up;
  right.Normalize();
  up = right ^ ahead;
  up.Normalize();
}

void C3dCamera::KeepSightFromLookAt(const CGeoVector& sight, double pitch, double roll, double yaw) {
  const double length = sight.Length();
  if (!(length > 0.0) || !std::isfinite(length)) {
    SetRotationAboutLookAt(pitch, roll, yaw);
    return;
  }
  m_vEye = Snapped(m_vLookAt - sight * (m_dFocalLength / length));
  m_dRoll = roll;
}

void C3dCamera::FitPoints(const std::vector<FitPoint>& points) {
  if (points.empty()) return;
  const double t = std::max(std::tan(m_dFieldOfView / 2.0 * scenecore::kDegToRad), 1e-9);
  const double a = m_dAspect > 0.0 ? m_dAspect : 1.0;
  double pitch = 0, roll = 0, yaw = 0;
  GetRotationAboutEye(&pitch, &roll, &yaw);
  const CGeoVector lineOfSight = m_vLookAt - m_vEye;
  CGeoVector right, ahead, up;
  GetViewFrame(right, ahead, up);

  double xmin = std::numeric_limits<double>::infinity(), xmax = -xmin, ymin = xmin, ymax = -xmin, zmin = xmin,
         zmax = -xmin;
  bool reaches = false;
  for (const FitPoint& p : points) {
    xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x), ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
    zmin = std::min(zmin, p.z), zmax = std::max(zmax, p.z);
    reaches = reaches || p.left > 0 || p.right > 0 || p.below > 0 || p.above > 0;
  }
  const CGeoVector c((xmin + xmax) / 2.0, (ymin + ymax) / 2.0, (zmin + zmax) / 2.0);
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) return;
  if (xmin == xmax && ymin == ymax && zmin == zmax && !reaches) {
    // A box without extent has no size to show: the look-at point moves onto it, the distance stays.
    SetLookAtPos(c.x, c.y, c.z);
    std::fill_n(m_dZoomWnd, 4, 0.0);
    ResetView(0, 0);
    KeepSightFromLookAt(lineOfSight, pitch, roll, yaw);
    return;
  }

  // The points relative to the centre in the camera frame (x to the right, y along the line of sight, z up),
  // their pixel reaches in half window sizes.
  const double halfW = m_iScreenWidth > 0 ? m_iScreenWidth / 2.0 : 0.0;
  const double halfH = m_iScreenHeight > 0 ? m_iScreenHeight / 2.0 : 0.0;
  std::vector<AxisPoint> across, upward;
  across.reserve(points.size()), upward.reserve(points.size());
  double nearest = 0.0, farthest = 0.0;
  bool first = true;
  for (const FitPoint& p : points) {
    const CGeoVector o(p.x - c.x, p.y - c.y, p.z - c.z);
    const double depth = o * ahead;
    across.push_back({o * right, depth, halfW > 0.0 ? p.left / halfW : 0.0, halfW > 0.0 ? p.right / halfW : 0.0});
    upward.push_back({o * up, depth, halfH > 0.0 ? p.below / halfH : 0.0, halfH > 0.0 ? p.above / halfH : 0.0});
    nearest = first ? depth : std::min(nearest, depth);
    farthest = first ? depth : std::max(farthest, depth);
    first = false;
  }
  const double size = std::max({xmax - xmin, ymax - ymin, zmax - zmin, 1e-9});

  // Every point and its reach is to lie inside the window shrunk by the margin, as large as that allows: the
  // nearest eye (perspective) or the smallest volume (orthographic) for which some offset across each axis
  // keeps everything inside, found by halving. The offsets then centre what is drawn, so that opposite
  // margins are equal.
  const double inside = 1.0 - kFitMargin;
  double ex = 0.0, ey = 0.0, ez = 0.0, focal = 0.0, sight = 0.0;
  double loX = 0, hiX = 0, loZ = 0, hiZ = 0;
  if (m_bPerspective) {
    const double sx = t * a, sz = t;
    auto fits = [&](double eye) {
      return Fits(across, eye, sx, true, inside, loX, hiX) && Fits(upward, eye, sz, true, inside, loZ, hiZ);
    };
    // No point comes nearer to the eye than the near plane.
    double far = nearest - m_dNear * (1.0 + kFitMargin), close = far;
    if (!fits(close)) {
      double step = size;
      for (int i = 0; i < 200 && !fits(far = close - step); ++i) step *= 2.0;
      for (int i = 0; i < 200; ++i) {
        const double m = far / 2.0 + close / 2.0;
        if (m <= far || m >= close) break;
        (fits(m) ? far : close) = m;
      }
      close = far;
    }
    ey = close;
    if (!fits(ey)) return;
    ex = Centred(across, ey, sx, true, loX, hiX);
    ez = Centred(upward, ey, sz, true, loZ, hiZ);
    focal = -ey;
  } else {
    // The orthographic volume's half width and half height are F * T times these.
    const double ra = m_iScreenWidth > m_iScreenHeight ? a : 1.0;
    const double rz = m_iScreenWidth > m_iScreenHeight ? 1.0 : 1.0 / a;
    auto fits = [&](double f) {
      return Fits(across, 0.0, f * t * ra, false, inside, loX, hiX) &&
             Fits(upward, 0.0, f * t * rz, false, inside, loZ, hiZ);
    };
    double small = 0.0, large = size / t;
    for (int i = 0; i < 200 && !fits(large); ++i) small = large, large *= 2.0;
    for (int i = 0; i < 200; ++i) {
      const double m = small / 2.0 + large / 2.0;
      if (m <= small || m >= large) break;
      (fits(m) ? large : small) = m;
    }
    focal = large;
    if (!fits(focal)) return;
    ex = Centred(across, 0.0, focal * t * ra, false, loX, hiX);
    ez = Centred(upward, 0.0, focal * t * rz, false, loZ, hiZ);
    // The look-at point stays on the middle depth unless the eye would then stand inside what is drawn: it
    // comes forward so that everything lies beyond the near plane.
    sight = std::min(0.0, focal + nearest - m_dNear * (1.0 + kFitMargin));
    ey = sight - focal;
  }
  if (!std::isfinite(ex) || !std::isfinite(ey) || !std::isfinite(ez) || !std::isfinite(focal) ||
      !std::isfinite(sight))
    return;

  const CGeoVector lookAt = c + right * ex + ahead * sight + up * ez;
  SetLookAtPos(lookAt.x, lookAt.y, lookAt.z);
  if (focal > kSnap) m_dFocalLength = focal;
  const double reach = farthest - ey;
  if (reach * (1.0 + kFitMargin) > m_dFar) m_dFar = reach * (1.0 + kFitMargin);
  // The zoom window becomes the full window as the projection is loaded for the present window size.
  std::fill_n(m_dZoomWnd, 4, 0.0);
  ResetView(0, 0);
  KeepSightFromLookAt(lineOfSight, pitch, roll, yaw);
}

void C3dCamera::ExtractFrustum() {
  float proj[16], model[16], clip[16];
  glGetFloatv(GL_PROJECTION_MATRIX, proj);
  glGetFloatv(GL_MODELVIEW_MATRIX, model);
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += proj[k * 4 + row] * model[col * 4 + k];
      clip[col * 4 + row] = sum;
    }
  auto rowOf = [&clip](int i, int c) { return clip[c * 4 + i]; };
  auto setPlane = [&](int plane, int i, float sign) {
    double* p = m_cFrustum.m_dFrustum[plane];
    for (int c = 0; c < 4; ++c) p[c] = rowOf(3, c) + sign * rowOf(i, c);
    const double len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (len > 0.0)
      for (int c = 0; c < 4; ++c) p[c] /= len;
  };
  setPlane(CKvFrustum::kRight, 0, -1.0f);
  setPlane(CKvFrustum::kLeft, 0, 1.0f);
  setPlane(CKvFrustum::kBottom, 1, 1.0f);
  setPlane(CKvFrustum::kTop, 1, -1.0f);
  setPlane(CKvFrustum::kFar, 2, -1.0f);
  setPlane(CKvFrustum::kNear, 2, 1.0f);
}

int C3dCamera::ProjectCenterOfScreenOnPlane(double d, const CGeoVector& normal, CGeoVertex& out) const {
  CGeoVector p;
  GetWorldCoord(m_iScreenWidth / 2, m_iScreenHeight / 2, 0.0, p);
  const CGeoVector dir = Unit(m_vLookAt - m_vEye);
  CGeoVertex hit;
  if (CKvSpaceMath::IntersectPlaneAndLine(normal, d, p, dir, hit) != 2) return 0;
  out = hit;
  return 1;
}

// ---- Animation --------------------------------------------------------------------------------------------------

void C3dCamera::StartAnimatePosition(CWnd* pWnd, int position) {
  if (m_nAnimateTimer != 0 || position < CAMERA_FRONT || position > CAMERA_ISO_BACK || pWnd == nullptr) return;
  const StandardView view = StandardViewOf(position);
  const CGeoVector e = m_vEye, l = m_vLookAt;
  const double dist = e.Distance(l);
  const CGeoVector target = l + view.direction * dist;
  CGeoVector u = Unit(e - l);
  const CGeoVector v = Unit(target - l);
  const double angle = std::acos(std::clamp(u * v, -1.0, 1.0));
  const int frames = angle > 1.57 ? 10 : 6;
  const double step = (angle - static_cast<double>(0.00001f)) / frames;

  CGeoVector axis;
  double planeD = 0.0;
  if (!CKvSpaceMath::PlaneFromPoints(l, e, target, axis, planeD)) axis = view.axis;

  CKvMatrix44 turn;
  turn.Rotate(l, axis, step);
  m_aryAnimatePath.clear();
  m_aryAnimatePath.reserve(frames);
  for (int i = 0; i < frames; ++i) {
    CGeoVector base = l;
    turn.ApplyMatrixToVector(base, u);
    m_aryAnimatePath.push_back(l + u * dist);
  }
  m_nAnimateFrame = 0;
  m_nAnimateTimer = static_cast<int>(pWnd->SetTimer(kAnimateTimerId, kAnimateElapse, nullptr));
  if (m_nAnimateTimer == 0) {  // no window to run on
    m_aryAnimatePath.clear();
    m_nAnimateFrame = -1;
    return;
  }
  m_nCurPosition = position;
}

void C3dCamera::StartAnimateCruise(CWnd* pWnd, const std::vector<CGeoVector>& route, unsigned int period) {
  if (m_nAnimateTimer != 0 || route.size() < 2 || pWnd == nullptr) return;
  m_aryAnimatePath = route;
  m_nAnimateFrame = 0;
  m_nAnimateTimer = static_cast<int>(pWnd->SetTimer(kAnimateTimerId, period, nullptr));
  if (m_nAnimateTimer == 0) {
    m_aryAnimatePath.clear();
    m_nAnimateFrame = -1;
    return;
  }
  m_nCurPosition = CAMERA_CRUISE;
}

void C3dCamera::StopAnimation(CWnd* pWnd) {
  if (pWnd != nullptr) pWnd->KillTimer(static_cast<UINT_PTR>(m_nAnimateTimer));
  m_nAnimateTimer = 0;
  m_nAnimateFrame = 0;
  m_aryAnimatePath.clear();
}

void C3dCamera::AnimatePosition(CWnd* pWnd) {
  if (m_nAnimateTimer == 0) return;
  const int count = static_cast<int>(m_aryAnimatePath.size());
  const bool cruise = m_nCurPosition == CAMERA_CRUISE;
  const int last = cruise ? count - 1 : count;  // frames shown
  if (m_nAnimateFrame < 0 || m_nAnimateFrame >= last) return;
  const CGeoVector& eye = m_aryAnimatePath[static_cast<size_t>(m_nAnimateFrame)];
  SetEyePos(eye.x, eye.y, eye.z);
  if (cruise) {
    const CGeoVector& next = m_aryAnimatePath[static_cast<size_t>(m_nAnimateFrame) + 1];
    SetLookAtPos(next.x, next.y, next.z);
  }
  if (pWnd != nullptr) pWnd->Invalidate(TRUE);
  if (++m_nAnimateFrame >= last) StopAnimation(pWnd);
}
