#include "boreframe/data/survey_import.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "boreframe/data/cal_outline.h"
#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/survey_catalog.h"
#include "platform/core/ui_provider.h"
#include "scenecore/view/progress_wnd.h"
#include "storekit/ado_database.h"
#include "storekit/ado_recordset.h"
#include "widgetry/acad_color.h"
#include "widgetry/geo_vertex.h"

using boreframe::CSurveyCatalog;

namespace {

// The three forms the readers read.
enum ReaderForm {
  kAccessNumbers,  ///< schemas 0 and 1: integer layer numbers
  kAccessTexts,    ///< schema 2: layer numbers as texts, mapped to codes
  kServer          ///< the server database
};

// AutoCAD colours given to the strata in turn; the 20th stratum starts the cycle again.
constexpr int kColourCycle[] = {3, 2, 140, 5, 35, 4, 6, 64, 146, 8, 221, 183, 120, 214, 32, 9, 58, 16, 156};
constexpr int kColourCount = static_cast<int>(sizeof kColourCycle / sizeof kColourCycle[0]);
constexpr float kColourScale = 255.0f;

// Parameter lookups of a stratum, in the order they are made, and the value slot each fills.
struct ParameterSlot {
  int code;
  int slot;
};
constexpr ParameterSlot kParameterSlots[] = {
    {boreframe::SURVEY_PLASTICITY, VALUE_PLASTICITY}, {boreframe::SURVEY_COHESION, VALUE_COHESION},
    {boreframe::SURVEY_FRICTION_ANGLE, VALUE_FRICTION_ANGLE}, {boreframe::SURVEY_MODULUS, VALUE_MODULUS},
    {boreframe::SURVEY_DENSITY, VALUE_DENSITY}, {boreframe::SURVEY_WATER_CONTENT, VALUE_WATER_CONTENT}};

// Liquefaction grade that means "not liquefiable", and the index it stands for.
constexpr const char* kNotLiquefiableGrade = "不液化";
constexpr double kNotLiquefiableIndex = 0.0;

// Plan distance (m) within which boreholes count as on one point or line and span no site; a survey centimetre.
constexpr double kCollarOffLineDistance = 0.01;
// Longest list of problems shown in the closing message; the rest is counted.
constexpr int kMaxNoticeLines = 20;

// Refusals of the Access readers.
constexpr const char* kMsgNoStrata = "地层未统计，请在Probedesk中统计地层!";
constexpr const char* kMsgNoNames = "请在Probedesk中为钻孔各地层加上岩土名称，并更新到库！";
constexpr const char* kMsgNoMainNumbers = "请在Probedesk中为钻孔地层加上主层编号并更新到库！";
// Refusals of the server reader.
constexpr const char* kMsgServerNoStrata = "地层未统计，请先统计地层!";
constexpr const char* kMsgServerNoMainNumbers = "请为钻孔地层加上主层编号并更新到库！";
constexpr const char* kMsgServerUnmatched = "在工程地层中没有找到和钻孔%s层底深度%fm处的地层相匹配的地层！";
// A project number without a project row.
constexpr const char* kMsgNoProject = "勘察数据库中没有编号为%ld的工程！";

// Refusals of every reader: a statement that cannot run, a column the readers need, no borehole left.
constexpr const char* kMsgUnreadableTable = "无法读取勘察数据库的数据表%s，未导入。\n%s";
constexpr const char* kMsgMissingColumn = "勘察数据库的数据表%s中没有列%s，未导入。";
constexpr const char* kMsgNoBoreholeRows = "勘察数据库的数据表%s中没有本工程的钻孔，未导入。";
constexpr const char* kMsgNoUsableBorehole = "勘察数据库中本工程的钻孔都不能导入（见下列问题），未导入。";

// Progress texts.
constexpr const char* kProgressStrata = "导入地层...";
constexpr const char* kProgressBoreholes = "导入钻孔...";
constexpr const char* kProgressBorehole = "导入钻孔%s...";
constexpr const char* kProgressLayer = "导入钻孔%s%.2f...";
constexpr const char* kProgressOther = "其他处理...";
constexpr const char* kProgressHull = "求凸包...";
constexpr const char* kProgressHullDone = "凸包处理...";

// True for a value a survey can hold: finite and within kSurveyValueLimit.
bool IsSurveyValue(double value) { return std::isfinite(value) && std::fabs(value) <= kSurveyValueLimit; }

// Reads the text of a parameter value: a decimal number a survey can hold, else missing.
double ParameterFromText(const CString& stored, CString* notNumber) {
  CString text(stored);
  text.Trim();
  if (text.IsEmpty()) return kSurveyMissingValue;
  double value = 0.0;
  if (storekit::ParseNumber(text, value) && IsSurveyValue(value)) return value;
  if (notNumber != nullptr) *notNumber = stored;
  return kSurveyMissingValue;
}

// The CSV of the first row of an open parameter query, converted.
double FirstParameter(CADORecordset& rs, CString* notNumber) {
  if (rs.GetRecordCount() == 0) return kSurveyMissingValue;
  rs.MoveFirst();
  CString text;
  rs.GetFieldValue("CSV", text, "");
  return ParameterFromText(text, notNumber);
}

// A parameter lookup; `failure` (when given) receives the driver's text when the statement cannot run, and
// `busy` (when given) whether another program's lock refused it (the text then says the file is in use).
double LookupParameter(CADODatabase& db, const CADOQuery& query, CString* notNumber, CString* failure,
                       bool* busy = nullptr) {
  CADORecordset rs(&db);
  if (!rs.Open(query)) {
    if (failure != nullptr) *failure = rs.GetLastErrorString();
    if (busy != nullptr) *busy = rs.WasBusy() != FALSE;
    return kSurveyMissingValue;
  }
  return FirstParameter(rs, notNumber);
}

double LookupParameterServer(CADODatabase& db, long project, const tagTuCengBH& numbers, int code,
                             CString* notNumber, CString* failure, bool* busy = nullptr) {
  const CSurveyCatalog catalog(true, 0, project);
  CADORecordset rs(&db);
  if (!rs.Open(catalog.ParameterValueServer(numbers.ZCBH, numbers.YCBH, code))) {
    if (failure != nullptr) *failure = rs.GetLastErrorString();
    if (busy != nullptr) *busy = rs.WasBusy() != FALSE;
    return kSurveyMissingValue;
  }
  const bool hasSubSub = rs.HasField("CYCBH");
  for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
    int cycbh = 0;
    if (hasSubSub) rs.GetFieldValue("CYCBH", cycbh);
    if (hasSubSub && cycbh != numbers.CYCBH) continue;
    CString text;
    rs.GetFieldValue("CSV", text, "");
    return ParameterFromText(text, notNumber);
  }
  return kSurveyMissingValue;
}

