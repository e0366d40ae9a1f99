#pragma once
// The small modal dialogs of the main program: display scales (175), ruler text height (177), survey import
// options (148), texture settings (142), route excavation settings (179) and the earthwork volume table (140).
// Each only shows, checks and returns its members; the command that opens it fills them before the run and
// applies them after OK. The templates are registered in code each time a dialog is made (dialog 140 is also
// a template number of another library, so the last maker's registration must win).

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "stratomill/color_list_ctrl.h"
#include "stratomill/stratomill_app_export.h"

class CAppGeoInfo;

/// Dialog resource ids.
enum : UINT {
  IDD_DISPLAY_SCALE = 175,
  IDD_RULER_FONT = 177,
  IDD_ZK_IMPORT_SETUP = 148,
  IDD_TEXTURE_SETUP = 142,
  IDD_ROUTE_EXTEND = 179,
  IDD_TIANWAFANG = 140,
};

/// Control ids of the small dialogs.
enum : int {
  IDC_TWF_LIST = 1013,
  IDC_TEXTURE_MODE = 1017,
  IDC_TEXTURE_AUTONORMAL = 1018,
  IDC_TEXTURE_LEGEND = 1019,
  IDC_ZK_IMPORT_SAMPLES = 1023,
  IDC_ZK_MERGE_THIN = 1024,
  IDC_ZK_THIN_THICKNESS = 1025,
  IDC_ROUTE_DISTANCE = 1060,
  IDC_SCALE_Z = 1065,
  IDC_SCALE_DIAMETER = 1067,
  IDC_RULER_HEIGHT = 1068,
  IDC_ROUTE_MODE = 1069,  ///< first of the three radio buttons 1069 .. 1071
  IDC_SCALE_OK = 1073,
};

/// Vertical exaggeration of the scene and display scale of the borehole diameters.
class STRATOMILL_API CDlgDisplayScale : public CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CDlgDisplayScale(CWnd* pParent = nullptr);

  double m_dZScale;         ///< Z-axis display scale (1 : value)
  double m_dDiameterScale;  ///< borehole diameter display scale (1 : value)

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  /// Button 1073: reads and checks both scales; the dialog stays open on a bad value.
  void OnButtonOk();
};

/// Text height of the ruler.
class STRATOMILL_API CDlgRulerFont : public CDialog {
 public:
  explicit CDlgRulerFont(CWnd* pParent = nullptr);

  double m_dTextHeight;  ///< 5 at construction

  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

/// Survey import options: thin layer merging and sample import.
class STRATOMILL_API CDlgZKImportSetup : public CDialog {
 public:
  explicit CDlgZKImportSetup(CWnd* pParent = nullptr);

  int m_bMergeThin;         ///< merge layers thinner than m_dThinThickness
  int m_bImportSamples;     ///< import the sample data
  double m_dThinThickness;  ///< thin layer thickness (m)

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

/// Texture display mode of the 3D model and automatic face normals, read from and stored into the project.
class STRATOMILL_API CDlgTextureSetup : public CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CDlgTextureSetup(CWnd* pParent = nullptr);

  CAppGeoInfo* m_pGeoInfo;  ///< the project whose settings are shown and stored (may be null)
  CComboBox m_cbMode;       ///< "颜色", "图案纹理", "影像纹理": the texture display modes 0, 1, 2
  int m_bAutoNormal;        ///< compute face normals automatically
  int m_bShowLegend;        ///< the legend switch (its box is hidden and disabled)

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnAutoNormal();
  void OnShowLegend();
};

/// Shape and distance of the route excavation.
class STRATOMILL_API CDlgRouteExtend : public CDialog {
 public:
  explicit CDlgRouteExtend(CWnd* pParent = nullptr);

  double m_dDistance;  ///< extension distance (m), 0.1 .. 10000
  int m_nMode;         ///< 0 circle, 1 rectangle, 2 both sides

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

/// The table of earthwork volumes per stratum: the cut volumes of the strata with a volume, and the totals.
class STRATOMILL_API CDlgTianWaFang : public CDialog {
 public:
  explicit CDlgTianWaFang(CWnd* pParent = nullptr);

  CColorListCtrl m_list;    ///< the table (control 1013)
  CAppGeoInfo* m_pGeoInfo;  ///< the project whose strata are listed (may be null: an empty table)
  double m_dTianFang;       ///< fill total of a site levelling
  int m_nMode;              ///< 0 volume query ("合计"), 1 cut and fill ("挖方合计", "填方合计")

  BOOL OnInitDialog() override;
  /// Fills the table from the project's strata (the dialog's window must exist).
  void FillTable();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
