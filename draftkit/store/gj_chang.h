#pragma once
// CGjChang: a component that shows a value field over a plan region on the drawing view: as a coloured
// cloud picture, as isolines with value labels, or as a grid of value labels, always with a colour scale
// ruler in the view's top-left corner. The field (a toolkit CChang, not owned) keeps its values in field
// units; m_fCoorScale model units make one field unit, and labels show values times m_fValueFactor.

#include "draftkit/draftkit_export.h"
#include "draftkit/store/goujian_ex.h"
#include "platform/core/collections.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "widgetry/chang.h"

class CTqViewMgr;

enum FIELD_DISPLAY { FIELD_CLOUD = 0, FIELD_ISOLINE = 1, FIELD_DIGIT = 2 };

class DRAFTKIT_API CGjChang : public CGouJianEx {
 public:
  CGjChang();
  ~CGjChang() override;
  CGjChang(const CGjChang&) = delete;
  CGjChang& operator=(const CGjChang&) = delete;

  CFRect GetFrect() override;
  void OnCalcParameters() override;
  int HitTest(const CFRegion& region, int mode) override;
  int HitTest(const CFRect& rect, int mode) override;
  int IndexHitTest(const CFRect& rect, int mode) override;
  int DrawGraph(CDrawGraph* graph) override;
  void GetDrawInfo(unsigned char status, char part, COLORREF& color, int& lineType) override;
  int Draw(CDC* dc, CFCoor* coor) override;
  int ReGen(CTqViewServices* view) override;

  void SetDisplayType(FIELD_DISPLAY type) { m_nDisplayType = type; }
  void DisplayChang(CTqViewServices* view, FIELD_DISPLAY type);
  void GenerateCloudGraph(CDC* dc, CFCoor* coor);
  void GenerateIsolineGraph(CDrawGraph* graph);
  void GenerateDigitGraph(CDrawGraph* graph);
  void CreateCloudBitmap(CDC* dc, CFCoor* coor);
  int NeedRecreateBitmap(float) { return 0; }

  CChang* m_pChang = nullptr;
  float m_fCoorScale = 1000.0f;
  int m_nChangMode = 1;
  CFPoint m_ptOrigin;
  CFRect m_rcField;
  float m_fValueFactor = -1000.0f;
  FIELD_DISPLAY m_nDisplayType = FIELD_CLOUD;
  CDC m_dcCloud;
  CDC m_dcRuler;
  int m_nCloudWidth = 0;
  int m_nCloudHeight = 0;
  float m_fCloudScale = 1.0f;
  int m_bCloudMade = 0;
  int m_bRulerDirty = 1;
  int m_nRulerWidth = 200;
  int m_nRulerHeight = 500;
  CArray<COLORREF, COLORREF> m_arColor;

 private:
  void CreateScaleRuler(CDC* dc, CFCoor* coor);
  void DrawScaleRuler(CDC* dc, CFCoor* coor);
  CBitmap m_bmpRuler;
};
