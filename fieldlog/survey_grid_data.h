#pragma once
// The plan's component store and its borehole symbols. CSurveyGridData is the grid store of Fieldlog: it
// holds the net nodes and lines of the grid commands and one borehole symbol (component type 17) per
// borehole of the imported project. A CBoreholeSymbol owns its own copy of the borehole, moved to plan
// coordinates, and draws the kind's mark with the name, depth, collar elevation and water level beside it.

#include "draftkit/store/goujian_ex.h"
#include "draftkit/store/grid_database.h"
#include "fieldlog/fieldlog_export.h"
#include "platform/core/cstring.h"

class CKvGeoZuanKong;
class CSurveyGeoInfo;

/// Component type of a borehole symbol.
constexpr BYTE kBoreholeSymbolType = 17;

/// Base of Fieldlog's own components; it keeps nothing in files.
class FIELDLOG_API CSurveyGouJian : public CGouJianEx {
 public:
  CSurveyGouJian() = default;
  ~CSurveyGouJian() override = default;
  /// \return 1 without reading
  int LoadData(FILE* fp) override;
  /// \return 1 without writing
  int SaveData(FILE* fp) override;
  /// "未知构件"
  virtual CString GetTypeName();
};

class FIELDLOG_API CBoreholeSymbol : public CSurveyGouJian {
 public:
  /// Radius of a symbol in plan units.
  static constexpr double kDefaultRadius = 1200.0;

  CBoreholeSymbol() = default;
  /// Deletes the borehole copy.
  ~CBoreholeSymbol() override;
  CBoreholeSymbol(const CBoreholeSymbol&) = delete;
  CBoreholeSymbol& operator=(const CBoreholeSymbol&) = delete;

  int IsPhysicalGouJian() override { return 1; }
  /// The square of side 2R about the borehole's plan position; an empty rectangle at the origin without a
  /// borehole.
  CFRect GetFrect() override;
  /// The borehole's plan position (origin without a borehole).
  CFPoint GetCentroid() override;
  /// The kind's mark (chosen by the borehole's type text), then the leader lines and the four labels.
  /// \return 0 without a borehole (nothing drawn), else 1
  int DrawGraph(CDrawGraph* graph) override;
  /// Selected: red, dotted; status 3: RGB(200, 200, 0), solid; otherwise white, solid.
  void GetDrawInfo(unsigned char status, char part, COLORREF& color, int& lineType) override;
  int QueryBasicType() override { return kBoreholeSymbolType; }
  int LoadData(FILE* fp) override;
  int SaveData(FILE* fp) override;
  /// An empty text.
  CString GetTypeName() override;

  CKvGeoZuanKong* m_pZuanKong = nullptr;  ///< own copy of the borehole, x and y in plan units; owned
  double m_dRadius = kDefaultRadius;      ///< symbol radius in plan units
};

class FIELDLOG_API CSurveyGridData : public CGridDataBase {
 public:
  CSurveyGridData();
  /// OnDestroyData, then the base destruction.
  ~CSurveyGridData() override;

  /// A symbol for every borehole of the project, in list order. \return the number of boreholes
  int AddBoreholeSymbols(CSurveyGeoInfo* geo);
  /// A new symbol holding a copy of the borehole (main and sub layers made from the project's strata) at
  /// its plan position (reduced x and y times the project's scale); id GetNextID(17), number its low 24
  /// bits. \return the symbol, which the store owns
  CGouJianEx* AddBoreholeSymbol(CKvGeoZuanKong* zk, CSurveyGeoInfo* geo);
  /// 1 for a node the store holds whose star holds no net line: such a node is free and may be deleted.
  int IsIndependentNetNode(CGjNetNode* node) override;
};
