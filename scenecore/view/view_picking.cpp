// The OpenGL view as a viewport: projection of points, picking through GL selection with the shared
// selection buffer and the picking names, the top-object functions, points on planes and lines under the
// cursor, and snapping to the grid, to axis locks and to the work planes.

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstring>

#include "scenecore/components/cad_database.h"
#include "scenecore/components/space_math.h"
#include "scenecore/view/cad_frame_base.h"
#include "scenecore/view/gl_pass_scope.h"
#include "scenecore/view/opengl_view.h"
#include "scenecore/view/pick_names.h"
#include "scenecore/view/work_planes.h"

using OldType::CGeoVector;

namespace {

// Turns client pixels into world points and picked components for the OpenGL view. A pick redraws
// the scene in GL selection mode into this one buffer, and the returned SELECT_BUFFER merely
// points at it, so a result has to be read before the next pick clears it. The top-object
// functions walk the hit records and resolve pick names to components. The plane and line
// functions unproject the cursor and intersect it with the given geometry, while
// GetWorldPointAfterSnap combines axis locks, work planes and grid rounding into one point.
GLuint g_selectBuffer[CKvOpenGLView::kSelectBufferSize];

/// One hit record of a selection buffer.
struct HitRecord {
  GLuint minDepth;
  GLuint lastName;
};

/// Walks the hit records of a pick result (stopping at the buffer's end), calling f for each.
template <class F>
void ForEachHit(const SELECT_BUFFER& buffer, F f) {
  // An overflowed pick reports -1 hits, so it is handled like an empty one and f is not called.
  if (buffer.nHits <= 0 || buffer.pBuffer == nullptr) return;
  size_t p = 0;
  const size_t size = CKvOpenGLView::kSelectBufferSize;
  for (int i = 0; i < buffer.nHits; ++i) {
    if (p + 3 > size) return;
    // With two names at p = 0 the depths sit at 1 and 2 and the names at 3 and 4, so the last name
    // is at 0 + 2 + 2 = 4 and the next record starts at 5.
    const GLuint count = buffer.pBuffer[p];
    if (p + 3 + count > size) return;
    const GLuint last = count > 0 ? buffer.pBuffer[p + 2 + count] : CKvPickNames::kBaseName;
    f(HitRecord{buffer.pBuffer[p + 1], last});
    p += 3 + count;
  }
}

/// The component a hit's last name names, or null for the base name or a name not handed out.
CGouJian3D* ComponentOf(GLuint name) {
  if (name == CKvPickNames::kBaseName) return nullptr;
  return static_cast<CGouJian3D*>(G_cPickNames.ObjectOf(name));
}

}  // namespace

unsigned int* GetSharedSelectBuffer() { return g_selectBuffer; }

// ---- Window ----------------------------------------------------------------------------------------------------

CWnd* CKvOpenGLView::GetWindow() { return this; }

void CKvOpenGLView::InvalidateViewPort() {
  if (m_hWnd != nullptr) Invalidate(FALSE);
}

// ---- Projection ------------------------------------------------------------------------------------------------

void CKvOpenGLView::UnProjectScreenPoint(int x, int y, double depth, CGeoVertex& world) {
  CGeoVector v(world);
  m_cCamera.GetWorldCoord(x, y, depth, v);
  world = v;
}

void CKvOpenGLView::ProjectWorldPoint(const CGeoVertex& world, double& x, double& y, double& z) {
  m_cCamera.GetScreenCoord(world.x, world.y, world.z, x, y, z);
}

VIEW_PORT_VIEW_TYPE CKvOpenGLView::GetViewPortViewType() {
  const int position = m_cCamera.m_nCurPosition;
  // The range test relies on the CAMERA_ values from front to right being consecutive and equal to
  // the numbers of VIEW_PORT_VIEW_TYPE.
  return position >= CAMERA_FRONT && position <= CAMERA_RIGHT ? position : 0;
}

void CKvOpenGLView::GetViewPortNormal(CGeoVector& normal) {
  normal = m_cCamera.m_vLookAt - m_cCamera.m_vEye;
  normal.Normalize();
}