// The cell `column` of the current row as text: "" for NULL, a number in decimal, a text as it is.
CString CellText(const CADORecordset& rs, const char* column) {
  CADOVariant cell;
  rs.GetFieldValue(column, cell);
  return cell.ToText();
}

// A column of an open record set, looked up by its name once: a reader goes over many rows of the same few
// columns and reads each by position. The name stays for the reports.
struct SurveyColumn {
  const char* name;
  int index;  ///< -1 when the record set has no such column (every read of it then fails, as by name)
  SurveyColumn(const CADORecordset& rs, const char* column) : name(column), index(rs.GetFieldIndex(column)) {}
};

// How a numeric cell of the survey reads.
enum CellState { kCellNumber, kCellNull, kCellNotNumber, kCellOutOfRange };

// Reads the numeric cell `column` of the current row: a number (or a text that holds one) within what a
// survey can hold. `text` receives the cell as text for the reports when it is not such a number ("" for
// NULL); a number is not turned into text, as most cells are numbers and few are ever reported (CellText
// gives the text of any cell).
CellState ReadSurveyNumber(const CADORecordset& rs, const SurveyColumn& column, double& value, CString& text) {
  const CADOVariant* field = rs.GetField(column.index);
  if (field == nullptr || !field->HasValue()) {
    text.Empty();
    return kCellNull;
  }
  const CADOVariant& cell = *field;
  double v = 0.0;
  if (!cell.ToDouble(v)) {
    text = cell.ToText();
    // Infinities and NaN come as texts from some drivers: they are numbers out of range, not words.
    CString word(text);
    word.Trim();
    word.MakeLower();
    word.TrimLeft("+-");
    return word == "inf" || word == "infinity" || word == "nan" ? kCellOutOfRange : kCellNotNumber;
  }
  if (!IsSurveyValue(v)) {
    text = cell.ToText();
    return kCellOutOfRange;
  }
  value = v;
  return kCellNumber;
}

// Names of the borehole cells in the reports.
const char* CellLabel(const char* column) {
  static const struct {
    const char* column;
    const char* label;
  } kLabels[] = {{"ZKX", "X坐标"},      {"ZKY", "Y坐标"},      {"ZKBG", "孔口标高"},    {"ZKSD", "孔深"},
                 {"SWSD", "水位深度"},  {"TCCDSD", "层底深度"}, {"QYSD", "取样深度"},    {"QYHD", "取样长度"},
                 {"QYSDTOP", "取样深度"}, {"QYCD", "取样长度"},  {"QYZLMD", "密度"},      {"QYHSL", "含水量"},
                 {"TRMD", "密度"},      {"hsl", "含水量"},     {"ZKYHZS", "液化指数"},  {"DCCZL", "承载力"}};
  for (const auto& l : kLabels)
    if (std::strcmp(l.column, column) == 0) return l.label;
  return "";
}

// "<label>（<column>）" of a cell with what is wrong with it, e.g. "孔口标高（ZKBG）为空".
CString CellProblem(const char* column, CellState state, const CString& text) {
  CString line;
  switch (state) {
    case kCellNull: line.Format("%s（%s）为空", CellLabel(column), column); break;
    case kCellNotNumber:
      line.Format("%s（%s）的值“%s”不是数字", CellLabel(column), column, static_cast<const char*>(text));
      break;
    default:
      line.Format("%s（%s）的值%s超出可用范围", CellLabel(column), column, static_cast<const char*>(text));
      break;
  }
  return line;
}

template <class T>
void DeleteAll(std::vector<T*>& items) {
  for (T* item : items) delete item;
  items.clear();
}

// One import: the new strata, boreholes and samples are built here and handed to the container's lists only
// when the whole project was read.
class CSurveyReader {
 public:
  CSurveyReader(ReaderForm form, CADODatabase& db, long project, int schema, CDCMap* maps, CKvProgressWnd* progress,
                int importSamples, double minThick)
      : m_form(form),
        m_db(db),
        m_nProject(project),
        m_nSchema(form == kAccessTexts ? 2 : schema),
        m_pMaps(maps),
        m_pProgress(progress),
        m_bImportSamples(importSamples),
        m_dMinThick(minThick),
        m_catalog(form == kServer, m_nSchema, project),
        m_rs(&db) {}

  ~CSurveyReader() {
    DeleteAll(m_strata);
    DeleteAll(m_boreholes);
    DeleteAll(m_samples);
  }

  int Run(std::vector<CKvGeoDiCeng*>& strata, std::vector<CKvGeoZuanKong*>& boreholes,
          std::vector<CKvGeoDiCengQuYang*>& samples, CGeoPolygon& outline) {
    if (!ReadAxisOrder() || !ReadStrata() || !ReadBoreholes()) return 0;
    if (m_boreholes.empty()) {
      // Nothing to replace the project's boreholes with: refused, naming the table or what was wrong.
      if (m_nBoreholeRows == 0) {
        CString text;
        text.Format(kMsgNoBoreholeRows, static_cast<const char*>(m_catalog.Boreholes().GetTable()));
        AfxMessageBox(text, MB_OK);
      } else {
        AfxMessageBox(NoticeText(kMsgNoUsableBorehole), MB_OK);
      }
      return 0;
    }
    NoticeDegeneratePlan();
    MakeOutline(outline);
    // Hand everything over.
    DeleteAll(strata);
    strata.swap(m_strata);
    DeleteAll(boreholes);
    boreholes.swap(m_boreholes);
    samples.insert(samples.end(), m_samples.begin(), m_samples.end());
    m_samples.clear();
    ShowNotices();
    return 1;
  }

 private:
  bool IsServer() const { return m_form == kServer; }

  // --- progress --------------------------------------------------------------------------------------------
  void ProgressRange(int n, bool resetPos) {
    if (m_pProgress == nullptr) return;
    m_pProgress->SetRange(n);
    if (resetPos) m_pProgress->SetPos(0);
  }
  void ProgressText(const char* text) {
    if (m_pProgress != nullptr) m_pProgress->SetText("%s", text);
  }
  void ProgressStep() {
    if (m_pProgress != nullptr) m_pProgress->StepIt();
  }

  void Notice(const CString& line) { m_notices.push_back(line); }

