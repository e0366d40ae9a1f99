#pragma once
// CGouJian3D: the base of every 3D component. A component carries its identity (a 32-bit id whose high
// byte is the component type and whose low 24 bits are a per-type sequence, and a number), a status byte,
// a colour with an opacity, its extent, an owned world transform and an optional temporary transform, and
// links to the database that owns it and to the viewport that shows it.
//
// Storage: components are allocated from a pool of size classes (component_pool.h) through the class's own
// operator new and operator delete; a project makes millions of small components, and the pool spares each
// one a heap block and its bookkeeping. The world matrix is made when first asked for: most components
// (points, triangles) never have one.
//
// Drawing protocol of every kind (DrawGL):
//  1. Only GL_RENDER and GL_SELECT draw; any other mode draws nothing. A hidden component (status 2) draws
//     nothing in either mode.
//  2. A vertex at model coordinates (x, y, z) is sent as (x * scale[0] + offset[0], y * scale[1] +
//     offset[1], z * scale[2] + offset[2]).
//  3. In GL_SELECT the component loads its pick name, G_cPickNames.NameOf(this), with glLoadName, then draws
//     its pickable geometry with lighting and texturing off and without smoothing. The caller has pushed a
//     name (the base name) on the name stack.
//  4. In GL_RENDER it is hot when it is its viewport's hot object or the highlight argument is non-zero
//     (drawn largest, in the viewport's point colour), else selected when its status is 1 (drawn in the
//     viewport's line colour), else it has its own look. Without a viewport link the hot object is none and
//     the colours are the viewport defaults, red and green.
//  5. It saves the GL attribute groups it changes and restores them after; a kind that applies a matrix
//     pushes and pops the model-view matrix around its drawing.

#include <cstddef>
#include <cstdio>

#include "platform/core/win_types.h"
#include "scenecore/components/box3d.h"
#include "scenecore/components/dpoint.h"
#include "scenecore/scenecore_export.h"
#include "scenecore/view/matrix44.h"

class CKvCADDataBase;
class IViewPort;
namespace OldType {
class CKvOctaNode;
}

/// Values of the status byte.
enum GouJianStatus : BYTE {
  kStatusNormal = 0,
  kStatusSelected = 1,     ///< drawn in the selection colour
  kStatusHidden = 2,       ///< not drawn, not pickable
  kStatusTranslucent = 4,  ///< drawn with m_dAlpha as opacity (by the kinds that support it)
  kStatusHighlighted = 5   ///< drawn by the database's drawing pass as if it were the hot object
};

namespace scenecore {
/// Component types: the high byte of an id and the answer of QueryBasicType. 80 to 85 belong to the
/// geology kinds. They live in the library's namespace: the 2D store has point and line types of its own
/// with other values, and a file may see both.
enum GouJianType : BYTE {
  kTypePoint = 1,
  kTypeLine = 2,
  kTypeTriangle = 16,
  kTypePolygon = 17,
  kTypeTriMesh = 48,
  kTypeTriSolid = 64
};
}  // namespace scenecore

// The surface kinds have no namesake in another library and stay visible unqualified; point and line are
// always written scenecore::kTypePoint and scenecore::kTypeLine.
using scenecore::GouJianType;
using scenecore::kTypePolygon;
using scenecore::kTypeTriangle;
using scenecore::kTypeTriMesh;
using scenecore::kTypeTriSolid;

/// Bits of an id below the type byte: the per-type sequence number.
constexpr DWORD kGouJianSequenceMask = 0x00FFFFFFu;
/// Position of the type byte in an id.
constexpr int kGouJianTypeShift = 24;

class SCENECORE_API CGouJian3D {
 public:
  /// No owner and no viewport; id 0, number 0, status 0, colour 100/255 in each channel, opacity 0.3, an
  /// identity world matrix (not yet made: see GetWorldMatrix), no temporary matrix, m_bUndoRecord 1,
  /// m_bCalculated 0.
  CGouJian3D();
  /// As above with m_pDataBase = owner and m_pViewPort = the active viewport of the owner's frame (null
  /// when the owner or its frame is null).
  explicit CGouJian3D(CKvCADDataBase* owner);
  /// Deletes the temporary matrix and the world matrix.
  virtual ~CGouJian3D();

  /// Every kind is allocated from the shared component pool (plain heap blocks above the pool's largest
  /// slot, and in builds with AddressSanitizer so that it still sees each component). Only the plain forms
  /// exist: placement and no-throw new of a component do not compile.
  /// \throws std::bad_alloc when memory runs out
  static void* operator new(std::size_t size);
  /// Gives a component's storage back; `size` is that of its most derived kind (the destructor is
  /// virtual), as the language passes it.
  static void operator delete(void* p, std::size_t size) noexcept;

  /// Copies m_pDataBase, m_pViewPort, m_Extent and m_nExtra3, and nothing else.
  CGouJian3D& operator=(const CGouJian3D& other);
  /// Components are never copied: a copy would share the owned matrices.
  CGouJian3D(const CGouJian3D&) = delete;

  // ---- Virtual protocol (in slot order) ------------------------------------------------------------