int CKvOpenGLView::GetSnapSize() { return 0; }

float CKvOpenGLView::GetGridSize() { return m_pWorkPlanes->GetActiveWorkPlaneGridSize(); }

void CKvOpenGLView::SetEditableObject(CGouJian3D*) {}
void CKvOpenGLView::SetHotObject(CGouJian3D*) {}
CGouJian3D* CKvOpenGLView::GetHotObject() { return nullptr; }

// ---- Picking ---------------------------------------------------------------------------------------------------

SELECT_BUFFER CKvOpenGLView::GetHitsInRect(const CRect& rect, int filter) {
  SELECT_BUFFER result{0, g_selectBuffer};
  std::memset(g_selectBuffer, 0, sizeof g_selectBuffer);
  if (!MakeCurrent()) return result;
  CGLPassScope pass;
  // GL wants the selection buffer set before selection mode is entered; glRenderMode(GL_SELECT)
  // fails without one.
  glSelectBuffer(kSelectBufferSize, g_selectBuffer);

  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLdouble projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glRenderMode(GL_SELECT);
  glInitNames();
  // glLoadName is an error on an empty name stack, so a base name is pushed first; it also marks
  // hits of geometry that carries no name of its own.
  glPushName(CKvPickNames::kBaseName);

  const int cx = (rect.left + rect.right) / 2;
  // GL counts window rows from the bottom, client rows run from the top: in a viewport 600 high a
  // rectangle from 95 to 105 has its centre at 600 - 100 = 500.
  const int cy = viewport[3] - (rect.top + rect.bottom) / 2;
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  // The pick matrix has to stand to the left of the saved projection, because it narrows the
  // already projected volume to the rectangle; hence identity, pick matrix, projection in this
  // order.
  glLoadIdentity();
  gluPickMatrix(cx, cy, w, h, viewport);
  glMultMatrixd(projection);
  glMatrixMode(GL_MODELVIEW);

  // GL_SCISSOR_BIT covers both the scissor box and its enable flag, so glPopAttrib undoes the next
  // two calls.
  glPushAttrib(GL_SCISSOR_BIT);
  glScissor(cx - w / 2, cy - h / 2, w, h);
  glEnable(GL_SCISSOR_TEST);
  G_cPickNames.Reset();
  DrawScene(GL_SELECT, filter);
  glPopAttrib();

  // GL hands out the hit count only on leaving selection mode, so this must come after the drawing
  // and before the result is returned.
  result.nHits = glRenderMode(GL_RENDER);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  return result;
}

// Takes the record with the smallest minimum depth, the earlier one on a tie. An unnamed hit takes
// part too: if it is the nearest, the answer is null even when a component lies behind it.
CGouJian3D* CKvOpenGLView::GetTopObject(SELECT_BUFFER buffer) {
  bool found = false;
  HitRecord nearest{0, CKvPickNames::kBaseName};
  ForEachHit(buffer, [&](const HitRecord& hit) {
    if (!found || hit.minDepth < nearest.minDepth) nearest = hit, found = true;
  });
  return found ? ComponentOf(nearest.lastName) : nullptr;
}

// Here unnamed hits and other types are skipped before depths are compared, so a component of the
// wanted type is found even behind nearer geometry.
CGouJian3D* CKvOpenGLView::GetTopObject(SELECT_BUFFER buffer, int type) {
  CGouJian3D* best = nullptr;
  GLuint bestDepth = 0;
  ForEachHit(buffer, [&](const HitRecord& hit) {
    CGouJian3D* component = ComponentOf(hit.lastName);
    if (component == nullptr || component->get_Gjlx() != type) return;
    if (best == nullptr || hit.minDepth < bestDepth) best = component, bestDepth = hit.minDepth;
  });
  return best;
}

CGouJian3D* CKvOpenGLView::GetTopObjectByType(SELECT_BUFFER buffer, BYTE type) {
  return GetTopObject(buffer, static_cast<int>(type));
}

int CKvOpenGLView::IsOnAnyObject(SELECT_BUFFER buffer) { return buffer.nHits > 0 ? 1 : 0; }

