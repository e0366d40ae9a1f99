#pragma once
// The project edition's own files and imports: the project folder below the program folder, the project
// settings "project.ini" (GBK), the import of the project's strata as one model (one solid per stratum from
// a 3DS or DXF file of the folder "地层", stratum textures of the program folder's "texture/"), the import of
// one structure solid as the foundation model, and the vertical section along the site box.
//
// Names from the settings (the project folder entry, rock types, stratum names) become parts of file
// paths. A name holding '/', a '\' that is not the second byte of a GBK character, or ".." would reach
// outside its folder: such a name names no file, as if its file were missing.

#include <vector>

#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "stratomill/stratomill_app_export.h"

class CAppGeoInfo;
class CGjDiCeng3D;
class CKvGeoDiCeng;
class CKvProgressWnd;
class CStratomillData;
class CStratomillView;
class CWnd;

namespace stratomill {

/// Longest text value of "project.ini", in bytes (a longer value is cut).
constexpr int kMaxProjectText = 1023;
/// Name of the project settings file in the project folder.
STRATOMILL_API extern const char* const kProjectIniName;  // "project.ini"
/// Folder of the stratum solids in the project folder, with its separator.
STRATOMILL_API extern const char* const kStrataFolder;  // "地层/"

/// "project.ini": the site box and the strata table. Lists are split at commas, each piece trimmed of
/// blanks (SplitNameList).
struct STRATOMILL_API ProjectIni {
  double fMinX = 0.0, fMaxX = 0.0;  ///< [CanShu] site box in survey coordinates (missing: 0)
  double fMinY = 0.0, fMaxY = 0.0;
  double fMinZ = 0.0, fMaxZ = 0.0;
  int nDC = -1;              ///< [CanShu] number of strata (missing: -1)
  CStringArray strDCMC;      ///< [CanShu] stratum names
  CStringArray nColorDC;     ///< [CanShu] AutoCAD colour index of each stratum
  CStringArray FCCZ;         ///< [CanShu] bearing capacity of each stratum
  CStringArray strYTLX;      ///< [CanShu] rock type of each stratum, also the name of its solid's file
  CStringArray strXCSD;      ///< [CanShu] geological age of each stratum
  CStringArray strDZCY;      ///< [CanShu] genesis of each stratum
  int Style = 0;             ///< [Setting] 0: stratum solids are DXF files; any other value: 3DS files
};

/// Reads "project.ini" at the GBK path. Every text value is read as at most kMaxProjectText bytes.
/// A site-box value that is given but is not finite or lies beyond platform::kMaxInputValue refuses the
/// file: `ini` is then the default and `problem` (may be null) names the file and the key
/// (kProjectIniBadValue).
/// \return false when the file cannot be opened or is refused (`ini` is then the default: box all 0,
///         nDC -1, no lists, Style 0)
STRATOMILL_API bool ReadProjectIni(const char* path, ProjectIni& ini, CString* problem = nullptr);
/// "%s": the file, "%s": the key.
STRATOMILL_API extern const char* const kProjectIniBadValue;

/// True when the name can be one part of a file path: no '/', no '\' outside a GBK character, no "..".
STRATOMILL_API bool IsSafePathName(const CString& name);

/// The project folder: program folder, the entry `index` of the folder names and '/'. Empty when the
/// index lies outside the list or the entry is not a safe path name (no folder: its files are missing).
STRATOMILL_API CString ProjectFolderOf(const CString& programFolder, const CStringArray& folderNames, int index);
/// The project name: entry `index` of the names, empty when the index lies outside the list.
STRATOMILL_API CString ProjectNameOf(const CStringArray& projectNames, int index);

/// The main view of the program's main window (a CMainFrame), or null.
STRATOMILL_API CStratomillView* MainViewOf(CWnd* mainWnd);

/// Messages of the strata import.
STRATOMILL_API extern const char* const kStrataCountFailed;     // "地层个数读取失败"
/// The messages of a list whose length differs from the stratum count, in the order the lists are checked:
/// names, colours, bearing capacities, rock types, ages, geneses.
STRATOMILL_API extern const char* const kListMismatch[6];
/// A 3DS file that holds no mesh gives no solid ("%s": the file).
STRATOMILL_API extern const char* const kNo3DSMesh;

/// Outcome of the strata import.
struct STRATOMILL_API StrataImportResult {
  int strata = 0;   ///< stratum records appended to the project
  int solids = 0;   ///< stratum solids added to the model
  CString message;  ///< the message that stopped the import (shown already), empty when none
};

/// Imports the project's strata from the project folder into `model` (model coordinates: survey
/// coordinates less (x0, y0)). The project's strata and their textures are emptied first (with the
/// linking-section model, whose panels point at them), so that a second import never doubles them and every
/// solid's stratum index names its own record; the caller has emptied the model tree, whose solids point at
/// them too. The texture images
/// are "<program folder>texture/<name>-<mode>.jpg", else ".bmp" (mode: the project's texture mode). A
/// progress window of n steps is owned by `progressOwner` (none when null). Messages are shown.
STRATOMILL_API StrataImportResult ImportProjectStrata(CAppGeoInfo& geo, CStratomillData& model,
                                                      const CString& projectFolder, double x0, double y0,
                                                      CWnd* progressOwner);

/// The stratum solid of a 3DS file for stratum `index` of the project (nothing when the file is missing;
/// a file without mesh shows kNo3DSMesh). The solid is placed at survey coordinates less (x0, y0).
/// \return the solid, or null
STRATOMILL_API CGjDiCeng3D* StratumSolidFrom3DS(CAppGeoInfo& geo, CStratomillData& model, const char* path,
                                                int index, double x0, double y0);
/// The stratum solid of the 3DFACEs of a DXF file (a face whose fourth corner differs from its third gives
/// two triangles); nothing when the file is missing or holds no face. \return the solid, or null
STRATOMILL_API CGjDiCeng3D* StratumSolidFromDxf(CAppGeoInfo& geo, CStratomillData& model, const char* path,
                                                int index, double x0, double y0);

/// Replaces the project's foundation model by one holding the first mesh of the 3DS file as a foundation
/// body, at survey coordinates less (x0, y0), its outline found at 10 degrees. A file that cannot be read
/// or holds no mesh shows a message and leaves the foundation model as it was. \return 1 replaced, else 0
STRATOMILL_API int ImportStructure3DS(CAppGeoInfo& geo, const char* path, double x0, double y0);

/// The four corners of the vertical plane along the site box's plan diagonal, in model coordinates:
/// (xmax, ymax, zmin), (xmax, ymax, zmax), (xmin, ymin, zmax), (xmin, ymin, zmin), plan less (x0, y0).
STRATOMILL_API void SiteBoxPlaneCorners(const ProjectIni& ini, double x0, double y0, double corners[4][3]);

}  // namespace stratomill
