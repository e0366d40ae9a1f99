#pragma once
// The read-back of a committed write to the survey database: the rows the write made, looked for in the
// database file at the connection's path.

#include <initializer_list>
#include <vector>

#include "boreframe/boreframe_export.h"
#include "platform/core/cstring.h"
#include "storekit/ado_query.h"

class CADODatabase;

namespace boreframe {

/// One check of a write: the rows `query` selects, and how many of them the write made. The check keeps
/// its own copy of the query, so a list of checks can grow without minding where the queries live.
struct WrittenRows {
  CADOQuery query;
  unsigned count;
};

/// What the read-back of a committed write found in the database file at the connection's path.
enum class ReadBack {
  kFound,       ///< every check found its rows (a server connection has no file: its commit is trusted)
  kMissing,     ///< the file at the path is gone, is another file, or lacks rows: the write is not there
  kUnverified,  ///< another program held the file written locked past the busy wait: the rows could not be
                ///< read
};

/// Reads back the rows a committed write made from the database file at the path of `connection`: the
/// checks run through a connection of their own to that path, which waits for another program's lock as
/// long as `connection` does. A commit goes to the file the connection opened, which another program may
/// have moved away or replaced (a new file renamed over it) meanwhile; the rows are then in no file the
/// user can open. A file locked throughout the wait says nothing of the rows when it is the file the
/// connection wrote (they were committed, and only the check could not be made); a locked file that is not
/// the one written is a replaced file (kMissing), whatever it holds.
/// \return kFound; otherwise the reason (GBK) is in `reason`
BOREFRAME_API ReadBack RowsInFileAtPath(const CADODatabase& connection, std::initializer_list<WrittenRows> rows,
                                        CString& reason);
/// The same for a list of checks built at run time.
BOREFRAME_API ReadBack RowsInFileAtPath(const CADODatabase& connection, const std::vector<WrittenRows>& rows,
                                        CString& reason);

/// The two checks of a borehole written into the survey database with `layers` layers: its row of
/// z_ZuanKong (one), then its rows of z_g_TuCeng (`layers`), each selected by project (GCSY) and hole
/// number (ZKBH).
BOREFRAME_API std::vector<WrittenRows> BoreholeRowChecks(long project, const CString& name, unsigned layers);

}  // namespace boreframe
