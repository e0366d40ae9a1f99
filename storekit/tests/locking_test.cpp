// A survey file that another program holds open: a second connection (the SQLite library itself) keeps
// each kind of lock while this side opens the file, writes in a transaction and commits. A write counts
// only once the rows are in the file for an independent connection; a lock is reported as the file being
// in use (never as damage), within the short busy wait, and leaves nothing written. A read refused by a lock
// is told apart from one that cannot run.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "storekit/ado_database.h"
#include "storekit/ado_query.h"
#include "storekit/ado_recordset.h"
#include "storekit/tests/sqlite_file.h"

namespace {

/// The other program: its own SQLite connection to the file, holding a transaction of the given kind.
class COtherProgram {
 public:
  COtherProgram(const std::string& path, const char* begin) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK);
    if (begin == nullptr) return;
    EXPECT_EQ(sqlite3_exec(m_db, begin, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
  }
  ~COtherProgram() { sqlite3_close(m_db); }
  void Release() { sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr); }

 private:
  sqlite3* m_db = nullptr;
};

enum class Outcome { kWritten, kCommitRefused, kStatementRefused, kOpenRefused };

struct LockCase {
  const char* name;
  const char* begin;  ///< the other program's statements, null for none
  Outcome outcome;
};

class Locking : public ::testing::TestWithParam<LockCase> {};

}  // namespace

TEST_P(Locking, WriteCountsOnlyWhenTheRowsAreInTheFile) {
  const LockCase& c = GetParam();
  CSqliteFile file;
  file.Exec("CREATE TABLE w (i INTEGER); INSERT INTO w VALUES (1);");
  COtherProgram other(file.Path(), c.begin);

  CADODatabase db;
  db.SetBusyWait(200);  // the lock is held for the whole test: any wait ends the same way
  const bool opened = db.Open(storekit::FormatAccessConnection(file.Path().c_str(), "")) != FALSE;
  if (c.outcome == Outcome::kOpenRefused) {
    ASSERT_FALSE(opened);
    EXPECT_TRUE(db.WasBusy());
    EXPECT_TRUE(db.WasOpenRefused());
    EXPECT_LT(db.GetLastErrorString().Find("损坏"), 0) << db.GetLastErrorString().Str();
    EXPECT_EQ(db.GetLastErrorString().Find("勘察数据库正被其他程序使用"), 0) << db.GetLastErrorString().Str();
    EXPECT_GE(db.GetLastErrorString().Find("无法读取"), 0);
    EXPECT_GE(db.GetLastErrorString().Find(file.Path().c_str()), 0);
    other.Release();
    EXPECT_EQ(file.Rows("SELECT COUNT(*) FROM w"), std::vector<CString>{"1"});
    return;
  }
  ASSERT_TRUE(opened) << db.GetLastErrorString();
  ASSERT_TRUE(db.BeginTransaction());
  const bool inserted = db.Execute("INSERT INTO w VALUES (?)", {CADOVariant(2)}) != FALSE &&
                        db.Execute("INSERT INTO w VALUES (?)", {CADOVariant(3)}) != FALSE;
  if (c.outcome == Outcome::kStatementRefused) {
    EXPECT_FALSE(inserted);
  } else {
    ASSERT_TRUE(inserted) << db.GetLastErrorString();
    const bool committed = db.CommitTransaction() != FALSE;
    EXPECT_EQ(committed, c.outcome == Outcome::kWritten) << db.GetLastErrorString();
  }
  if (c.outcome == Outcome::kWritten) {
    EXPECT_FALSE(db.IsInTransaction());
    EXPECT_FALSE(db.WasBusy());
    // Another connection sees the rows while this one is still open.
    EXPECT_EQ(file.Rows("SELECT COUNT(*) FROM w"), std::vector<CString>{"3"});
    return;
  }
  EXPECT_TRUE(db.WasBusy());
  EXPECT_EQ(db.GetLastErrorString().Find("勘察数据库正被其他程序使用"), 0) << db.GetLastErrorString().Str();
  EXPECT_GE(db.GetLastErrorString().Find("无法写入"), 0);
  EXPECT_TRUE(db.IsInTransaction());
  EXPECT_TRUE(db.RollbackTransaction());
  other.Release();
  // Nothing of the refused transaction reached the file, and the connection writes again once the lock
  // is gone.
  EXPECT_EQ(file.Rows("SELECT COUNT(*) FROM w"), std::vector<CString>{"1"});
  ASSERT_TRUE(db.BeginTransaction());
  EXPECT_TRUE(db.Execute("INSERT INTO w VALUES (?)", {CADOVariant(4)}));
  EXPECT_TRUE(db.CommitTransaction()) << db.GetLastErrorString();
  EXPECT_EQ(file.Rows("SELECT i FROM w ORDER BY i"), (std::vector<CString>{"1", "4"}));
}

INSTANTIATE_TEST_SUITE_P(
    OtherConnection, Locking,
    ::testing::Values(LockCase{"Unlocked", nullptr, Outcome::kWritten},
                      LockCase{"Reading", "BEGIN; SELECT COUNT(*) FROM w;", Outcome::kCommitRefused},
                      LockCase{"Immediate", "BEGIN IMMEDIATE;", Outcome::kStatementRefused},
                      LockCase{"Exclusive", "BEGIN EXCLUSIVE;", Outcome::kOpenRefused}),
    [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

// A query refused by another program's lock taken after the file opened tells the lock apart from a query
// that cannot run (a missing table): the record set is busy, and says that the file is in use, on both the
// SQL and the client-side path.
TEST(LockingReads, AQueryRefusedByALockSaysTheFileIsInUse) {
  for (const bool limited : {false, true}) {
    SCOPED_TRACE(limited ? "client-side" : "SQL");
    CSqliteFile file;
    file.Exec("CREATE TABLE w (i INTEGER); INSERT INTO w VALUES (1);");
    CADODatabase db;
    db.SetBusyWait(100);
    ASSERT_TRUE(db.Open(storekit::FormatAccessConnection(file.Path().c_str(), ""))) << db.GetLastErrorString();
    db.ForceLimitedDriver(limited ? TRUE : FALSE);
    {
      CADORecordset missing(&db);
      EXPECT_FALSE(missing.Open(CADOQuery("nothing")));
      EXPECT_FALSE(missing.WasBusy());
      EXPECT_LT(missing.GetLastErrorString().Find("勘察数据库正被其他程序使用"), 0);
    }
    COtherProgram other(file.Path(), "BEGIN EXCLUSIVE;");
    CADORecordset rs(&db);
    EXPECT_FALSE(rs.Open(CADOQuery("w")));
    EXPECT_TRUE(rs.WasBusy());
    EXPECT_TRUE(db.WasBusy());
    EXPECT_EQ(rs.GetLastErrorString().Find("勘察数据库正被其他程序使用"), 0) << rs.GetLastErrorString().Str();
    EXPECT_GE(rs.GetLastErrorString().Find("无法读取"), 0);
    EXPECT_GE(rs.GetLastErrorString().Find(file.Path().c_str()), 0);
    other.Release();
    EXPECT_TRUE(rs.Open(CADOQuery("w")));
    EXPECT_FALSE(rs.WasBusy());
    EXPECT_EQ(rs.GetRecordCount(), 1u);
  }
}
