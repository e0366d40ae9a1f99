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

/// Whether the rows a committed write made are in the database file at the path of `connection`: each
/// query is run through a connection of its own to that path, which must find its rows. A commit goes to
/// the file the connection opened, which another program may have moved away or replaced (a new file
/// renamed over it) meanwhile; the rows are then in no file the user can open. A server connection has no
/// file: its commit is trusted.
/// \return true when every query finds its rows; false with the reason (GBK) in `reason`
BOREFRAME_API bool RowsInFileAtPath(const CADODatabase& connection, std::initializer_list<WrittenRows> rows,
                                    CString& reason);
/// The same for a list of checks built at run time.
BOREFRAME_API bool RowsInFileAtPath(const CADODatabase& connection, const std::vector<WrittenRows>& rows,
                                    CString& reason);

/// The two checks of a borehole written into the survey database with `layers` layers: its row of
/// z_ZuanKong (one), then its rows of z_g_TuCeng (`layers`), each selected by project (GCSY) and hole
/// number (ZKBH).
BOREFRAME_API std::vector<WrittenRows> BoreholeRowChecks(long project, const CString& name, unsigned layers);

}  // namespace boreframe