  // Boreholes that all stand on one point or on one line in plan span no site: a model over them has no
  // area. Said (the boreholes are kept), so that a coordinate typed wrong is found.
  void NoticeDegeneratePlan() {
    const size_t n = m_boreholes.size();
    if (n < 2) return;
    const CKvGeoZuanKong& a = *m_boreholes.front();
    // The borehole farthest from the first and the greatest distance from the line between the two.
    const CKvGeoZuanKong* apart = &a;
    double farthest = 0.0;
    for (const CKvGeoZuanKong* h : m_boreholes) {
      const double d = std::hypot(h->m_dX - a.m_dX, h->m_dY - a.m_dY);
      if (d > farthest) farthest = d, apart = h;
    }
    CString line;
    if (farthest <= kCollarOffLineDistance) {
      line.Format("全部%d个钻孔位于平面上同一点，无法形成模型范围，请核对钻孔坐标。", static_cast<int>(n));
      Notice(line);
      return;
    }
    if (n < 3) return;
    const double ux = (apart->m_dX - a.m_dX) / farthest, uy = (apart->m_dY - a.m_dY) / farthest;
    for (const CKvGeoZuanKong* h : m_boreholes)
      if (std::fabs((h->m_dX - a.m_dX) * uy - (h->m_dY - a.m_dY) * ux) > kCollarOffLineDistance) return;
    line.Format("全部%d个钻孔位于平面上一条直线上，无法形成模型范围，请核对钻孔坐标。", static_cast<int>(n));
    Notice(line);
  }

  void ShowNotices() const {
    if (m_notices.empty()) return;
    AfxMessageBox(NoticeText("导入勘察数据时发现以下问题："), MB_OK | MB_ICONWARNING);
  }

  // The heading followed by the notices, at most kMaxNoticeLines of them.
  CString NoticeText(const char* heading) const {
    CString text = heading;
    const int n = static_cast<int>(m_notices.size());
    for (int i = 0; i < n && i < kMaxNoticeLines; ++i) text += "\n" + m_notices[static_cast<size_t>(i)];
    if (n > kMaxNoticeLines) {
      CString more;
      more.Format("\n……另有%d处问题未列出。", n - kMaxNoticeLines);
      text += more;
    }
    return text;
  }

  // Refuses the import because another program holds the database locked: the message says the file is
  // in use, as at opening.
  static bool RefuseInUse(const CString& text) {
    AfxMessageBox(text);
    return false;
  }

  // Opens a statement of the import; when it cannot run, the import is refused with a message naming the
  // table and the driver's reason (a missing table or column), or saying that the file is in use.
  bool OpenOrRefuse(CADORecordset& rs, const CADOQuery& query) {
    if (rs.Open(query)) return true;
    if (rs.WasBusy()) return RefuseInUse(rs.GetLastErrorString());
    CString text;
    text.Format(kMsgUnreadableTable, static_cast<const char*>(query.GetTable()),
                static_cast<const char*>(rs.GetLastErrorString()));
    AfxMessageBox(text, MB_OK);
    return false;
  }

  // One borehole table of the Access forms, read for the whole project by one statement the first time a
  // borehole needs it; each borehole's rows are then picked from it by name. A statement per borehole
  // would scan the table once per borehole (the survey database need not index it) and prepare the same
  // statement again each time. The server form keys these tables by the borehole's own id and keeps its
  // statement per borehole.
  struct ProjectTable {
    enum State { kUnread, kRead, kPerBorehole };
    State state = kUnread;
    std::unique_ptr<CADORecordset> rows;  ///< the project's rows, while kRead
    bool picked = false;  ///< the record set OpenBoreholeRows opened last was picked from `rows`
  };

  // The record set to look the columns of `rs` up on, `rs` having just been opened by OpenBoreholeRows on
  // `table`: the project's rows it was picked from (the same columns), which remember the names looked up on
  // them from borehole to borehole, or else `rs` itself.
  static const CADORecordset& ColumnsOf(const CADORecordset& rs, const ProjectTable& table) {
    return table.picked ? *table.rows : rs;
  }

  using ProjectQuery = CADOQuery (CSurveyCatalog::*)() const;
  using BoreholeQuery = CADOQuery (CSurveyCatalog::*)(const CKvGeoZuanKong&) const;

  // Opens `rs` on the rows of `hole` in one borehole table: picked from the project's rows (the catalogue's
  // statement `project`, read once) or, where that statement cannot run or its rows do not name their
  // boreholes, by the borehole's own statement `own`, which then refuses the import with the table and the
  // driver's reason. The statements are made only when they run; the project's rows carry the name column
  // and the columns `needed` of the readers. \return false when the import is refused.
  bool OpenBoreholeRows(CADORecordset& rs, ProjectTable& table, ProjectQuery project, BoreholeQuery own,
                        const CKvGeoZuanKong& hole, std::initializer_list<const char*> needed) {
    const char* nameColumn = CSurveyCatalog::kBoreholeNameColumn;
    table.picked = false;
    if (!IsServer() && table.state == ProjectTable::kUnread) {
      table.rows.reset(new CADORecordset(&m_db));
      CADOQuery query = (m_catalog.*project)();
      query.Needing(needed);
      const bool read = table.rows->Open(query) && table.rows->HasField(nameColumn);
      if (table.rows->WasBusy()) return RefuseInUse(table.rows->GetLastErrorString());
      table.state = read ? ProjectTable::kRead : ProjectTable::kPerBorehole;
      if (!read) table.rows.reset();
    }
    if (table.state == ProjectTable::kRead && rs.OpenMatching(*table.rows, nameColumn, CADOVariant(hole.m_strName))) {
      table.picked = true;
      return true;
    }
    return OpenOrRefuse(rs, (m_catalog.*own)(hole));
  }

  // Refuses the import when the open statement lacks a column the readers need; `query()` gives the
  // statement, made only to name its table in the message.
  template <class MakeQuery>
  bool HasColumnsOrRefuse(const CADORecordset& rs, const MakeQuery& query, std::initializer_list<const char*> columns) {
    for (const char* column : columns) {
      if (rs.HasField(column)) continue;
      CString text;
      text.Format(kMsgMissingColumn, static_cast<const char*>(query().GetTable()), column);
      AfxMessageBox(text, MB_OK);
      return false;
    }
    return true;
  }

  // --- steps 1 to 6: project, checks, strata ---------------------------------------------------------------
  bool ReadAxisOrder() {
    if (!OpenOrRefuse(m_rs, m_catalog.AxisOrder())) return false;
    if (m_rs.GetRecordCount() == 0) {
      CString text;
      text.Format(kMsgNoProject, m_nProject);
      AfxMessageBox(text, MB_OK);
      return false;
    }
    m_rs.MoveFirst();
    int gcyx = 0;
    m_rs.GetFieldValue("GCYX", gcyx);
    m_bExchange = gcyx == 1;
    return true;
  }

  bool ReadCount(const CADOQuery& query, const char* column, int& count) {
    count = 0;
    if (!OpenOrRefuse(m_rs, query)) return false;
    if (m_rs.GetRecordCount() > 0) {
      m_rs.MoveFirst();
      m_rs.GetFieldValue(column, count);
    }
    return true;
  }

