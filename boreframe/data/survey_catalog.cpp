/*
 * Builds the queries that read one survey project, and opens the survey file they can run on. The
 * builders only describe a query and return it; running it is the caller's part. The server flag
 * switches several of them between the YS_ tables, mostly keyed by YSGCID, and the file tables
 * keyed by GCSY, while others name a file table in both modes. The schema number picks the water
 * level table and, separately, the password setting.
 */
#include "boreframe/data/survey_catalog.h"

#include "boreframe/data/geo_borehole.h"
#include "storekit/ado_database.h"
#include "storekit/connection_text.h"
#include "storekit/ini.h"

namespace boreframe {

namespace {

// Settings of the survey database passwords.
constexpr const char* kDatabaseSection = "Database";
// Indexed by schema number, so the order matters, and a new entry also needs the range check in
// GetSurveyPassword widened.
constexpr const char* kPasswordKeys[] = {"Schema0Password", "Schema1Password"};

}  // namespace

const char* CSurveyCatalog::LayerColumn(int level) {
  switch (level) {
    case 0: return "ZCBH";
    case 1: return "YCBH";
    // Every level other than 0 and 1 lands here, so the result is never null.
    default: return "CYCBH";
  }
}

CSurveyCatalog::CSurveyCatalog(bool server, int schema, long project)
    : m_bServer(server), m_nSchema(schema), m_nProject(project) {}

CADOQuery CSurveyCatalog::AxisOrder() const {
  // The project's own row is found by ObjectID; the other server tables refer to the project
  // through YSGCID.
  if (m_bServer) return CADOQuery("YS_M_X_GongCheng").WhereEqual("ObjectID", CADOVariant(m_nProject));
  return CADOQuery("x_GongCheng").WhereEqual("GCSY", CADOVariant(m_nProject));
}

CADOQuery CSurveyCatalog::MainNumberCount() const {
  if (m_bServer)
    return CADOQuery("YS_X_DiCeng")
        .Count("ZCBH", kMainNumberCountColumn)
        .WhereEqual("YSGCID", CADOVariant(m_nProject))
        .WhereNotNull("ZCBH");
  return CADOQuery("x_DiCeng")
      .Count("ZCBH", kMainNumberCountColumn)
      .WhereEqual("GCSY", CADOVariant(m_nProject))
      .WhereNotNull("ZCBH");
}

CADOQuery CSurveyCatalog::NameCount() const {
  return CADOQuery("x_DiCeng")
      .Count("DCYX", kNameCountColumn)
      .WhereEqual("GCSY", CADOVariant(m_nProject))
      .WhereNotNull("ZCBH");
}

CADOQuery CSurveyCatalog::CodeList(int level) const {
  const char* column = LayerColumn(level);
  // Asks for neither distinct nor non-null values, so the caller must cope with repeated numbers
  // and with nulls.
  return CADOQuery("x_DiCeng").Column(column).WhereEqual("GCSY", CADOVariant(m_nProject)).OrderBy(column);
}

CADOQuery CSurveyCatalog::Strata() const {
  if (m_bServer)
    return CADOQuery("YS_X_DiCeng").WhereEqual("YSGCID", CADOVariant(m_nProject)).OrderBy("ZCBH").OrderBy("YCBH");
  return CADOQuery("x_DiCeng").WhereEqual("GCSY", CADOVariant(m_nProject)).OrderBy("ZCBH").OrderBy("YCBH");
}

CADOQuery CSurveyCatalog::ParameterValue(const CADOVariant& zcbh, const CADOVariant& ycbh, const CADOVariant& cycbh,
                                         int code) const {
  // In SQL a plain equality never holds for a null, which is why the two sub numbers go through
  // WhereEqualOrNull while ZCBH and CSLX use a strict match.
  return CADOQuery("x_SheJi")
      .Column("CSV")
      .WhereEqual("GCSY", CADOVariant(m_nProject))
      .WhereEqual("ZCBH", zcbh)
      .WhereEqualOrNull("YCBH", ycbh)
      .WhereEqualOrNull("CYCBH", cycbh)
      .WhereEqual("CSLX", CADOVariant(code));
}

CADOQuery CSurveyCatalog::ParameterValueServer(int zcbh, int ycbh, int code) const {
  // Names no column, unlike ParameterValue, so the caller picks the value out of the row.
  return CADOQuery("YS_X_SheJi")
      .WhereEqual("YSGCID", CADOVariant(m_nProject))
      .WhereEqual("ZCBH", CADOVariant(zcbh))
      .WhereEqualOrNull("YCBH", CADOVariant(ycbh))
      .WhereEqual("CSLX", CADOVariant(code));
}

CADOQuery CSurveyCatalog::Boreholes() const {
  if (m_bServer)
    return CADOQuery("YS_Z_ZuanKong").WhereEqual("YSGCID", CADOVariant(m_nProject)).OrderBy("zkh").OrderBy("zkv");
  return CADOQuery("z_ZuanKong").WhereEqual("GCSY", CADOVariant(m_nProject)).OrderBy("zkh").OrderBy("zkv");
}

CADOQuery CSurveyCatalog::ForBorehole(const char* accessTable, const char* serverTable,
                                      const CKvGeoZuanKong& hole) const {
  // On the server the hole's m_nDBID alone identifies it, so it must be set beforehand. In the
  // file tables the key is the project number together with the hole's name.
  if (m_bServer) return CADOQuery(serverTable).WhereEqual("ZKID", CADOVariant(hole.m_nDBID));
  return CADOQuery(accessTable).WhereEqual("GCSY", CADOVariant(m_nProject)).WhereEqual("ZKBH", CADOVariant(hole.m_strName));
}

CADOQuery CSurveyCatalog::ForProject(const char* accessTable) const {
  return CADOQuery(accessTable).WhereEqual("GCSY", CADOVariant(m_nProject));
}

// Schema 1 alone selects the _SL table; any other number falls back to the plain one. WaterLevel
// repeats this test for the server names, so the two must change together.
const char* CSurveyCatalog::WaterLevelTable() const { return m_nSchema == 1 ? "z_g_ShuiWei_SL" : "z_g_ShuiWei"; }

CADOQuery CSurveyCatalog::WaterLevel(const CKvGeoZuanKong& hole) const {
  const bool sl = m_nSchema == 1;
  return ForBorehole(WaterLevelTable(), sl ? "YS_Z_G_ShuiWei_SL" : "YS_Z_G_ShuiWei", hole)
      .Column("SWSD")
      .OrderBy("SWSD");
}

// Sorted by SWSD across the whole project, so rows of different holes are interleaved and the
// caller has to group them. The layer and sample queries below behave alike with their own sort
// columns.
CADOQuery CSurveyCatalog::ProjectWaterLevels() const { return ForProject(WaterLevelTable()).OrderBy("SWSD"); }

CADOQuery CSurveyCatalog::ProjectLayers() const { return ForProject("z_g_TuCeng").OrderBy("TCCDSD"); }

CADOQuery CSurveyCatalog::ProjectSoilSamples() const { return ForProject("z_c_QuYang").OrderBy("QYSD"); }

CADOQuery CSurveyCatalog::ProjectRockSamples() const { return ForProject("t_YanShi").OrderBy("QYSDTOP"); }

CADOQuery CSurveyCatalog::ProjectLiquefaction() const { return ForProject("z_y_YeHua"); }

CADOQuery CSurveyCatalog::Layers(const CKvGeoZuanKong& hole) const {
  return ForBorehole("z_g_TuCeng", "YS_Z_G_TuCeng", hole).OrderBy("TCCDSD");
}

CADOQuery CSurveyCatalog::SoilSamples(const CKvGeoZuanKong& hole) const {
  return ForBorehole("z_c_QuYang", "YS_Z_C_QuYang", hole).OrderBy("QYSD");
}

CADOQuery CSurveyCatalog::RockSamples(const CKvGeoZuanKong& hole) const {
  // Does not use ForBorehole: t_YanShi is asked by project number and hole name whatever the
  // server flag says.
  return CADOQuery("t_YanShi")
      .WhereEqual("GCSY", CADOVariant(m_nProject))
      .WhereEqual("ZKBH", CADOVariant(hole.m_strName))
      .OrderBy("QYSDTOP");
}

CADOQuery CSurveyCatalog::Liquefaction(const CKvGeoZuanKong& hole) const {
  return ForBorehole("z_y_YeHua", "YS_Z_Y_YeHua", hole);
}

const char* CSurveyCatalog::InsertBoreholeSql() {
  // Values bind by position, so the caller must supply seven in exactly this column order.
  return "INSERT INTO z_ZuanKong (GCSY, ZKBH, ZKLX, ZKX, ZKY, ZKBG, ZKXN) VALUES (?, ?, ?, ?, ?, ?, ?)";
}

const char* CSurveyCatalog::InsertLayerSql() {
  // Ten values in this order. The three layer numbers are called TCZCBH, TCYCBH and TCCYCBH here,
  // not by the names LayerColumn gives.
  return "INSERT INTO z_g_TuCeng (GCSY, ZKBH, TCCDSD, TCXH, TCZCBH, TCYCBH, TCCYCBH, TCDZSD, TCDZCY, TCMC) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
}

CString GetSurveyPassword(const char* settingsPath, int schema) {
  // Guards the array index below; the settings are not read for other schema numbers.
  if (schema != 0 && schema != 1) return CString();
  const CIni settings(settingsPath);
  return settings.GetString(kDatabaseSection, kPasswordKeys[schema], "");
}

BOOL OpenSurveyFile(CADODatabase& database, const char* path, int schema, const char* settingsPath) {
  const CString password = GetSurveyPassword(settingsPath, schema);
  // The schema only chose the password and is not compared with the file's tables. Callers should
  // test the result before running queries.
  return database.Open(storekit::FormatAccessConnection(path, password), "", "");
}

}  // namespace boreframe
