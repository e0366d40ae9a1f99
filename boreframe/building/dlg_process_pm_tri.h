#pragma once
// The review dialog of the linking triangles ("处理三角形剖面组", resource 163). Before strata linking builds
// prisms the user looks at the Delaunay triangles of the boreholes in a DXF preview, deletes and restores
// picked triangles, searches the triangles with an inner angle below a limit and deletes all of them at
// once. The caller sets the triangulation, the project and the vertex map before DoModal and reads the keep
// flags after OK; Cancel means "keep every triangle".
//
// Preview colours (AutoCAD colour indices): a triangle is filled grey (8), red (1) when the last search found
// it unreasonable, light grey (9) when it is deleted (the last rule wins); a kept triangle's edges are blue
// (5). Boreholes are blue circles of radius 1 with their names. A triangle t is entity id t + 1 in the
// preview, the boreholes all carry id 1 in the second drawing, which takes no part in picking.

#include <vector>

#include "boreframe/boreframe_export.h"
#include "platform/core/collections.h"
#include "platform/ui/dialog.h"

class CAdvDxfWnd;
class CBase_SGT;
class CKvEasyMesh_ScaPt;
class CKvGeoInfoBase;

class BOREFRAME_API CDlgProcessPmTri : public CDialog {
 public:
  enum { IDD = 163 };
  /// Controls of the dialog.
  static constexpr int IDC_BTN_TRIPMZ = 1048;            ///< hidden placeholder of the preview
  static constexpr int IDC_BTN_DELTRI = 1049;            ///< "删除"
  static constexpr int IDC_BTN_FINDNOTVALID = 1050;      ///< "搜索不合理三角形剖面组"
  static constexpr int IDC_BTN_FINDNOTVALID2 = 1051;     ///< "批量删除不合理三角形剖面组"
  static constexpr int IDC_BTN_RETTRI = 1052;            ///< "恢复"
  /// Default of the angle search's limit, degrees.
  static constexpr double kDefaultAngleLimit = 10.0;

  explicit CDlgProcessPmTri(CWnd* pParent = nullptr);
  /// Deletes both images and the preview window.
  ~CDlgProcessPmTri() override;

  // Set by the caller before DoModal; not owned.
  CKvEasyMesh_ScaPt* m_pMesh = nullptr;           ///< the triangulation
  CKvGeoInfoBase* m_pGeoInfo = nullptr;           ///< the project
  const std::vector<int>* m_pVecMap = nullptr;    ///< borehole index of each triangulation vertex

  CArray<int> m_aFlag;   ///< keep flag per triangle: 1 kept, 0 rejected; read by the caller after OK
  CArray<int> m_aValid;  ///< 0 where the last search found the triangle unreasonable

  /// Fills both flag lists with 1, creates the preview over the placeholder (once), draws and fits it.
  BOOL OnInitDialog() override;
  /// Rebuilds the triangle image (the preview's drawing) and the borehole image (its second drawing) and
  /// repaints. \return 1
  int Form_Dxf();

  /// "删除": every picked triangle gets keep flag 0.
  void OnDelTri();
  /// "恢复": every picked triangle gets keep flag 1 and valid flag 1.
  void OnRetTri();
  /// "搜索不合理三角形剖面组": asks for the angle limit ("不合理三角形条件"); on OK every triangle's valid flag
  /// is reset and each kept triangle with an inner angle below the limit is marked unreasonable.
  void OnBtnFindnotvalid();
  /// "批量删除不合理三角形剖面组": every unreasonable triangle gets keep flag 0.
  void OnBtnFindnotvalid2();

  /// The preview window (null before the dialog is initialised) and the two images.
  CAdvDxfWnd* GetPreview() const { return m_pDxfWnd; }
  CBase_SGT* GetTriangleImage() const { return m_pTriDxf; }
  CBase_SGT* GetBoreholeImage() const { return m_pZKDxf; }

  /// Number of triangles of the triangulation (0 without one).
  int GetTriangleCount() const;
  /// Borehole index of triangle t's corner k (0 first, 1 second, 2 third vertex of the triangulator), or
  /// -1 when the triangle, the vertex map or the borehole list does not have it.
  int GetTriangleBorehole(int t, int k) const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()

 private:
  /// Sets the keep flag (and with `restoreValid` the valid flag) of every picked triangle. \return whether
  /// anything was picked.
  bool SetPickedFlags(int keep, bool restoreValid);

  CAdvDxfWnd* m_pDxfWnd = nullptr;  ///< the preview, owned
  CBase_SGT* m_pTriDxf = nullptr;   ///< triangle image, owned
  CBase_SGT* m_pZKDxf = nullptr;    ///< borehole image, owned
};

/// Registers the dialog's template (resource 163) with the window layer. The constructor does it too.
BOREFRAME_API void RegisterProcessPmTriDialogTemplate();

/// The smallest inner angle of the plan triangle, radians (each corner's angle between the two edges that
/// leave it). A corner with an edge of zero length counts as angle 0.
BOREFRAME_API double SmallestInnerAngle(double x1, double y1, double x2, double y2, double x3, double y3);
