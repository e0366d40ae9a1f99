#pragma once
// File-dialog filters in the system's form: "description|patterns|description|patterns||", for example
// "DXF格式 (*.dxf)|*.dxf|3DS格式 (*.3ds)|*.3ds||". Several patterns of one entry are separated by ';'
// ("*.jpg;*.jpeg"). The text is GBK: it is split only at character boundaries ('|' can be the second byte of
// a Chinese character). Also the rule by which a save dialog completes a name typed without extension.

#include <vector>

#include "platform/core/cstring.h"
#include "platform/platform_export.h"

namespace platform {

/// One choice of a file dialog's type list.
struct FileFilterEntry {
  CString description;
  std::vector<CString> patterns;  ///< never empty: an entry without patterns lists "*"
};

/// The entries of a filter string, in order. The list ends at an empty description ("||") or at the end of
/// the text; a last description without its pattern part ("勘察数据库文件(*.mdb) |*.mdb|" has none missing,
/// "*.g3d||" has) takes its own text as pattern when that looks like one (it holds '*' or '?'), else "*".
/// Blanks around patterns are dropped. A null or empty filter gives no entry.
PLATFORM_API std::vector<FileFilterEntry> ParseFileFilter(const char* filter);

/// True when `name` (a file name without folder) matches `pattern`: '*' any run of characters, '?' one
/// character, ASCII letters compared without case as on Windows; "*.*" matches every name.
PLATFORM_API bool MatchesFilePattern(const char* name, const char* pattern);
/// True when `name` matches one of the entry's patterns.
PLATFORM_API bool MatchesFileFilter(const char* name, const FileFilterEntry& entry);

/// The extension (without '.') to add to a name saved without one: with a default extension given, the
/// chosen entry's first pattern when it names exactly one extension ("*.3ds" gives "3ds"), else the default
/// extension itself (a leading "*." or "." of it dropped, so "*.dxf" gives "dxf"); without a default
/// extension nothing is added (empty result). filterIndex is 1-based; an index outside the list uses the
/// default extension.
PLATFORM_API CString ChooseSaveExtension(const std::vector<FileFilterEntry>& entries, int filterIndex,
                                         const char* defExt);

/// `path` with "." + ext appended when its file name (after the last '/') has no extension and ext is not
/// empty; otherwise `path` unchanged.
PLATFORM_API CString AddDefaultExtension(const char* path, const char* ext);

}  // namespace platform
