#pragma once
// Boreholes: CKvGeoZuanKong, one survey hole with its layer records CKvGeoZuanKongDC from the top down,
// and the two lists derived from them by ProcessZhuAndYa: main layers (one record per run of layers of the
// same main number) and sub layers (the layers whose stratum is a sub layer).
//
// Layers are listed from the top down; each layer's top is the bottom of the layer above (the collar for
// the first); elevations rise upward. A layer names its stratum by its index in the project's strata list.

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "boreframe/boreframe_export.h"
#include "boreframe/data/geo_values.h"
#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "widgetry/fpoint.h"

class CADODatabase;
class CBase_SGT;
class CKvGeoDiCeng;

/// One layer of a borehole. Copies by value (every field).
class BOREFRAME_API CKvGeoZuanKongDC {
 public:
  /// Radius of the 3D borehole column drawn for a layer.
  static constexpr double kDefaultRadius = 0.8;

  /// Layer records come from the pool of the 3D components (the heap where that is not pooled): a model
  /// file holds one per borehole and stratum, and they then lie side by side on large pages.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  CKvGeoZuanKongDC();

  /// True when this layer's bottom is lower than the other's.
  bool operator<(const CKvGeoZuanKongDC& other) const { return m_dBottom < other.m_dBottom; }
  /// A new record equal to this one in every field, owned by the caller.
  CKvGeoZuanKongDC* Clone() const;

  /// "%d,%lf,%lf,%lf,%d\n" (stratum index, bottom, radius, top, sub-layer flag), the attitude record and
  /// the value block record; read with "%g".
  int Save_Data(FILE* fp) const;
  /// Reads the three records. \return 1; 0 for a null stream or when a line of them lacks a field
  int Load_Data(FILE* fp);

  int m_nDiCengIndex;          ///< index of the layer's stratum in the project's strata list (-1)
  double m_dBottom;            ///< bottom elevation (-5.0)
  double m_dTop;               ///< top elevation (0.0)
  int m_bYa;                   ///< sub-layer flag: a sub layer whose main layer is absent from the hole (0)
  double m_dRadius;            ///< column radius of the 3D column, stored and copied only (0.8)
  CKvGeoAttitude m_cAttitude;  ///< bedding attitude
  CKvGeoDiCengValue m_cValue;  ///< parameter values (the import copies its stratum's values)
};

/// The strata list the layer queries read (the project's list; position = stratum index).
using CKvGeoDiCengList = std::vector<CKvGeoDiCeng*>;

/// Index of the first stratum whose ZCBH equals `zcbh` and whose YCBH is at most 0; -1 when none.
BOREFRAME_API int GetMainLayer(const CKvGeoDiCengList& strata, int zcbh);

class BOREFRAME_API CKvGeoZuanKong {
 public:
  /// Water level the survey import stores for a hole without water observations.
  static constexpr double kNoWaterLevel = -10000.0;
  /// Metres: a water level this close to kNoWaterLevel is the mark; stored levels pass through "%lf" text.
  static constexpr double kNoWaterLevelTolerance = 1e-5;
  /// Metres: a level this close to the collar lies at it; copied and interpolated levels differ only by rounding.
  static constexpr double kCollarTolerance = 1e-5;

  CKvGeoZuanKong();
  /// Deletes the layer records and the main-layer records; the sub-layer list only points into the layers.
  virtual ~CKvGeoZuanKong();
  CKvGeoZuanKong(const CKvGeoZuanKong&) = delete;
  CKvGeoZuanKong& operator=(const CKvGeoZuanKong&) = delete;

  /// A new borehole (owned by the caller) with this one's values, database id included, and a copy of
  /// every layer record; its main-layer and sub-layer lists are empty.
  CKvGeoZuanKong* Clone() const;

  /// Rebuilds the main-layer and sub-layer lists from the layers and `strata`, and sets every sub layer's
  /// flag (1 when no other layer of the hole is a main stratum of the same main number). A layer naming
  /// no stratum of the list takes part in no run.
  void ProcessZhuAndYa(const CKvGeoDiCengList& strata);

  /// Walks the layers from the top with a running top starting at the collar; each layer's bottom is
  /// lowered to no higher than the running top. \return true with [top, bottom] spanning the first layer
  /// of that stratum; false with both at the last layer's bottom (no layers: top = collar, bottom as passed).
  bool FindDiCeng(int stratum, double& top, double& bottom) const;
  /// True when a layer at or after position `start` names that stratum.
  bool FindDiCeng(int stratum, int start) const;
  /// Walks the main-layer list (ordered by stratum index from the top down), setting top and bottom to
  /// each record's span. \return true at the record of that stratum; false at the first record of a
  /// greater stratum index, with bottom = top (no thickness at its top); false at the end (the last
  /// record's span, or untouched outputs when the list is empty).
  bool FindDiCengMain(int stratum, double& top, double& bottom) const;
  /// Number of layers naming that stratum.
  int FindDiCengNum(int stratum) const;
  /// Number of sub-layer records, from position `start` on, naming that stratum.
  int FindDiCengNum_Ya(int stratum, int start) const;
  /// The bottom of the last layer numbered at or above (zcbh, ycbh): walks from the collar and stops at the
  /// first layer whose stratum has a greater main number, or the same main number and a greater sub number.
  double GetLevelUnderZCBH(const CKvGeoDiCengList& strata, int zcbh, int ycbh) const;
  /// The top of the first layer of main number `zcbh` (the collar when it is the first layer; the last
  /// layer's bottom when there is none). `ycbh` takes no part.
  double GetLevelUpZCBH(const CKvGeoDiCengList& strata, int zcbh, int ycbh) const;
  /// Appends (x, y, collar) and then (x, y, bottom) of every layer from the top, as floats, without
  /// emptying the array first. \return the array's size afterwards.
  int GetFenCengPoint(CArray<CFPoint, CFPoint&>& points) const;

