#pragma once
// Paths and files of the 2D platform. Paths are GBK with '/' separators; a name given with the absolute
// flag 0 is taken in the toolkit's work folder G_strWorkPath. None of these functions changes the current
// directory.

#include <cstdio>

#include "draftkit/draftkit_export.h"
#include "platform/core/cstring.h"
#include "platform/core/ctime.h"

/// The path with a trailing '/' added unless it already ends with one (an empty path gives "/").
DRAFTKIT_API CString IncludeTrailingSlash(CString path);
/// The text without a double quote at its start and one at its end, either or both when present.
DRAFTKIT_API CString ExtractWorkPath(CString text);
/// Folder of the running program, without a trailing '/' (empty when it cannot be found).
DRAFTKIT_API CString GetModulePath();
/// Splits at the last '/' (or a '\\' that is not the second byte of a GBK character) after the first
/// character: folder before it, file name after it. Without one the folder is the work folder (without its
/// trailing '/') and the file name the whole text.
DRAFTKIT_API void SplitPathName(const CString& fullName, CString& folder, CString& fileName);
/// 1 when the file (the name itself with absolute 1, else in the work folder) is a file that can be opened
/// for reading; a folder is no file.
DRAFTKIT_API int FileExists(const CString& name, int absolute);
/// 1 when the folder (named as for FileExists) exists.
DRAFTKIT_API int FolderExists(const CString& name, int absolute);
/// Always 0: no test is made (nothing calls it).
DRAFTKIT_API int IsFileOpen(const CString& name, int absolute);
/// Deletes every file of the work folder whose name matches the pattern ('*', '?' and [...] as the shell
/// knows them); folders are left alone. Nothing happens when the work folder is missing.
DRAFTKIT_API void DeleteFiles(const CString& pattern);
/// Last write time of the file (name as given). A file that cannot be found answers the zero time
/// (CTime()), never a time that could pass for a real one.
DRAFTKIT_API CTime GetFileWriteTime(const CString& name);
/// Writes fill bytes from the current position up to `target`. \return 1 (nothing written when already
/// there), 0 when the file already lies beyond the target (nothing written) or is null.
DRAFTKIT_API int MoveFilePointer(FILE* file, long target, char fill);

/// The full name of a name in the work folder (inside the library).
CString WorkFileName(const CString& name);
/// The full name as FileExists builds it (inside the library).
CString FullFileName(const CString& name, int absolute);
