#pragma once
// The model file (".g3d") as the frame's save and read commands use it: opening the file, writing it aside
// and putting it in place, and the messages of a failed save. The file's content is written and read by
// the project object's Save_Data and Load_Data (app_geo_info.h).

#include <functional>

#include "platform/core/cstring.h"
#include "stratomill/stratomill_app_export.h"

class CAppGeoInfo;

namespace stratomill {

/// Message of a save whose file cannot be made ("%s": the chosen path, then the reason the system gave).
STRATOMILL_API extern const char* const kModelFileCreateFailed;
/// Message of a save that failed while writing, closing or putting the file in place ("%s": the path, then
/// the reason the system gave).
STRATOMILL_API extern const char* const kModelFileWriteFailed;
/// Message of a read that refused a damaged or truncated file ("%s": the part of the file).
STRATOMILL_API extern const char* const kModelFileDamaged;
/// Message of a read that refused a file whose linking records name missing items ("%s": the part).
STRATOMILL_API extern const char* const kModelFileBadIndex;
/// Message of a read that refused a file whose linking records repeat an edge, a triangle of an edge or a
/// prism pair of a triangle, or whose edge joins a borehole to itself or names a triangle that does not
/// have it as a side ("%s": the record, e.g. "连层边第3条").
STRATOMILL_API extern const char* const kModelFileBadLink;
/// Refusal of a file with a coordinate or level that is not finite or lies beyond platform::kMaxInputValue
/// ("%s": the record, e.g. the borehole).
STRATOMILL_API extern const char* const kModelFileBadValue;

/// Refusal of a save: a number of the project is one the model file's reader would refuse ("%s": the
/// value, named as ModelFileBadValue names it).
STRATOMILL_API extern const char* const kModelFileUnsavableValue;

/// The one rule the model file's writer and reader put on every number of the file: finite and within
/// platform::kMaxInputValue. Dialogs that set a value the file keeps bound their entry with it.
STRATOMILL_API bool IsModelFileValue(double value);

/// The first number of the project that IsModelFileValue refuses, named as the refusals name it: the
/// record ("钻孔ZK2", "地层素填土", "第2个取样", "场地边界第3点", "版本及工程信息") or, in the settings line
/// and the linking rule, the record and the field ("参数设置（曲面插值密度）", "连层规则（尖灭点距离比）").
/// \return "" when every number of the project is one the model file holds and reads back
STRATOMILL_API CString ModelFileBadValue(const CAppGeoInfo& project);

/// Saves the project into the file `path` (GBK) through platform::SafeFileWriter: the file is written
/// under a new name beside it, flushed to the disk, given the old file's permissions (or the usual ones for
/// a new file) and then renamed over `path`; a symbolic link at `path` is followed, so the file it names is
/// replaced. When the new file cannot be made, or writing, closing or renaming fails, a message box says so
/// with the system's reason, the new file is removed and an old file at `path` stays as it was. A project
/// holding a number the reader would refuse (ModelFileBadValue) is not written at all: a message box
/// names the value (kModelFileUnsavableValue) and an old file at `path` stays as it was.
/// \return 1 saved, 0 not saved
STRATOMILL_API int SaveModelFile(CAppGeoInfo& project, const CString& path);

/// Reads the model file `path` (GBK) into the project (CAppGeoInfo::Load_Data). A file that cannot be
/// opened is passed over without a message; a damaged one is refused with Load_Data's message. Either way
/// the project is then unchanged. `withNewContent`, when given, runs with the new content in place and
/// before the old is freed (CAppGeoInfo::ReadContent): an exception it lets out puts the old content back.
/// The file is closed however the read ends.
/// \return 1 read, 0 not read
STRATOMILL_API int ReadModelFile(CAppGeoInfo& project, const CString& path,
                                 const std::function<void()>& withNewContent = {});

}  // namespace stratomill