// ---- Points on planes and lines ----------------------------------------------------------------------------------

int CKvOpenGLView::ProjectScreenPointOnPlane(int x, int y, const CGeoVector& normal, double d, CGeoVertex& world) {
  world = CGeoVertex(0.0, 0.0, 0.0);
  CGeoVertex p;
  UnProjectScreenPoint(x, y, 0.0, p);
  const CGeoVertex eye = m_cCamera.m_vEye;
  CGeoVector dir(p - eye);
  dir.Normalize();
  CGeoVertex hit;
  // Only the result 2 counts as a single intersection point; otherwise world stays at the origin
  // set above.
  if (CKvSpaceMath::IntersectPlaneAndLine(normal, d, eye, dir, hit) != 2) return 0;
  world = hit;
  return 1;
}

int CKvOpenGLView::ProjectScreenPointOnLine(int x, int y, const CGeoVertex& point, const CGeoVector& direction,
                                            CGeoVertex& world) {
  world = CGeoVertex(0.0, 0.0, 0.0);
  double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
  ProjectWorldPoint(point, x0, y0, z0);
  // A second point 100 direction lengths along the line shows how the line runs on the screen.
  ProjectWorldPoint(point + direction * 100.0, x1, y1, z1);
  const double dx = std::fabs(x1 - x0), dy = std::fabs(y1 - y0);
  if (dx < 3.0 && dy < 3.0) return 0;  // the line is seen end-on
  CGeoVertex a, b, c;
  UnProjectScreenPoint(x, y, 0.0, a);
  // The cutting plane has to cross the line on screen, so its second point is offset vertically
  // for a mostly horizontal line and horizontally for a mostly vertical one.
  if (dx > dy)
    UnProjectScreenPoint(x, y + 10, 0.0, b);
  else
    UnProjectScreenPoint(x + 10, y, 0.0, b);
  // The same pixel at depth 1 gives the plane its extent along the line of sight, so the plane
  // holds everything seen under the cursor in that screen direction.
  UnProjectScreenPoint(x, y, 1.0, c);
  CGeoVector n;
  double d = 0.0;
  if (!CKvSpaceMath::PlaneFromPoints(a, b, c, n, d)) return 0;
  CGeoVector dir(direction);
  dir.Normalize();
  CGeoVertex hit;
  if (CKvSpaceMath::IntersectPlaneAndLine(n, d, point, dir, hit) != 2) return 0;
  world = hit;
  return 1;
}

// ---- Snapping --------------------------------------------------------------------------------------------------

void CKvOpenGLView::SnapToGrid(CGeoVertex& point, float step) {
  if (!(step > 0.0f)) return;
  const double s = step;
  for (double* v : {&point.x, &point.y, &point.z}) {
    // The cast truncates towards zero, so half a step is added away from zero first. With step
    // 0.5, 1.3 gives 2.6 + 0.5 = 3.1, then 3 and 1.5; -1.3 gives -1.5.
    const double q = *v > 0.0 ? *v / s + 0.5 : *v / s - 0.5;
    // The quotient is taken in 64 bits, so survey coordinates far beyond 2^31 steps still snap; a value
    // beyond even that range (or not a number) keeps its coordinate.
    if (!(std::fabs(q) < 9.0e18)) continue;
    *v = static_cast<double>(static_cast<long long>(q)) * s;
  }
}

