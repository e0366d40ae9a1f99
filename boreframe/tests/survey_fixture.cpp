#include "boreframe/tests/survey_fixture.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace surveytest {

namespace {

// Text of a layer number: an integer in schemas 0, 1 and the server; a quoted text in schema 2. A negative
// number stands for NULL.
std::string Num(Form form, int n) {
  if (n < 0) return "NULL";
  return form == kSchema2 ? "'" + std::to_string(n) + "'" : std::to_string(n);
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

struct StratumRow {
  long project;
  int z, y, c;
  const char* name;
  const char* age;
  const char* genesis;  // null: NULL
  const char* fk;       // SQL literal
};

struct ParameterRow {
  long project;
  int z, y, c;
  int code;
  const char* value;  // SQL literal
};

struct HoleRow {
  long project;
  int id;  // server ObjectID
  const char* name;
  double x, y;  // plan coordinates; stored exchanged for project 7
  double collar, depth;
  const char* kind;
  int zkh, zkv;
};

struct LayerRow {
  int hole;  // index into the holes
  double depth;
  int z, y, c;
  double dipDirection, dipAngle;
};

}  // namespace

std::string SurveySql(Form form, const Options& options) {
  const bool server = form == kServer;
  const bool textNumbers = form == kSchema2;
  const char* numberType = textNumbers ? "TEXT" : "INTEGER";
  std::string sql;

  // --- tables ---
  if (server) {
    sql += "CREATE TABLE YS_M_X_GongCheng (ObjectID INTEGER PRIMARY KEY, GCMC TEXT, GCYX INTEGER);";
    sql += "CREATE TABLE YS_X_DiCeng (YSGCID INTEGER, ZCBH INTEGER, YCBH INTEGER, CYCBH INTEGER, DCYX TEXT, "
           "DCND TEXT, DCCY TEXT, DCCZL REAL);";
    sql += "CREATE TABLE YS_X_SheJi (YSGCID INTEGER, ZCBH INTEGER, YCBH INTEGER, CYCBH INTEGER, CSLX INTEGER, "
           "CSV TEXT);";
    sql += "CREATE TABLE YS_Z_ZuanKong (ObjectID INTEGER PRIMARY KEY, YSGCID INTEGER, ZKBH TEXT, ZKX REAL, "
           "ZKY REAL, ZKBG REAL, ZKSD REAL, ZKLX TEXT, zkh INTEGER, zkv INTEGER);";
    sql += "CREATE TABLE YS_Z_G_ShuiWei (ZKID INTEGER, SWSD REAL);";
    sql += "CREATE TABLE YS_Z_G_TuCeng (ZKID INTEGER, TCCDSD REAL, TCZCBH INTEGER, TCYCBH INTEGER, "
           "TCCYCBH INTEGER, TCYSQX REAL, TCYSQJ REAL);";
    sql += "CREATE TABLE YS_Z_C_QuYang (ZKID INTEGER, QYSD REAL, QYHD REAL, QYZLMD REAL, QYHSL REAL);";
    sql += "CREATE TABLE YS_Z_Y_YeHua (ZKID INTEGER, ZKYHDJ TEXT, ZKYHZS REAL);";
  } else {
    sql += "CREATE TABLE version (version TEXT);";
    sql += Format("INSERT INTO version VALUES ('%s');",
                  form == kSchema0 ? "4.2QR1" : form == kSchema1 ? "4.2QR2" : "Surveydesk5.0(通用版)");
    sql += "CREATE TABLE x_GongCheng (GCSY INTEGER PRIMARY KEY, GCMC TEXT, GCBH TEXT, GCYX INTEGER);";
    sql += Format("CREATE TABLE x_DiCeng (GCSY INTEGER, ZCBH %s, YCBH %s, CYCBH %s, DCYX TEXT, DCND TEXT, "
                  "DCCY TEXT, DCCZL REAL);",
                  numberType, numberType, numberType);
    sql += Format("CREATE TABLE x_SheJi (GCSY INTEGER, ZCBH %s, YCBH %s, CYCBH %s, CSLX INTEGER, CSV TEXT);",
                  numberType, numberType, numberType);
    sql += "CREATE TABLE z_ZuanKong (GCSY INTEGER, ZKBH TEXT, ZKX REAL, ZKY REAL, ZKBG REAL, ZKSD REAL, "
           "ZKLX TEXT, zkh INTEGER, zkv INTEGER, ZKXN INTEGER);";
    sql += "CREATE TABLE z_g_ShuiWei (GCSY INTEGER, ZKBH TEXT, SWSD REAL);";
    if (form == kSchema1) sql += "CREATE TABLE z_g_ShuiWei_SL (GCSY INTEGER, ZKBH TEXT, SWSD REAL);";
    sql += Format("CREATE TABLE z_g_TuCeng (GCSY INTEGER, ZKBH TEXT, TCCDSD REAL, TCZCBH %s, TCYCBH %s, "
                  "TCCYCBH %s, TCYSQX REAL, TCYSQJ REAL, TCXH INTEGER, TCDZSD TEXT, TCDZCY TEXT, TCMC TEXT);",
                  numberType, numberType, numberType);
    sql += "CREATE TABLE z_c_QuYang (GCSY INTEGER, ZKBH TEXT, QYSD REAL, QYHD REAL, QYZLMD REAL, QYHSL REAL);";
    if (form == kSchema2)
      sql += "CREATE TABLE t_YanShi (GCSY INTEGER, ZKBH TEXT, QYSDTOP REAL, QYCD REAL, TRMD REAL, hsl REAL);";
    sql += "CREATE TABLE z_y_YeHua (GCSY INTEGER, ZKBH TEXT, ZKYHDJ TEXT, ZKYHZS REAL);";
    sql += "CREATE TABLE p_PouXian (GCSY INTEGER, PXBH TEXT, PXKH TEXT);";
  }

  // --- projects ---
  if (server) {
    sql += "INSERT INTO YS_M_X_GongCheng VALUES (7, '滨江勘察', 1), (8, '另一工程', 0);";
  } else {
    sql += "INSERT INTO x_GongCheng VALUES (7, '滨江勘察', 'KC-7', 1), (8, '另一工程', 'KC-8', 0);";
  }

  // --- strata and parameters ---
  std::vector<StratumRow> strata = {
      {7, 1, 0, 0, "素填土", "Q4ml", "ml", "80"},
      {7, 2, 1, -1, "粉质黏土", "Q4al", "al", "120"},
      {7, 10, 0, 0, "中风化砂岩", "K", nullptr, "500"},
      {8, 1, 0, 0, "杂填土", "Q4ml", "ml", "60"},
  };
  if (options.subSubStratum) strata.insert(strata.begin() + 2, {7, 2, 1, 1, "粉砂夹层", "Q4al", "al", "140"});
  for (const StratumRow& s : strata) {
    sql += Format("INSERT INTO %s VALUES (%ld, %s, %s, %s, '%s', '%s', %s, %s);", server ? "YS_X_DiCeng" : "x_DiCeng",
                  s.project, Num(form, s.z).c_str(), Num(form, s.y).c_str(), Num(form, s.c).c_str(), s.name, s.age,
                  s.genesis ? (std::string("'") + s.genesis + "'").c_str() : "NULL", s.fk);
  }
  std::vector<ParameterRow> parameters = {
      {7, 1, 0, 0, 1045, "'12.5'"}, {7, 1, 0, 0, 1052, "'15'"},   {7, 1, 0, 0, 1055, "'10.5'"},
      {7, 1, 0, 0, 1088, "'未测'"},  {7, 1, 0, 0, 1031, "'1.85'"}, {7, 1, 0, 0, 1032, "'28.4'"},
      {7, 2, 1, -1, 1045, "'14.1'"}, {7, 2, 1, -1, 1052, "'20'"},  {7, 2, 1, -1, 1055, "'18'"},
      {7, 2, 1, -1, 1088, "'6.8'"}, {7, 2, 1, -1, 1031, "' 1.95 '"}, {7, 2, 1, -1, 1032, "'24.0'"},
      {8, 1, 0, 0, 1032, "'99'"},   {8, 10, 0, 0, 1032, "'99'"},
  };
  if (options.subSubStratum) parameters.push_back({7, 2, 1, 1, 1032, "'31.5'"});
  for (const ParameterRow& p : parameters) {
    sql += Format("INSERT INTO %s VALUES (%ld, %s, %s, %s, %d, %s);", server ? "YS_X_SheJi" : "x_SheJi", p.project,
                  Num(form, p.z).c_str(), Num(form, p.y).c_str(), Num(form, p.c).c_str(), p.code, p.value);
  }

  // --- boreholes ---
  const HoleRow holes[] = {
      {7, 101, "ZK1", 3512000.5, 401000.25, 12.5, 20.0, "取土孔", 1, 1},
      {7, 102, "ZK'2", 3512100.0, 401050.0, 10.0, 15.0, "鉴别孔", 2, 1},
      {7, 103, "北ZK3", 3512050.0, 400990.0, 9.0, 0.5, "探井", 2, 2},
      {8, 201, "ZK1", 100.0, 200.0, 5.0, 8.0, "取土孔", 1, 1},
  };
  auto quoted = [](const char* text) {
    std::string q = "'";
    for (const char* p = text; *p; ++p) q += *p == '\'' ? std::string("''") : std::string(1, *p);
    return q + "'";
  };
  // The key of a borehole's rows: (GCSY, ZKBH) or the server's ZKID.
  auto key = [&](int hole) {
    const HoleRow& h = holes[hole];
    return server ? std::to_string(h.id) : std::to_string(h.project) + ", " + quoted(h.name);
  };
  for (const HoleRow& h : holes) {
    const bool exchanged = h.project == kProject;  // project 7 stores its coordinates exchanged
    const double zkx = exchanged ? h.y : h.x, zky = exchanged ? h.x : h.y;
    if (server)
      sql += Format("INSERT INTO YS_Z_ZuanKong VALUES (%d, %ld, %s, %.6f, %.6f, %.6f, %.6f, '%s', %d, %d);", h.id,
                    h.project, quoted(h.name).c_str(), zkx, zky, h.collar, h.depth, h.kind, h.zkh, h.zkv);
    else
      sql += Format("INSERT INTO z_ZuanKong VALUES (%ld, %s, %.6f, %.6f, %.6f, %.6f, '%s', %d, %d, 0);", h.project,
                    quoted(h.name).c_str(), zkx, zky, h.collar, h.depth, h.kind, h.zkh, h.zkv);
  }

  // Water: ZK1 3.5 and 1.2; the project-8 ZK1 0.5. Schema 1 reads z_g_ShuiWei_SL; its z_g_ShuiWei holds a
  // row that must not be read.
  const char* waterTable = server ? "YS_Z_G_ShuiWei" : form == kSchema1 ? "z_g_ShuiWei_SL" : "z_g_ShuiWei";
  sql += Format("INSERT INTO %s VALUES (%s, 3.5), (%s, 1.2), (%s, 0.5);", waterTable, key(0).c_str(),
                key(0).c_str(), key(3).c_str());
  if (form == kSchema1) sql += Format("INSERT INTO z_g_ShuiWei VALUES (%s, 0.1);", key(0).c_str());

  std::vector<LayerRow> layers = {
      {0, 2.0, 1, 0, 0, 0.0, 0.0},   {0, 6.5, 2, 1, -1, 135.0, 12.0}, {0, 20.0, 10, 0, 0, 0.0, 0.0},
      {1, 1.5, 1, 0, 0, 0.0, 0.0},   {1, 9.0, 2, 1, -1, 0.0, 0.0},     {1, 15.0, 10, 0, 0, 0.0, 0.0},
      {2, 0.005, 1, 0, 0, 0.0, 0.0}, {2, 0.008, 2, 1, -1, 0.0, 0.0},   {3, 8.0, 1, 0, 0, 0.0, 0.0},
  };
  if (options.unmatchedLayer) layers.push_back({1, 4.0, 5, 0, 0, 0.0, 0.0});
  if (options.subSubStratum) layers.push_back({0, 8.0, 2, 1, 1, 0.0, 0.0});
  for (const LayerRow& l : layers) {
    if (server)
      sql += Format("INSERT INTO YS_Z_G_TuCeng VALUES (%s, %.3f, %s, %s, %s, %.1f, %.1f);", key(l.hole).c_str(),
                    l.depth, Num(form, l.z).c_str(), Num(form, l.y).c_str(), Num(form, l.c).c_str(), l.dipDirection,
                    l.dipAngle);
    else
      sql += Format("INSERT INTO z_g_TuCeng (GCSY, ZKBH, TCCDSD, TCZCBH, TCYCBH, TCCYCBH, TCYSQX, TCYSQJ) VALUES "
                    "(%s, %.3f, %s, %s, %s, %.1f, %.1f);",
                    key(l.hole).c_str(), l.depth, Num(form, l.z).c_str(), Num(form, l.y).c_str(),
                    Num(form, l.c).c_str(), l.dipDirection, l.dipAngle);
  }

  const char* sampleTable = server ? "YS_Z_C_QuYang" : "z_c_QuYang";
  sql += Format("INSERT INTO %s VALUES (%s, 7.0, 0.3, 0, 22), (%s, 3.0, 0.2, 1.9, 25.5), (%s, 1.0, 0.2, 1.8, 20);",
                sampleTable, key(0).c_str(), key(0).c_str(), key(3).c_str());
  if (form == kSchema2) sql += Format("INSERT INTO t_YanShi VALUES (%s, 10.0, 1.0, 2.6, 0);", key(1).c_str());

  const char* liquefactionTable = server ? "YS_Z_Y_YeHua" : "z_y_YeHua";
  sql += Format("INSERT INTO %s VALUES (%s, '轻微', 3.2), (%s, '不液化', NULL), (%s, '中等', NULL);",
                liquefactionTable, key(0).c_str(), key(1).c_str(), key(2).c_str());
  // One transaction: SQLite otherwise syncs the file after every statement, which made loading the
  // fixture take most of the suites' time.
  return "BEGIN;" + sql + "COMMIT;";
}

}  // namespace surveytest