  /// 1: every kind of the system is a physical component.
  virtual int IsPhysicalGouJian();
  /// Sets m_Extent from the kind's geometry. The base does nothing.
  virtual void CalExtent();
  /// Computes the kind's derived values (centroid, normal, area, length). The base does nothing.
  virtual void OnCalcParameters();
  /// The kind's centroid; (0, 0, 0) in the base.
  virtual CDPoint GetCentroid();
  /// Called by the database when the component leaves its per-type index. The base does nothing.
  virtual void OnDestroy();
  /// The kind's type number (GouJianType); 0 in the base.
  virtual int QueryBasicType();
  /// Writes the component's text record at the stream's position (the base writes the two base lines).
  /// \return 0 for a null stream or a write error, else 1.
  virtual int SaveData(FILE* fp);
  /// Reads the component's text record from the stream's position (the base reads the two base lines).
  /// \return 1 when every line of the record was there with all its fields; 0 for a null stream, a
  ///         missing line, a line that lacks a field or holds a value out of its range. After 0 the
  ///         component is partly read and should be discarded.
  virtual int LoadData(FILE* fp);
  /// Makes the temporary transform permanent where a kind supports it. The base changes nothing.
  /// \return 1.
  virtual int ApplyTempMatrix();
  /// Draws the component (see the drawing protocol at the top). The base draws nothing.
  /// \param mode GL_RENDER or GL_SELECT; other modes draw nothing
  /// \param offset, scale display transform, three doubles each
  /// \param reserved 0
  /// \param highlight non-zero: draw as the hot object
  virtual void DrawGL(UINT mode, double* offset, double* scale, int reserved, int highlight);

  // ---- Accessors -----------------------------------------------------------------------------------

  DWORD get_m_dwGouJianID() const { return m_dwGouJianID; }
  void set_m_dwGouJianID(DWORD id) { m_dwGouJianID = id; }
  UINT get_m_dwGouJianNO() const { return m_dwGouJianNO; }
  void set_m_dwGouJianNO(UINT no) { m_dwGouJianNO = no; }
  BYTE get_m_byteStatus() const { return m_byteStatus; }
  void set_m_byteStatus(BYTE status) { m_byteStatus = status; }
  /// The type: the id's high byte.
  BYTE get_Gjlx() const { return static_cast<BYTE>(m_dwGouJianID >> kGouJianTypeShift); }
  /// Replaces the id's type byte, keeping its 24-bit sequence.
  void set_Gjlx(BYTE type) {
    m_dwGouJianID = (m_dwGouJianID & kGouJianSequenceMask) | (static_cast<DWORD>(type) << kGouJianTypeShift);
  }

  /// The extent, lower corner first.
  void SetExtent(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);
  void GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax) const;

  /// 1 unless the status is kStatusHidden.
  int IsVisable() const { return m_byteStatus != kStatusHidden ? 1 : 0; }
  /// True for a kind whose DrawGL draws nothing in any mode and status (the triangle and the triangle
  /// solid: their owners draw them). The database's drawing pass does not call such components; a kind
  /// derived from one of them that draws something clears m_bDrawsNothing in its constructors.
  bool DrawsNothing() const { return m_bDrawsNothing; }

  CKvMatrix44* GetTempMatrix() const { return m_pTempMatrix; }
  /// The world matrix, made (the identity) on the first call; null only when memory runs out. A reader
  /// that must not make one reads m_pWorldMatrix, where null stands for the identity.
  CKvMatrix44* GetWorldMatrix() const;
  /// Replaces any temporary matrix by a new identity matrix and returns it; null (and no temporary
  /// matrix) when memory runs out.
  CKvMatrix44* InitTempMatrix();
  /// Deletes the temporary matrix if there is one. \return 1.
  int DestroyTempMatrix();

  // ---- Data ----------------------------------------------------------------------------------------
  // Ordered so that every 4-byte member pairs with another and the two 1-byte members close the base:
  // no padding inside, which keeps each kind in the smallest slot of the component pool it fits.

  float m_fColor[3];             ///< red, green, blue in 0..1
  DWORD m_dwGouJianID;           ///< type << 24 | sequence. Must not change while in a container.
  CKvCADDataBase* m_pDataBase;   ///< the owning database; not owned
  IViewPort* m_pViewPort;        ///< the viewport that shows the component; not owned
  DWORD m_dwGouJianNO;           ///< number: the creators set it to the id's sequence
  int m_nExtra1;                 ///< spare integer saved with the component
  OldType::CKvBox3D m_Extent;    ///< extent in model coordinates
  int m_nExtra2;                 ///< spare integer saved with the component
  int m_nExtra3;                 ///< spare integer saved with the component; copied by assignment
  int m_bUndoRecord;             ///< non-zero: container additions and deletions record an undo step
  int m_bCalculated;             ///< 1 once the database has computed derived values and extent
  double m_dAlpha;               ///< opacity of a translucent drawing
  CKvMatrix44* m_pTempMatrix;    ///< temporary transform, owned; null when none
  /// World transform, owned; null (the identity) until GetWorldMatrix makes it or a kind sets its own.
  mutable CKvMatrix44* m_pWorldMatrix;

  /// The database's octree slot: the node that holds the component and its index among the node's items,
  /// valid while m_nOctreeSerial equals the serial of the owning database's tree (0: in no tree). Only
  /// the database reads and writes them; keeping them here spares a table entry per component.
  OldType::CKvOctaNode* m_pOctreeNode = nullptr;
  unsigned long long m_nOctreeSerial = 0;
  int m_nOctreeIndex = 0;

  BYTE m_byteStatus;             ///< GouJianStatus
  /// See DrawsNothing; set by the constructors of the kinds that draw nothing (beside the status, so that
  /// the drawing pass reads both from one place).
  bool m_bDrawsNothing = false;

 protected:
  /// True when render mode draws the component hot: it is its viewport's hot object or highlight is set.
  bool IsHot(int highlight) const;
  /// The viewport's hot colour (its point colour), red without a viewport.
  const float* HotColor() const;
  /// The viewport's selection colour (its line colour), green without a viewport.
  const float* SelectColor() const;
  /// Loads the component's pick name (selection mode).
  void LoadPickName() const;
};
