// CKvGeoZuanKong::ToDataBase: a borehole of the model written into the survey database as a virtual
// borehole with its layers.

#include <cmath>
#include <initializer_list>
#include <vector>

#include "boreframe/data/borehole_writeback.h"
#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/data/survey_catalog.h"
#include "platform/core/ui_provider.h"
#include "storekit/ado_database.h"
#include "storekit/ado_query.h"
#include "storekit/ado_recordset.h"
#include "storekit/connection_text.h"

namespace {

// Hole kind and "added by the system" mark of a written borehole.
constexpr const char* kVirtualHoleKind = "三维虚拟孔";
constexpr int kVirtualHoleMark = 1;
// Written numbers keep six decimals.
constexpr double kDecimalScale = 1e6;

constexpr const char* kMsgBoreholeFailed = "导出三维虚拟钻孔失败！";
constexpr const char* kMsgLayerFailed = "导出三维虚拟钻孔土层失败！";
constexpr const char* kMsgWrittenUnverified = "三维虚拟钻孔已写入，但未能读回核对！";
constexpr const char* kMsgReadOnly = "勘察数据库是Access文件，本平台只能读取不能写入，虚拟钻孔%s没有导出！";
// Reasons of a write whose rows are not in the file at the connection's path.
constexpr const char* kMsgFileGone = "勘察数据库文件在写入时被其他程序移走或替换，无法读回写入的数据：%s";
constexpr const char* kMsgRowsMissing = "勘察数据库文件在写入时被其他程序替换，写入的数据不在文件中：%s";

double Round6(double value) { return std::round(value * kDecimalScale) / kDecimalScale; }

/// Shows `text` with the driver's reason (a file locked by another program, a read-only or full disk...) on
/// its own line.
void Refuse(const CADODatabase& connection, const char* text) {
  const CString& reason = connection.GetLastErrorString();
  AfxMessageBox(reason.IsEmpty() ? CString(text) : CString(text) + "\n" + reason, MB_OK);
}

}  // namespace

namespace boreframe {

ReadBack RowsInFileAtPath(const CADODatabase& connection, const std::vector<WrittenRows>& rows, CString& reason) {
  const CString& file = connection.GetDatabaseFile();
  if (file.IsEmpty()) return ReadBack::kFound;  // a server: no file to look at
  CADODatabase check;
  check.SetBusyWait(connection.GetBusyWait());
  // A lock says nothing of the rows only while the path still names the file the commit went to: the rows
  // are not in a file renamed over the path since, whatever it holds, and it is refused as replaced.
  const auto locked = [&](const CString& lockText) {
    if (!connection.IsFileAtPath()) {
      reason.Format(kMsgRowsMissing, static_cast<const char*>(file));
      return ReadBack::kMissing;
    }
    reason = lockText;
    return ReadBack::kUnverified;
  };
  if (!check.Open(storekit::FormatAccessConnection(file, ""))) {
    // A lock is said as such; a file that is gone (or is another kind of file now) was moved away.
    if (check.WasBusy()) return locked(check.GetLastErrorString());
    reason.Format(kMsgFileGone, static_cast<const char*>(file));
    return ReadBack::kMissing;
  }
  for (const WrittenRows& written : rows) {
    CADORecordset rs(&check);
    if (!rs.Open(written.query)) {
      if (rs.WasBusy()) return locked(rs.GetLastErrorString());
      reason.Format(kMsgRowsMissing, static_cast<const char*>(file));
      return ReadBack::kMissing;
    }
    if (rs.GetRecordCount() < written.count) {
      reason.Format(kMsgRowsMissing, static_cast<const char*>(file));
      return ReadBack::kMissing;
    }
  }
  return ReadBack::kFound;
}

ReadBack RowsInFileAtPath(const CADODatabase& connection, std::initializer_list<WrittenRows> rows, CString& reason) {
  return RowsInFileAtPath(connection, std::vector<WrittenRows>(rows), reason);
}

std::vector<WrittenRows> BoreholeRowChecks(long project, const CString& name, unsigned layers) {
  std::vector<WrittenRows> checks;
  checks.push_back(
      {CADOQuery("z_ZuanKong").WhereEqual("GCSY", CADOVariant(project)).WhereEqual("ZKBH", CADOVariant(name)), 1u});
  checks.push_back(
      {CADOQuery("z_g_TuCeng").WhereEqual("GCSY", CADOVariant(project)).WhereEqual("ZKBH", CADOVariant(name)), layers});
  return checks;
}

}  // namespace boreframe