  // Codes of one level of schema 2: each distinct text of the column, in the sorted order, gets its position.
  // \return 0 when the statement cannot run (the maps are then unchanged).
  int LoadCodeMap(int level) {
    CADORecordset rs(&m_db);
    if (!OpenOrRefuse(rs, m_catalog.CodeList(level))) return 0;
    std::vector<CString> texts;
    for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
      CString text;
      rs.GetFieldValue(0, text, "");
      texts.push_back(text);
    }
    // Equal texts are neighbours in sorted order: drop each that equals the next.
    for (size_t i = 0; i + 1 < texts.size();) {
      if (texts[i] == texts[i + 1])
        texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(i));
      else
        ++i;
    }
    for (size_t i = 0; i < texts.size(); ++i) m_pMaps->SetCode(level, static_cast<int>(i), texts[i]);
    return 1;
  }

  bool ReadStrata() {
    int sizeDCBH = 0, sizeYTLX = 0;
    if (!ReadCount(m_catalog.MainNumberCount(), boreframe::kMainNumberCountColumn, sizeDCBH)) return false;
    if (!IsServer() && !ReadCount(m_catalog.NameCount(), boreframe::kNameCountColumn, sizeYTLX)) return false;
    if (m_form == kAccessTexts) {
      for (int level = CDCMap::LEVEL_MAIN; level <= CDCMap::LEVEL_SUBSUB; ++level)
        if (LoadCodeMap(level) == 0) return false;
    }
    if (!OpenOrRefuse(m_rs, m_catalog.Strata())) return false;
    const int n = static_cast<int>(m_rs.GetRecordCount());
    if (n < 1) {
      AfxMessageBox(IsServer() ? kMsgServerNoStrata : kMsgNoStrata, MB_OK);
      return false;
    }
    // Main numbers first: the name count only counts rows that have one, so a missing main number would
    // otherwise be reported as a missing name.
    if (sizeDCBH < n) {
      AfxMessageBox(IsServer() ? kMsgServerNoMainNumbers : kMsgNoMainNumbers, MB_OK);
      return false;
    }
    if (!IsServer() && sizeYTLX < n) {
      AfxMessageBox(kMsgNoNames, MB_OK);
      return false;
    }

    ProgressRange(n + 1, false);
    ProgressText(kProgressStrata);
    int k = 0;  // position in the colour cycle
    for (m_rs.MoveFirst(); !m_rs.IsEof(); m_rs.MoveNext()) {
      CKvGeoDiCeng* s = new CKvGeoDiCeng;
      m_strata.push_back(s);
      ReadStratumNumbers(*s);
      m_rs.GetFieldValue("DCCY", s->m_strGenesis, "");
      m_rs.GetFieldValue("DCND", s->m_strAge, "");
      m_rs.GetFieldValue("DCYX", s->m_strDescription, "");
      m_rs.GetFieldValue("DCYX", s->m_strName, "");
      ReadBearing(*s);
      s->m_nColorIndex = k + 1;
      if (m_pProgress != nullptr) m_pProgress->SetText("%s", static_cast<const char*>(s->m_strDescription));
      if (!ReadStratumParameters(*s)) return false;
      const int c = kColourCycle[k];
      int r = 0, g = 0, b = 0;
      Get_AcadRGB(c, r, g, b);
      s->m_nAcadColor = c;
      s->m_fColor[0] = static_cast<float>(r) / kColourScale;
      s->m_fColor[1] = static_cast<float>(g) / kColourScale;
      s->m_fColor[2] = static_cast<float>(b) / kColourScale;
      if (++k == kColourCount) k = 0;
      ProgressStep();
    }
    NoticeRepeatedStrata();
    return true;
  }

  // Two stratum rows of one code: every layer of that code goes to the first of them (FindStratum), so
  // the second never shows in the model. Said, naming the code and both names.
  void NoticeRepeatedStrata() {
    for (size_t i = 0; i < m_strata.size(); ++i) {
      const CKvGeoDiCeng& a = *m_strata[i];
      if (a.m_nZCBH < 0 || a.m_nYCBH < 0 || a.m_nCYCBH < 0) continue;  // an unknown text, reported by the layers
      for (size_t j = 0; j < i; ++j) {
        const CKvGeoDiCeng& b = *m_strata[j];
        if (a.m_nZCBH != b.m_nZCBH || a.m_nYCBH != b.m_nYCBH || a.m_nCYCBH != b.m_nCYCBH) continue;
        CString line;
        line.Format("地层编号%s重复（%s与%s），该编号的土层都归入%s。", static_cast<const char*>(StratumCode(a)),
                    static_cast<const char*>(b.m_strName), static_cast<const char*>(a.m_strName),
                    static_cast<const char*>(b.m_strName));
        Notice(line);
        break;
      }
    }
  }

  // The stratum's code as the survey writes it (LayerCode with the schema-2 texts looked up).
  CString StratumCode(const CKvGeoDiCeng& s) const {
    CString texts[3];
    if (m_form == kAccessTexts) {
      const int numbers[] = {s.m_nZCBH, s.m_nYCBH, s.m_nCYCBH};
      for (int level = CDCMap::LEVEL_MAIN; level <= CDCMap::LEVEL_SUBSUB; ++level)
        m_pMaps->LookupText(level, numbers[level], texts[level]);
    }
    return LayerCode(s, texts);
  }

  void ReadStratumNumbers(CKvGeoDiCeng& s) {
    if (m_form == kAccessTexts) {
      int* numbers[] = {&s.m_nZCBH, &s.m_nYCBH, &s.m_nCYCBH};
      for (int level = CDCMap::LEVEL_MAIN; level <= CDCMap::LEVEL_SUBSUB; ++level) {
        CString text;
        m_rs.GetFieldValue(CSurveyCatalog::LayerColumn(level), text, "");
        m_pMaps->LookupCode(level, text, *numbers[level]);  // a text not found leaves -1
      }
      return;
    }
    m_rs.GetFieldValue("ZCBH", s.m_nZCBH);
    m_rs.GetFieldValue("YCBH", s.m_nYCBH);
    if (IsServer()) {
      // The sub-sub number is read where the table has it (NULL and a missing column give 0), so that
      // strata differing only in it stay apart.
      s.m_nCYCBH = 0;
      if (m_rs.HasField("CYCBH")) m_rs.GetFieldValue("CYCBH", s.m_nCYCBH);
    } else {
      m_rs.GetFieldValue("CYCBH", s.m_nCYCBH);
    }
  }

  // The bearing value: NULL reads as 0; a value that is not a usable number is missing and reported.
  void ReadBearing(CKvGeoDiCeng& s) {
    double value = 0.0;
    CString text;
    const CellState state = ReadSurveyNumber(m_rs, SurveyColumn(m_rs, "DCCZL"), value, text);
    if (state == kCellNumber || state == kCellNull) {
      s.m_cValue.m_dValue[VALUE_BEARING] = state == kCellNumber ? value : 0.0;
      return;
    }
    s.m_cValue.m_dValue[VALUE_BEARING] = kSurveyMissingValue;
    CString line;
    line.Format("地层%d-%d-%d（%s）的%s，按缺失处理。", s.m_nZCBH, s.m_nYCBH, s.m_nCYCBH,
                static_cast<const char*>(s.m_strName), static_cast<const char*>(CellProblem("DCCZL", state, text)));
    Notice(line);
  }

  // \return false when another program's lock refused a lookup: the import is then refused (said).
  bool ReadStratumParameters(CKvGeoDiCeng& s) {
    CString texts[3];
    if (m_form == kAccessTexts) {
      const int numbers[] = {s.m_nZCBH, s.m_nYCBH, s.m_nCYCBH};
      for (int level = CDCMap::LEVEL_MAIN; level <= CDCMap::LEVEL_SUBSUB; ++level)
        m_pMaps->LookupText(level, numbers[level], texts[level]);
    }
    tagTuCengBH bh;
    bh.ZCBH = s.m_nZCBH;
    bh.YCBH = s.m_nYCBH;
    bh.CYCBH = s.m_nCYCBH;
    for (const ParameterSlot& p : kParameterSlots) {
      CString notNumber, failure;
      bool busy = false;
      double value = kSurveyMissingValue;
      if (!m_bParameterFailed) {
        switch (m_form) {
          case kAccessNumbers:
            value = LookupParameter(m_db,
                                    m_catalog.ParameterValue(CADOVariant(bh.ZCBH), CADOVariant(bh.YCBH),
                                                             CADOVariant(bh.CYCBH), p.code),
                                    &notNumber, &failure, &busy);
            break;
          case kAccessTexts:
            value = LookupParameter(
                m_db, m_catalog.ParameterValue(CADOVariant(texts[0]), CADOVariant(texts[1]), CADOVariant(texts[2]), p.code),
                &notNumber, &failure, &busy);
            break;
          case kServer: value = LookupParameterServer(m_db, m_nProject, bh, p.code, &notNumber, &failure, &busy); break;
        }
      }
      // A lock is no missing table: the parameters are there, only not readable now.
      if (busy) return RefuseInUse(failure);
      if (!failure.IsEmpty()) {
        // A parameter table or column that cannot be read leaves every design value missing; said once.
        m_bParameterFailed = true;
        CString line;
        line.Format("勘察数据库的参数表%s无法读取，各地层的参数按缺失处理。%s", IsServer() ? "YS_X_SheJi" : "x_SheJi",
                    static_cast<const char*>(failure));
        Notice(line);
      }
      s.m_cValue.m_dValue[p.slot] = value;
      if (!notNumber.IsEmpty()) {
        CString line;
        line.Format("地层%s（%s）的参数%d的值“%s”不是数字，按缺失处理。",
                    static_cast<const char*>(LayerCode(s, texts)), static_cast<const char*>(s.m_strName), p.code,
                    static_cast<const char*>(notNumber));
        Notice(line);
      }
    }
    return true;
  }

  // The layer code as the survey writes it: the texts in schema 2, the numbers otherwise.
  CString LayerCode(const CKvGeoDiCeng& s, const CString* texts) const {
    CString code;
    if (m_form == kAccessTexts)
      code.Format("%s-%s-%s", static_cast<const char*>(texts[0]), static_cast<const char*>(texts[1]),
                  static_cast<const char*>(texts[2]));
    else
      code.Format("%d-%d-%d", s.m_nZCBH, s.m_nYCBH, s.m_nCYCBH);
    return code;
  }

  // --- steps 7 to 14: boreholes ----------------------------------------------------------------------------
  // Leaves the borehole out with a notice "钻孔<name>的<problem>，该钻孔未导入。".
  void LeaveOut(const CKvGeoZuanKong& hole, const CString& problem) {
    CString line;
    line.Format("钻孔%s的%s，该钻孔未导入。", static_cast<const char*>(hole.m_strName),
                static_cast<const char*>(problem));
    Notice(line);
  }

  // Reads one numeric cell of the borehole row. NULL is refused unless `nullValue` is given, which it then
  // reads as. \return false (borehole left out and named) for a cell that is no usable number.
  bool ReadBoreholeNumber(const CKvGeoZuanKong& hole, const SurveyColumn& column, double& value,
                          const double* nullValue = nullptr) {
    CString text;
    const CellState state = ReadSurveyNumber(m_rs, column, value, text);
    if (state == kCellNumber) return true;
    if (state == kCellNull && nullValue != nullptr) {
      value = *nullValue;
      return true;
    }
    LeaveOut(hole, CellProblem(column.name, state, text));
    return false;
  }

  bool ReadBoreholes() {
    CADOQuery query = m_catalog.Boreholes();
    query.Needing({"ZKBH", "ZKLX", "ObjectID", "ZKX", "ZKY", "ZKBG", "ZKSD"});
    if (!OpenOrRefuse(m_rs, query) ||
        !HasColumnsOrRefuse(m_rs, [&query] { return query; }, {"ZKBH", "ZKX", "ZKY", "ZKBG"}))
      return false;
    m_nBoreholeRows = static_cast<int>(m_rs.GetRecordCount());
    ProgressRange(m_nBoreholeRows + 1, true);
    ProgressText(kProgressBoreholes);
    std::set<CString> names;  // every name read, so a repeated one is caught whichever copy is usable
    const SurveyColumn name(m_rs, "ZKBH"), type(m_rs, "ZKLX"), id(m_rs, "ObjectID"), x(m_rs, "ZKX"), y(m_rs, "ZKY"),
        level(m_rs, "ZKBG"), depth(m_rs, "ZKSD");
    for (m_rs.MoveFirst(); !m_rs.IsEof(); m_rs.MoveNext()) {
      ProgressStep();
      std::unique_ptr<CKvGeoZuanKong> hole(new CKvGeoZuanKong);
      m_rs.GetFieldValue(name.index, hole->m_strName, "");
      m_rs.GetFieldValue(type.index, hole->m_strType, "");
      if (IsServer()) m_rs.GetFieldValue(id.index, hole->m_nDBID);
      if (m_pProgress != nullptr) m_pProgress->SetText(kProgressBorehole, static_cast<const char*>(hole->m_strName));
      // Two boreholes of one name would share their rows (and the model knows boreholes by name).
      if (!names.insert(hole->m_strName).second) {
        LeaveOut(*hole, "编号与前面的钻孔重复");
        continue;
      }
      const double noDepth = 0.0;
      if (!ReadBoreholeNumber(*hole, x, hole->m_dX) || !ReadBoreholeNumber(*hole, y, hole->m_dY) ||
          !ReadBoreholeNumber(*hole, level, hole->m_dLevel) ||
          (depth.index >= 0 && !ReadBoreholeNumber(*hole, depth, hole->m_dDepth, &noDepth)))
        continue;
      if (m_bExchange) std::swap(hole->m_dX, hole->m_dY);

      bool usable = true;
      if (!ReadWaterLevel(*hole, usable) || (usable && !ReadLayers(*hole, usable))) return false;
      if (!usable) continue;
      if (hole->m_vecDC.empty()) {
        LeaveOut(*hole, "土层都不能导入（没有厚度大于最小厚度且属于工程地层的土层）");
        continue;
      }
      // Samples follow their borehole: read only for a borehole that is kept.
      if (m_bImportSamples && !ReadSamples(*hole)) return false;
      tagPoint p;
      p.x = hole->m_dX;
      p.y = hole->m_dY;
      p.z = 0.0;
      p.angle = 0.0;
      m_outlinePoints.Add(p);
      CString trimmedName(hole->m_strName);
      trimmedName.Trim();
      if (trimmedName.IsEmpty()) {
        // Kept, so that its layers stay visible; a nameless borehole cannot be told apart in the model.
        CString line;
        line.Format("孔口坐标（%.2f，%.2f）的钻孔没有编号（ZKBH为空），已导入，请补上编号。", hole->m_dX, hole->m_dY);
        Notice(line);
      }
      m_boreholes.push_back(hole.release());
    }
    return true;
  }

  // The water level from the shallowest water depth; NULL depths are no observation. \return false when the
  // statement cannot run (import refused); `usable` false when a depth is no usable number (left out).
  bool ReadWaterLevel(CKvGeoZuanKong& hole, bool& usable) {
    CADORecordset rs(&m_db);
    if (!OpenBoreholeRows(rs, m_waterLevels, &CSurveyCatalog::ProjectWaterLevels, &CSurveyCatalog::WaterLevel, hole,
                          {"ZKBH", "SWSD"}))
      return false;
    bool found = false;
    double shallowest = 0.0;
    const SurveyColumn waterDepth(ColumnsOf(rs, m_waterLevels), "SWSD");
    for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
      double depth = 0.0;
      CString text;
      const CellState state = ReadSurveyNumber(rs, waterDepth, depth, text);
      if (state == kCellNull) continue;
      if (state != kCellNumber) {
        LeaveOut(hole, CellProblem(waterDepth.name, state, text));
        usable = false;
        return true;
      }
      if (!found || depth < shallowest) shallowest = depth;
      found = true;
    }
    hole.m_dWaterLevel = found ? hole.m_dLevel - shallowest : CKvGeoZuanKong::kNoWaterLevel;
    return true;
  }

  // Reads the layer rows. \return false when the statement cannot run or the server form refused the
  // import; `usable` false when the borehole is left out (a layer depth that is no usable number, or a
  // layer bottom above its top).
  bool ReadLayers(CKvGeoZuanKong& hole, bool& usable) {
    CADORecordset rs(&m_db);
    if (!OpenBoreholeRows(rs, m_layers, &CSurveyCatalog::ProjectLayers, &CSurveyCatalog::Layers, hole,
                          {"ZKBH", "TCCDSD", "TCZCBH", "TCYCBH", "TCCYCBH", "TCYSQX", "TCYSQJ", "TCXH"}))
      return false;
    const CADORecordset& names = ColumnsOf(rs, m_layers);
    if (!HasColumnsOrRefuse(names, [this, &hole] { return m_catalog.Layers(hole); },
                            {"TCCDSD", "TCZCBH", "TCYCBH", "TCCYCBH"}))
      return false;
    double runningBottom = hole.m_dLevel;
    // The layers come ordered by depth. A layer whose sequence number (TCXH, where the survey gives it) is
    // below that of a layer above it lies out of its sequence: it is kept where its depth puts it, so
    // that it stays visible, and said, naming the borehole and the layer.
    const SurveyColumn bottomDepth(names, "TCCDSD"), dipDirectionColumn(names, "TCYSQX"),
        dipAngleColumn(names, "TCYSQJ"), sequenceColumn(names, "TCXH");
    const SurveyColumn layerColumns[3] = {SurveyColumn(names, "TCZCBH"), SurveyColumn(names, "TCYCBH"),
                                          SurveyColumn(names, "TCCYCBH")};
    const bool sequenced = sequenceColumn.index >= 0;
    double highestSequence = 0.0;
    bool anySequence = false;
    for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
      double depth = 0.0, dipDirection = 0.0, dipAngle = 0.0;
      int numbers[3] = {0, 0, 0};
      CString texts[3];
      bool known = true;  // every text of the row names a code (schema 2)
      CString depthText;
      const CellState depthState = ReadSurveyNumber(rs, bottomDepth, depth, depthText);
      if (depthState != kCellNumber) {
        LeaveOut(hole, CellProblem(bottomDepth.name, depthState, depthText));
        usable = false;
        return true;
      }
      if (depth < 0.0) {
        CString problem;
        problem.Format("层底深度（TCCDSD）%s为负，层底高于孔口",
                       static_cast<const char*>(CellText(rs, "TCCDSD")));
        LeaveOut(hole, problem);
        usable = false;
        return true;
      }
      for (int level = 0; level < 3; ++level) {
        if (m_form == kAccessTexts) {
          rs.GetFieldValue(layerColumns[level].index, texts[level], "");
          if (!m_pMaps->LookupCode(level, texts[level], numbers[level])) known = false;
        } else {
          rs.GetFieldValue(layerColumns[level].index, numbers[level]);
        }
      }
      rs.GetFieldValue(dipDirectionColumn.index, dipDirection);
      rs.GetFieldValue(dipAngleColumn.index, dipAngle);
      if (m_pProgress != nullptr)
        m_pProgress->SetText(kProgressLayer, static_cast<const char*>(hole.m_strName), depth);
      double sequence = 0.0;
      CString sequenceText;
      if (sequenced && ReadSurveyNumber(rs, sequenceColumn, sequence, sequenceText) == kCellNumber) {
        if (anySequence && sequence < highestSequence) {
          CString line;
          line.Format("钻孔%s的第%.0f层（地层%s，层底深度%.2fm）比前面序号更大的层浅，已按深度排列导入，"
                      "请核对层序和深度。",
                      static_cast<const char*>(hole.m_strName), sequence,
                      static_cast<const char*>(RowCode(numbers, texts)), depth);
          Notice(line);
        }
        if (!anySequence || sequence > highestSequence) highestSequence = sequence;
        anySequence = true;
      }

      // A text that no stratum row of the project has names an unknown stratum, whatever code 0 stands for.
      const int stratum = known ? FindStratum(numbers) : -1;
      if (stratum < 0) {
        if (IsServer()) {
          CString text;
          text.Format(kMsgServerUnmatched, static_cast<const char*>(hole.m_strName), depth);
          AfxMessageBox(text, MB_OK);
          return false;
        }
        CString line;
        line.Format("钻孔%s层底深度%.2fm处的地层%s不在工程地层中，该层未导入，其深度范围并入下一层。",
                    static_cast<const char*>(hole.m_strName), depth,
                    static_cast<const char*>(RowCode(numbers, texts)));
        Notice(line);
        continue;
      }
      const double bottom = hole.m_dLevel - depth;
      if (bottom > runningBottom) {
        // Rows come ordered by depth, so only a driver that orders otherwise gets here.
        CString problem;
        problem.Format("层底深度%.2fm处的土层层底高于层顶", depth);
        LeaveOut(hole, problem);
        usable = false;
        return true;
      }
      if (runningBottom - bottom > m_dMinThick) {
        CKvGeoZuanKongDC* layer = new CKvGeoZuanKongDC;
        layer->m_nDiCengIndex = stratum;
        layer->m_dBottom = bottom;
        layer->m_dTop = runningBottom;
        layer->m_cValue = m_strata[static_cast<size_t>(stratum)]->m_cValue;
        layer->m_cAttitude.m_dValue = 0.0;
        layer->m_cAttitude.m_dDipDirection = dipDirection;
        layer->m_cAttitude.m_dDipAngle = dipAngle;
        hole.m_vecDC.push_back(layer);
        runningBottom = bottom;
      }
    }
    return true;
  }

  // The code of a layer row as the survey writes it: the texts in schema 2, the numbers otherwise.
  CString RowCode(const int numbers[3], const CString texts[3]) const {
    CString code;
    if (m_form == kAccessTexts)
      code.Format("%s-%s-%s", static_cast<const char*>(texts[0]), static_cast<const char*>(texts[1]),
                  static_cast<const char*>(texts[2]));
    else
      code.Format("%d-%d-%d", numbers[0], numbers[1], numbers[2]);
    return code;
  }

  int FindStratum(const int numbers[3]) const {
    for (size_t i = 0; i < m_strata.size(); ++i) {
      const CKvGeoDiCeng* s = m_strata[i];
      if (s->m_nZCBH == numbers[0] && s->m_nYCBH == numbers[1] && s->m_nCYCBH == numbers[2])
        return static_cast<int>(i);
    }
    return -1;
  }

  // One sample row's depth, length, density and water content. The depth must be a usable number; a NULL
  // length is 0; a NULL density or water content is not given. \return false (row skipped, reported) for a
  // cell that is no usable number.
  bool ReadSampleRow(const CADORecordset& rs, const CKvGeoZuanKong& hole, const SurveyColumn columns[4],
                     double values[4]) {
    for (int i = 0; i < 4; ++i) {
      CString text;
      values[i] = 0.0;
      const CellState state = ReadSurveyNumber(rs, columns[i], values[i], text);
      if (state == kCellNumber || (state == kCellNull && i > 0)) continue;
      CString line;
      line.Format("钻孔%s的取样记录中%s，该取样未导入。", static_cast<const char*>(hole.m_strName),
                  static_cast<const char*>(CellProblem(columns[i].name, state, text)));
      Notice(line);
      return false;
    }
    return true;
  }

  // Every sample row of `rs`, just opened on `table`, with the columns `names` (depth, length, density, water
  // content): a pair of samples for each usable row.
  void ReadSampleRows(CADORecordset& rs, const ProjectTable& table, const CKvGeoZuanKong& hole,
                      const char* const names[4]) {
    const CADORecordset& source = ColumnsOf(rs, table);
    const SurveyColumn columns[4] = {SurveyColumn(source, names[0]), SurveyColumn(source, names[1]),
                                     SurveyColumn(source, names[2]), SurveyColumn(source, names[3])};
    double v[4];
    for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext())
      if (ReadSampleRow(rs, hole, columns, v)) AddSamplePair(hole, v[0], v[1], v[2], v[3]);
  }

  // Two samples per sampling interval, at its top and its bottom.
  void AddSamplePair(const CKvGeoZuanKong& hole, double top, double length, double density, double water) {
    for (int end = 0; end < 2; ++end) {
      CKvGeoDiCengQuYang* q = new CKvGeoDiCengQuYang;
      q->m_dX = hole.m_dX;
      q->m_dY = hole.m_dY;
      q->m_dZ = hole.m_dLevel - top - (end == 0 ? 0.0 : length);
      if (density > 0.0) q->m_cValue.m_dValue[VALUE_DENSITY] = density;
      if (water > 0.0) q->m_cValue.m_dValue[VALUE_WATER_CONTENT] = water;
      m_samples.push_back(q);
    }
  }

  // \return false when a statement cannot run (import refused).
  bool ReadSamples(CKvGeoZuanKong& hole) {
    static const char* const kSoilColumns[4] = {"QYSD", "QYHD", "QYZLMD", "QYHSL"};
    static const char* const kRockColumns[4] = {"QYSDTOP", "QYCD", "TRMD", "hsl"};
    CADORecordset rs(&m_db);
    if (!OpenBoreholeRows(rs, m_soilSamples, &CSurveyCatalog::ProjectSoilSamples, &CSurveyCatalog::SoilSamples, hole,
                          {"ZKBH", kSoilColumns[0], kSoilColumns[1], kSoilColumns[2], kSoilColumns[3]}))
      return false;
    ReadSampleRows(rs, m_soilSamples, hole, kSoilColumns);
    if (m_form == kAccessTexts) {
      if (!OpenBoreholeRows(rs, m_rockSamples, &CSurveyCatalog::ProjectRockSamples, &CSurveyCatalog::RockSamples, hole,
                            {"ZKBH", kRockColumns[0], kRockColumns[1], kRockColumns[2], kRockColumns[3]}))
        return false;
      ReadSampleRows(rs, m_rockSamples, hole, kRockColumns);
    }
    if (!OpenBoreholeRows(rs, m_liquefaction, &CSurveyCatalog::ProjectLiquefaction, &CSurveyCatalog::Liquefaction,
                          hole, {"ZKBH", "ZKYHDJ", "ZKYHZS"}))
      return false;
    const SurveyColumn gradeColumn(ColumnsOf(rs, m_liquefaction), "ZKYHDJ"),
        indexColumn(ColumnsOf(rs, m_liquefaction), "ZKYHZS");
    for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
      CString grade, text;
      rs.GetFieldValue(gradeColumn.index, grade, "");
      double value = 0.0;
      const CellState state = ReadSurveyNumber(rs, indexColumn, value, text);
      if (state == kCellNumber) {
        hole.m_dYeHua = value;
        continue;
      }
      if (state != kCellNull) {
        CString line;
        if (state == kCellNotNumber)
          line.Format("钻孔%s的液化指数“%s”不是数字，未采用。", static_cast<const char*>(hole.m_strName),
                      static_cast<const char*>(text));
        else
          line.Format("钻孔%s的液化指数%s超出可用范围，未采用。", static_cast<const char*>(hole.m_strName),
                      static_cast<const char*>(text));
        Notice(line);
      }
      if (grade == kNotLiquefiableGrade) hole.m_dYeHua = kNotLiquefiableIndex;
    }
    return true;
  }

  // --- step 15: the outline --------------------------------------------------------------------------------
  void MakeOutline(CGeoPolygon& outline) {
    ProgressRange(static_cast<int>(m_boreholes.size()) + 1, true);
    ProgressText(kProgressOther);
    ProgressText(kProgressHull);
    CArray<tagPoint, tagPoint&> hull;
    if (m_outlinePoints.GetSize() > 0) {
      CCalOutline calc;
      calc.CalOutline(m_outlinePoints, hull);
    }
    ProgressStep();
    ProgressText(kProgressHullDone);
    outline.Clear();
    for (int i = 0; i < hull.GetSize(); ++i) outline.AddVertex(CGeoVertex(hull[i].x, hull[i].y, 0.0));
  }

  ReaderForm m_form;
  CADODatabase& m_db;
  long m_nProject;
  int m_nSchema;
  CDCMap* m_pMaps;
  CKvProgressWnd* m_pProgress;
  int m_bImportSamples;
  double m_dMinThick;
  CSurveyCatalog m_catalog;
  CADORecordset m_rs;  ///< the project-level statements; the borehole statements use their own
  bool m_bExchange = false;
  bool m_bParameterFailed = false;  ///< the parameter lookups cannot run: reported once, the rest skipped
  int m_nBoreholeRows = 0;          ///< rows of the borehole statement
  ProjectTable m_waterLevels, m_layers, m_soilSamples, m_rockSamples, m_liquefaction;
  std::vector<CKvGeoDiCeng*> m_strata;
  std::vector<CKvGeoZuanKong*> m_boreholes;
  std::vector<CKvGeoDiCengQuYang*> m_samples;
  CArray<tagPoint, tagPoint&> m_outlinePoints;
  std::vector<CString> m_notices;
};

}  // namespace

