/*
 * Gives the 3D kinds their shared state and default behaviour: pooled storage, a two-line text
 * record, two owned matrices, and the hot, selection and picking helpers for drawing. Derived
 * kinds call the base SaveData and LoadData first and then handle their own lines, so both sides
 * must keep the same field order. The matrices are created on request and deleted by the
 * destructor.
 */
#include "scenecore/components/goujian3d.h"

#include <GL/gl.h>

#include <new>

#include "platform/core/encoding.h"
#include "platform/core/win_types.h"
#include "scenecore/components/cad_database.h"
#include "scenecore/components/component_pool.h"
#include "scenecore/components/geometry_stamp.h"
#include "scenecore/components/record_io.h"
#include "scenecore/view/gl_color.h"
#include "scenecore/view/matrix44.h"
#include "scenecore/view/pick_names.h"
#include "scenecore/view/viewport.h"
#include "widgetry/text_reader.h"

namespace {

/// Default colour channel of a new component.
constexpr BYTE kDefaultColorByte = 100;
/// Default opacity of a translucent drawing.
constexpr double kDefaultAlpha = 0.3;

const float kDefaultHotColor[3] = {1.0f, 0.0f, 0.0f};
const float kDefaultSelectColor[3] = {0.0f, 1.0f, 0.0f};

}  // namespace

#if defined(__x86_64__) && defined(__GLIBC__)
// Every component carries the base: a member added where it opens a hole grows a million components of a
// large model by 8 bytes each and can move them to a larger slot of the component pool.
static_assert(sizeof(CGouJian3D) == 160, "the base has no padding inside");
#endif

void* CGouJian3D::operator new(std::size_t size) { return scenecore::AllocatePooled(size); }

void CGouJian3D::operator delete(void* p, std::size_t size) noexcept { scenecore::FreePooled(p, size); }

CGouJian3D::CGouJian3D()
    : m_dwGouJianID(0),
      m_pDataBase(nullptr),
      m_pViewPort(nullptr),
      m_dwGouJianNO(0),
      m_nExtra1(0),
      m_nExtra2(0),
      m_nExtra3(0),
      m_bUndoRecord(1),
      m_bCalculated(0),
      m_dAlpha(kDefaultAlpha),
      m_pTempMatrix(nullptr),
      m_pWorldMatrix(nullptr),
      m_byteStatus(kStatusNormal) {
  RGBToGLColor(RGB(kDefaultColorByte, kDefaultColorByte, kDefaultColorByte), m_fColor);
}

// The defaults are set first, so a null owner still leaves a complete component. The viewport is
// looked up once, here.
CGouJian3D::CGouJian3D(CKvCADDataBase* owner) : CGouJian3D() {
  m_pDataBase = owner;
  if (owner != nullptr) m_pViewPort = GetFrameActiveViewPort(owner->m_pFrame);
}

CGouJian3D::~CGouJian3D() {
  delete m_pTempMatrix;
  delete m_pWorldMatrix;
}

CGouJian3D& CGouJian3D::operator=(const CGouJian3D& other) {
  // Id, status, colour and octree slot stay the target's own, since they tie it to its place in
  // the containers. The matrix pointers stay too: sharing them would make two destructors delete
  // the same matrix.
  if (&other != this) {
    m_pDataBase = other.m_pDataBase;
    m_pViewPort = other.m_pViewPort;
    m_Extent = other.m_Extent;
    m_nExtra3 = other.m_nExtra3;
  }
  return *this;
}

int CGouJian3D::IsPhysicalGouJian() { return 1; }
void CGouJian3D::CalExtent() {}
void CGouJian3D::OnCalcParameters() {}
CDPoint CGouJian3D::GetCentroid() { return CDPoint(0.0, 0.0, 0.0); }
void CGouJian3D::OnDestroy() {}
int CGouJian3D::QueryBasicType() { return 0; }
int CGouJian3D::ApplyTempMatrix() { return 1; }
void CGouJian3D::DrawGL(UINT, double*, double*, int, int) {}

int CGouJian3D::SaveData(FILE* fp) {
  if (fp == nullptr) return 0;
  // The fields are separated by commas, so a locale that prints 0.3 as 0,3 would add a field to
  // the line.
  platform::CNumericLocaleGuard cLocale;
  // The id is printed as a signed int: type 64 with sequence 5 is 0x40000005, written as
  // 1073741829. Ids from 0x80000000 up come out negative, and the cast back to DWORD in LoadData
  // restores them. Colours and opacity keep six decimals, so 100/255 is stored as 0.392157.
  const bool ok =
      std::fprintf(fp, "%d,%d,%d,%d,%d,%d,%d\n", m_bCalculated, m_nExtra1, static_cast<int>(m_dwGouJianID),
                   static_cast<int>(m_dwGouJianNO), static_cast<int>(m_byteStatus), m_nExtra2, m_nExtra3) >= 0 &&
      std::fprintf(fp, "%f,%f,%f,%lf\n", static_cast<double>(m_fColor[0]), static_cast<double>(m_fColor[1]),
                   static_cast<double>(m_fColor[2]), m_dAlpha) >= 0;
  return ok ? 1 : 0;
}