void CKvOpenGLView::GetPointAfterFixing(int x, int y, bool fixX, bool fixY, bool fixZ, const CGeoVertex& base,
                                        CGeoVertex& out) {
  const int locks = (fixX ? 1 : 0) + (fixY ? 1 : 0) + (fixZ ? 1 : 0);
  if (locks == 3) {
    out = base;
    return;
  }
  // With no lock there is nothing to solve and out keeps the caller's value.
  if (locks == 0) return;
  CGeoVertex p;
  UnProjectScreenPoint(x, y, 0.0, p);
  const CGeoVertex eye = m_cCamera.m_vEye;
  CGeoVector dir(p - eye);
  dir.Normalize();
  if (locks == 1) {
    CGeoVector normal(fixX ? 1.0 : 0.0, fixY ? 1.0 : 0.0, fixZ ? 1.0 : 0.0);
    // One locked axis leaves a plane normal.X + d = 0: locking X at 5 gives normal (1, 0, 0) and d
    // = -5, which is x = 5. If the sight line misses it, out is unchanged.
    const double d = -(fixX ? base.x : fixY ? base.y : base.z);
    CGeoVertex hit;
    if (CKvSpaceMath::IntersectPlaneAndLine(normal, d, eye, dir, hit) == 2) out = hit;
    return;
  }
  // Two locks leave a line through base along the one free axis; locking X and Y gives (0, 0, 1).
  const CGeoVector free(fixX ? 0.0 : 1.0, fixY ? 0.0 : 1.0, fixZ ? 0.0 : 1.0);
  CGeoVertex hit;
  out = ProjectScreenPointOnLine(x, y, base, free, hit) ? hit : CGeoVertex(0.0, 0.0, 0.0);
}

void CKvOpenGLView::GetWorldPointAfterSnap(const GET_SNAP_IN& in, GET_SNAP_OUT& out) {
  if (m_pFrame == nullptr) return;
  SCENE_SETUPS setups{0, 0, 0, 0, 0};
  if (m_pDataBase != nullptr) m_pDataBase->GetSceneSetups(setups);
  // Setups stay zero without a database, which picks entry 0; the index is capped at 5.
  const float step = s_fSnapSteps[std::min<int>(setups.byteSnapStep, 5)];

  // Axis locks win over the snap mode, so work planes and object snaps are not consulted when any
  // lock is set.
  if (in.bFixX || in.bFixY || in.bFixZ) {
    GetPointAfterFixing(in.x, in.y, in.bFixX, in.bFixY, in.bFixZ, in.ptBase, out.ptWorld);
    SnapToGrid(out.ptWorld, step);
    m_pWorkPlanes->SetUsingPlanePoint(false);
    out.bOnWorkPlane = false;
    return;
  }
  if (in.nSnapMode == 0) {
    UnProjectScreenPoint(in.x, in.y, 0.0, out.ptWorld);
    SnapToGrid(out.ptWorld, step);
    m_pWorkPlanes->SetUsingPlanePoint(false);
    out.bOnWorkPlane = false;
    return;
  }

  CGeoVertex q;
  UnProjectScreenPoint(in.x, in.y, 0.0, q);
  CGeoVertex start;
  CGeoVector dir;
  if (m_cCamera.m_bPerspective) {
    start = m_cCamera.m_vEye;
    dir = CGeoVector(q - start);
    dir.Normalize();
  } else {
    GetViewPortNormal(dir);
    // In a parallel view each pixel has its own ray along the view direction, started one focal
    // length behind the depth-0 point.
    start = q - dir * m_cCamera.GetFocalLength();
  }
  const CGeoVertex* hit = m_pWorkPlanes->GetPointOnWorkPlanes(start, dir);
  // Rounding works on this copy, so the point held by the work planes is not altered; without a
  // plane hit the depth-0 point is used.
  CGeoVertex p = hit != nullptr ? *hit : q;
  SnapToGrid(p, step);

  const int snapType = in.nSnapMode == 1 ? static_cast<int>(m_pFrame->GetSnapType()) : in.nSnapMode;
  if (snapType == 0) {
    out.ptWorld = p;
    if (hit != nullptr) {
      m_pWorkPlanes->SetUsingPlanePoint(true);
      out.bOnWorkPlane = true;
      m_pWorkPlanes->GetCurrentWorkPlane(out.dPlaneOffset, out.vPlaneNormal);
    } else {
      m_pWorkPlanes->SetUsingPlanePoint(false);
      out.bOnWorkPlane = false;
    }
    return;
  }
  // Object snaps: the base only picks in the snap box; a deriving viewport decides the point.
  const int half = m_pFrame->GetSnapSize();
  // Nothing is written to out on this path. A half-size of 5 at (100, 80) picks from 95 to 105 and
  // from 75 to 85.
  GetHitsInRect(CRect(in.x - half, in.y - half, in.x + half, in.y + half), 1);
}