int LoadDiKanFromSurveydesk(CADODatabase& connection, long project, std::vector<CKvGeoDiCeng*>& strata,
                            std::vector<CKvGeoZuanKong*>& boreholes, std::vector<CKvGeoDiCengQuYang*>& samples,
                            CGeoPolygon& outline, CKvProgressWnd* progress, int importSamples, double minThick,
                            int schema) {
  CSurveyReader reader(kAccessNumbers, connection, project, schema, nullptr, progress, importSamples, minThick);
  return reader.Run(strata, boreholes, samples, outline);
}

int LoadDiKanFromSurveydesk_50(CDCMap& maps, CADODatabase& connection, long project,
                               std::vector<CKvGeoDiCeng*>& strata, std::vector<CKvGeoZuanKong*>& boreholes,
                               std::vector<CKvGeoDiCengQuYang*>& samples, CGeoPolygon& outline,
                               CKvProgressWnd* progress, int importSamples, double minThick) {
  CSurveyReader reader(kAccessTexts, connection, project, 2, &maps, progress, importSamples, minThick);
  return reader.Run(strata, boreholes, samples, outline);
}

int LoadDiKanFromSqlServer(CADODatabase& connection, long project, std::vector<CKvGeoDiCeng*>& strata,
                           std::vector<CKvGeoZuanKong*>& boreholes, std::vector<CKvGeoDiCengQuYang*>& samples,
                           CGeoPolygon& outline, CKvProgressWnd* progress, int importSamples, double minThick,
                           int schema) {
  CSurveyReader reader(kServer, connection, project, schema, nullptr, progress, importSamples, minThick);
  return reader.Run(strata, boreholes, samples, outline);
}