int CKvGeoZuanKong::ToDataBase(const CKvGeoDiCengList& strata, CADODatabase& connection, long project) const {
  if (connection.IsReadOnly()) {
    CString text;
    text.Format(kMsgReadOnly, static_cast<const char*>(m_strName));
    AfxMessageBox(text, MB_OK);
    return 0;
  }
  // Every layer must name a stratum before anything is written.
  for (const CKvGeoZuanKongDC* layer : m_vecDC) {
    if (layer->m_nDiCengIndex < 0 || layer->m_nDiCengIndex >= static_cast<int>(strata.size()) ||
        strata[static_cast<size_t>(layer->m_nDiCengIndex)] == nullptr) {
      AfxMessageBox(kMsgLayerFailed, MB_OK);
      return 0;
    }
  }
  // Outside a caller's transaction the borehole and its layers are written as one: a refused layer leaves
  // no borehole without its layers.
  const bool own = !connection.IsInTransaction();
  if (own && !connection.BeginTransaction()) {
    Refuse(connection, kMsgBoreholeFailed);
    return 0;
  }
  auto fail = [&](const char* text) {
    Refuse(connection, text);
    if (own) connection.RollbackTransaction();
    return 0;
  };
  const std::vector<CADOVariant> hole = {CADOVariant(project), CADOVariant(m_strName), CADOVariant(kVirtualHoleKind),
                                         CADOVariant(Round6(m_dX)), CADOVariant(Round6(m_dY)),
                                         CADOVariant(Round6(m_dLevel)), CADOVariant(kVirtualHoleMark)};
  if (!connection.Execute(boreframe::CSurveyCatalog::InsertBoreholeSql(), hole)) return fail(kMsgBoreholeFailed);
  for (size_t i = 0; i < m_vecDC.size(); ++i) {
    const CKvGeoZuanKongDC* layer = m_vecDC[i];
    const CKvGeoDiCeng* s = strata[static_cast<size_t>(layer->m_nDiCengIndex)];
    const std::vector<CADOVariant> row = {
        CADOVariant(project),        CADOVariant(m_strName),        CADOVariant(Round6(m_dLevel - layer->m_dBottom)),
        CADOVariant(static_cast<int>(i + 1)), CADOVariant(s->m_nZCBH), CADOVariant(s->m_nYCBH),
        CADOVariant(s->m_nCYCBH),    CADOVariant(s->m_strAge),      CADOVariant(s->m_strGenesis),
        CADOVariant(s->m_strName)};
    if (!connection.Execute(boreframe::CSurveyCatalog::InsertLayerSql(), row)) return fail(kMsgLayerFailed);
  }
  if (own && !connection.CommitTransaction()) {
    // The commit was refused: nothing is in the file; the reason is always told.
    const CString reason = connection.GetLastErrorString();
    connection.RollbackTransaction();
    AfxMessageBox(CString(kMsgBoreholeFailed) + "\n" + reason, MB_OK);
    return 0;
  }
  if (own) {
    // Written only once the rows are in the file the user opens at that path.
    CString reason;
    const std::vector<boreframe::WrittenRows> checks =
        boreframe::BoreholeRowChecks(project, m_strName, static_cast<unsigned>(m_vecDC.size()));
    switch (boreframe::RowsInFileAtPath(connection, checks, reason)) {
      case boreframe::ReadBack::kFound:
        break;
      case boreframe::ReadBack::kMissing:
        AfxMessageBox(CString(kMsgBoreholeFailed) + "\n" + reason, MB_OK);
        return 0;
      case boreframe::ReadBack::kUnverified:
        // Committed: the rows are in the file, only the check could not read them.
        AfxMessageBox(CString(kMsgWrittenUnverified) + "\n" + reason, MB_OK);
        break;
    }
  }
  return 1;
}