int CGouJian3D::LoadData(FILE* fp) {
  if (fp == nullptr) return 0;
  char line[scenecore::records::kLineBufferSize];
  int calculated = 0, extra1 = 0, id = 0, no = 0, status = 0, extra2 = 0, extra3 = 0;
  // The status is checked as an int, before it is narrowed to a byte: 256 would otherwise turn
  // into 0 and pass as normal.
  if (!scenecore::records::ReadLine(fp, line) ||
      widgetry::vsscanf(line, "%d,%d,%d,%d,%d,%d,%d\n", &calculated, &extra1, &id, &no, &status, &extra2,
                        &extra3) != 7 ||
      status < 0 || status > 255)
    return 0;
  float rgb[3] = {0.0f, 0.0f, 0.0f};
  double alpha = 0.0;
  if (!scenecore::records::ReadLine(fp, line) ||
      widgetry::vsscanf(line, "%f,%f,%f,%lf\n", &rgb[0], &rgb[1], &rgb[2], &alpha) != 4)
    return 0;
  // Members are assigned only after both lines have parsed, so a failure above leaves the base
  // fields as they were.
  m_bCalculated = calculated;
  m_nExtra1 = extra1;
  m_dwGouJianID = static_cast<DWORD>(id);
  m_dwGouJianNO = static_cast<DWORD>(no);
  m_byteStatus = static_cast<BYTE>(status);
  m_nExtra2 = extra2;
  m_nExtra3 = extra3;
  m_fColor[0] = rgb[0];
  m_fColor[1] = rgb[1];
  m_fColor[2] = rgb[2];
  m_dAlpha = alpha;
  return 1;
}

void CGouJian3D::SetExtent(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax) {
  m_Extent.xmin = xmin, m_Extent.ymin = ymin, m_Extent.zmin = zmin;
  m_Extent.xmax = xmax, m_Extent.ymax = ymax, m_Extent.zmax = zmax;
}

void CGouJian3D::GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax,
                           double& zmax) const {
  xmin = m_Extent.xmin, ymin = m_Extent.ymin, zmin = m_Extent.zmin;
  xmax = m_Extent.xmax, ymax = m_Extent.ymax, zmax = m_Extent.zmax;
}

CKvMatrix44* CGouJian3D::GetWorldMatrix() const {
  // Const callers can create the matrix because the member is mutable. After a failed allocation
  // the pointer stays null, and the next call tries again.
  if (m_pWorldMatrix == nullptr) m_pWorldMatrix = new (std::nothrow) CKvMatrix44;
  return m_pWorldMatrix;
}

CKvMatrix44* CGouJian3D::InitTempMatrix() {
  // Pointers obtained earlier from GetTempMatrix dangle from here on. If the allocation fails, the
  // member becomes null, and the change is still noted because the old transform is gone.
  delete m_pTempMatrix;
  m_pTempMatrix = new (std::nothrow) CKvMatrix44;
  scenecore::NoteGeometryChange();
  return m_pTempMatrix;
}

int CGouJian3D::DestroyTempMatrix() {
  delete m_pTempMatrix;
  // Without this reset the destructor would delete the matrix a second time.
  m_pTempMatrix = nullptr;
  scenecore::NoteGeometryChange();
  return 1;
}

bool CGouJian3D::IsHot(int highlight) const {
  return highlight != 0 || (m_pViewPort != nullptr && m_pViewPort->m_pHotObject == this);
}

const float* CGouJian3D::HotColor() const {
  // The result points into the viewport, so it follows later colour changes and must not outlive
  // the viewport.
  return m_pViewPort != nullptr ? m_pViewPort->m_fPointColor : kDefaultHotColor;
}

const float* CGouJian3D::SelectColor() const {
  return m_pViewPort != nullptr ? m_pViewPort->m_fLineColor : kDefaultSelectColor;
}

// glLoadName replaces the top of the name stack, so the stack must not be empty, and the call has
// to come before glBegin.
void CGouJian3D::LoadPickName() const { glLoadName(G_cPickNames.NameOf(this)); }