  /// Writes this borehole into the survey database as a virtual borehole: one z_ZuanKong row (GCSY =
  /// project, ZKBH = name, ZKLX "三维虚拟孔", ZKX, ZKY, ZKBG rounded to six decimals, ZKXN 1), then per layer
  /// from the top at position i one z_g_TuCeng row (TCCDSD = collar - bottom rounded to six decimals, TCXH =
  /// i + 1, the stratum's three numbers, age, genesis and name). Every value is a bound parameter. Inside a
  /// caller's transaction the caller rolls back on 0 (rows written before a failure stay until then);
  /// otherwise the call makes its own transaction and returns 1 only after it committed and the rows were
  /// read back from the file at the connection's path (boreframe::RowsInFileAtPath). Every refusal gives
  /// the driver's reason (a file locked by another program, a read-only or full disk, a moved file) on the
  /// message's second line. A committed write whose read-back finds the file locked past the busy wait
  /// returns 1 with "三维虚拟钻孔已写入，但未能读回核对！" and the lock's text on the second line.
  /// Nothing is written, and a message says why, when the database is read only (an Access file) or a layer
  /// names no stratum of `strata`.
  /// \param[in] strata the project's strata; each layer's stratum index points into it
  /// \return 1 when the borehole and all its layers were written; 0 after a message box
  int ToDataBase(const CKvGeoDiCengList& strata, CADODatabase& connection, long project) const;

  // ---- Plan symbol and column sketch (model3d/borehole_symbols.cpp) ---------------------------------------
  // Both draw into the builder in drawing units and restore its settings (Push_ENV / Pop_ENV).

  /// The plan symbol chosen by the kind text, centred at (x + dx, y + dy), with the name, depth, collar and
  /// water-level labels (`mode` 0) or the name and liquefaction grade (any other mode). Nothing without a
  /// builder.
  void DrawPingMianTu(CBase_SGT* sgt, double dx, double dy, int mode) const;
  /// The column sketch: one filled band per layer in its stratum's AutoCAD colour (colour 8 for a layer
  /// naming no stratum of `strata`), `unit` x 4 wide about `x`, with the boundary elevations ("%.3f") and
  /// the hole's coordinates (x + dx, y + dy) above it; the top is the collar raised by `dz`. Nothing
  /// without a builder or layers.
  void DrawZhuZhuangJT(CBase_SGT* sgt, const CKvGeoDiCengList& strata, double x, double dz, double dx, double dy,
                       double unit) const;
  /// Colour of a sketch layer whose stratum index lies outside the list.
  static constexpr int kSketchUnknownColor = 8;

  /// Line "%s,%lf,%lf,%lf,%d,%lf,%d,%lf,%s,%lf\n" (name, x, y, collar, layer count, water level, linking
  /// flag, liquefaction index, kind, depth), then the layer records. Texts are escaped (record_text.h).
  int Save_Data(FILE* fp) const;
  /// Reads the record and appends the layers to the layer list without emptying it; the derived lists are
  /// not rebuilt. \return 1; 0 for a null stream, a borehole line lacking a field, a negative layer count, a
  ///         stream that ends before the layers it counts or a layer that lacks a field
  int Load_Data(FILE* fp);

  CString m_strName;      ///< hole number ("ZK-1")
  int m_nDBID;            ///< key of the hole in the survey server database; not stored (0)
  CString m_strType;      ///< hole kind text from the survey ("钻孔")
  double m_dX;            ///< plan position (0)
  double m_dY;
  double m_dLevel;        ///< collar elevation (0)
  double m_dDepth;        ///< hole depth (0)
  double m_dWaterLevel;   ///< water table elevation (0; kNoWaterLevel from an import without water data)
  int m_bLink;            ///< takes part in linking and borehole completion while non-zero (1)
  double m_dYeHua;        ///< liquefaction index (-1.0)
  std::vector<CKvGeoZuanKongDC*> m_vecDC;      ///< the layers from the top down, owned
  std::vector<CKvGeoZuanKongDC*> m_vecMainDC;  ///< main layers from ProcessZhuAndYa, owned
  std::vector<CKvGeoZuanKongDC*> m_vecYaDC;    ///< sub layers from ProcessZhuAndYa: records of m_vecDC, not owned
};