double GetDiCengZhiBiao(CADODatabase& connection, long project, tagTuCengBH& numbers, int code, CString* notNumber) {
  const CSurveyCatalog catalog(false, 0, project);
  return LookupParameter(connection,
                         catalog.ParameterValue(CADOVariant(numbers.ZCBH), CADOVariant(numbers.YCBH),
                                                CADOVariant(numbers.CYCBH), code),
                         notNumber, nullptr);
}

double GetDiCengZhiBiao(CADODatabase& connection, long project, const CString& zcbh, const CString& ycbh,
                        const CString& cycbh, int code, CString* notNumber) {
  const CSurveyCatalog catalog(false, 2, project);
  return LookupParameter(connection, catalog.ParameterValue(CADOVariant(zcbh), CADOVariant(ycbh), CADOVariant(cycbh), code),
                         notNumber, nullptr);
}

double GetDiCengZhiBiaoSqlServer(CADODatabase& connection, long project, tagTuCengBH& numbers, int code,
                                 CString* notNumber) {
  return LookupParameterServer(connection, project, numbers, code, notNumber, nullptr);
}

double CKvGeoInfoBase::GetDiCengZhiBiao(CADODatabase& connection, long project, int zcbh, int ycbh, int cycbh,
                                        int code) {
  tagTuCengBH numbers;
  numbers.ZCBH = zcbh;
  numbers.YCBH = ycbh;
  numbers.CYCBH = cycbh;
  return ::GetDiCengZhiBiao(connection, project, numbers, code);
}

void ReduceSurveyByOrigin(std::vector<CKvGeoZuanKong*>& boreholes, std::vector<CKvGeoDiCengQuYang*>& samples,
                          CGeoPolygon& outline, double x0, double y0, CKvProgressWnd* progress) {
  for (CKvGeoZuanKong* zk : boreholes) {
    zk->m_dX -= x0;
    zk->m_dY -= y0;
    if (progress != nullptr) progress->StepIt();
  }
  for (CKvGeoDiCengQuYang* sample : samples) {
    sample->m_dX -= x0;
    sample->m_dY -= y0;
  }
  for (int i = 0; i < outline.GetVertexCount(); ++i) {
    outline.GetVertex(i).x -= x0;
    outline.GetVertex(i).y -= y0;
  }
}
