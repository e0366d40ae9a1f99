#pragma once
// The statement catalogue of the survey database: every table and column the system reads or writes, in
// the three Access schemas and the server schema (tables prefixed YS_), as queries with bound filter values
// (storekit/ado_query.h). The readers (survey_import.h) and the virtual-borehole write-back
// (CKvGeoZuanKong::ToDataBase) run only statements made here.
//
// Schemas: 0 and 1 are the survey program's older Access files (integer layer numbers; water levels in
// z_g_ShuiWei, respectively z_g_ShuiWei_SL), 2 its newest (layer numbers as texts, rock samples in
// t_YanShi). The server form keys its project tables by YSGCID (projects by ObjectID) and its borehole
// tables by the borehole's own id ZKID.
//
// Lengths are metres; depths are measured down from a borehole's collar.

#include "boreframe/boreframe_export.h"
#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "storekit/ado_query.h"
#include "storekit/ado_variant.h"

class CADODatabase;
class CKvGeoZuanKong;

namespace boreframe {

/// Names of the two count columns of the strata checks.
constexpr const char* kMainNumberCountColumn = "SIZEDCBH";
constexpr const char* kNameCountColumn = "SIZEYTLX";

/// Parameter codes (x_SheJi.CSLX) and the value slots of a stratum they fill.
enum SurveyParameter {
  SURVEY_COHESION = 1052,        ///< slot 0
  SURVEY_FRICTION_ANGLE = 1055,  ///< slot 1
  SURVEY_DENSITY = 1031,         ///< slot 2
  SURVEY_WATER_CONTENT = 1032,   ///< slot 3
  SURVEY_PLASTICITY = 1045,      ///< slot 5
  SURVEY_MODULUS = 1088          ///< slot 6
};

class BOREFRAME_API CSurveyCatalog {
 public:
  /// The three layer-number columns of the strata table, by level (0 main, 1 sub, 2 sub-sub).
  static const char* LayerColumn(int level);

  /// Statements of one project. `server`: the YS_ tables; `schema` (0, 1 or 2) chooses the water-level
  /// table (z_g_ShuiWei_SL, YS_Z_G_ShuiWei_SL for 1, else z_g_ShuiWei, YS_Z_G_ShuiWei).
  CSurveyCatalog(bool server, int schema, long project);

  /// Axis order: the project's row (GCYX).
  CADOQuery AxisOrder() const;
  /// One row: the count of the project's strata rows with a main number, as kMainNumberCountColumn.
  CADOQuery MainNumberCount() const;
  /// One row: the count of those rows' names (DCYX), as kNameCountColumn (Access only).
  CADOQuery NameCount() const;
  /// Schema 2: the column of `level` of the project's strata rows, ordered by it.
  CADOQuery CodeList(int level) const;
  /// The project's strata, ordered by main, then sub number.
  CADOQuery Strata() const;
  /// Access: CSV of one parameter of one stratum. The three numbers are ints (schemas 0 and 1) or texts
  /// (schema 2); the sub and sub-sub numbers match a NULL as well when they are blank (0 or "").
  CADOQuery ParameterValue(const CADOVariant& zcbh, const CADOVariant& ycbh, const CADOVariant& cycbh,
                           int code) const;
  /// Server: every column of the parameter rows of one stratum's main and sub number and one code (a NULL
  /// sub number matches 0); the sub-sub number is matched by the caller, as the column may be missing.
  CADOQuery ParameterValueServer(int zcbh, int ycbh, int code) const;
  /// The project's boreholes, ordered by zkh, then zkv.
  CADOQuery Boreholes() const;
  /// One borehole's water observations (SWSD), ordered by SWSD.
  CADOQuery WaterLevel(const CKvGeoZuanKong& hole) const;
  /// One borehole's layer rows, ordered by the depth of their bottoms (TCCDSD).
  CADOQuery Layers(const CKvGeoZuanKong& hole) const;
  /// One borehole's soil samples, ordered by QYSD.
  CADOQuery SoilSamples(const CKvGeoZuanKong& hole) const;
  /// Schema 2: one borehole's rock samples (t_YanShi), ordered by QYSDTOP.
  CADOQuery RockSamples(const CKvGeoZuanKong& hole) const;
  /// One borehole's liquefaction rows.
  CADOQuery Liquefaction(const CKvGeoZuanKong& hole) const;

  /// Access: the rows of the borehole tables above for every borehole of the project at once, so that a
  /// table is read by one statement instead of one per borehole: the same table and order as the
  /// per-borehole statement, every column (each row names its borehole in kBoreholeNameColumn), filtered
  /// on the project alone. A borehole's rows among them, picked by name, are those of its own statement.
  CADOQuery ProjectWaterLevels() const;
  CADOQuery ProjectLayers() const;
  CADOQuery ProjectSoilSamples() const;
  CADOQuery ProjectRockSamples() const;
  CADOQuery ProjectLiquefaction() const;
  /// The column of the Access borehole tables that names the borehole.
  static constexpr const char* kBoreholeNameColumn = "ZKBH";

  /// Insert of a borehole row: GCSY, ZKBH, ZKLX, ZKX, ZKY, ZKBG, ZKXN as seven bound values.
  static const char* InsertBoreholeSql();
  /// Insert of a layer row: GCSY, ZKBH, TCCDSD, TCXH, TCZCBH, TCYCBH, TCCYCBH, TCDZSD, TCDZCY, TCMC as ten
  /// bound values.
  static const char* InsertLayerSql();

 private:
  /// A borehole table's query with the borehole's filter: GCSY and ZKBH (Access) or ZKID (server).
  CADOQuery ForBorehole(const char* accessTable, const char* serverTable, const CKvGeoZuanKong& hole) const;
  /// An Access borehole table's query with the project's filter (GCSY) alone.
  CADOQuery ForProject(const char* accessTable) const;
  const char* WaterLevelTable() const;

  bool m_bServer;
  int m_nSchema;
  long m_nProject;
};

/// The password of a survey database file of `schema` from the settings file: [Database] Schema0Password
/// or Schema1Password; schema 2 and an absent key give "". The password is never logged or shown.
BOREFRAME_API CString GetSurveyPassword(const char* settingsPath, int schema);

/// Opens the survey database file at `path` (GBK) with the Access connection template and the password
/// of `schema` from the settings file (GetSurveyPassword). \return FALSE when it cannot be opened
/// (database.GetLastErrorString() tells why, without the password).
BOREFRAME_API BOOL OpenSurveyFile(CADODatabase& database, const char* path, int schema, const char* settingsPath);

}  // namespace boreframe
