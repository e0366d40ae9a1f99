#pragma once
// Import of one survey project from the survey database into the lists of the project container: strata
// with their parameter values, boreholes with their layers, water level and liquefaction index, samples,
// and the site outline (the convex outline of the borehole positions). Three readers share one way of
// working and differ as the schemas do:
// - LoadDiKanFromSurveydesk: Access schemas 0 and 1 (integer layer numbers);
// - LoadDiKanFromSurveydesk_50: Access schema 2 (layer numbers as texts, each level's distinct texts given
//   integer codes in the project's layer-code maps; rock samples as well);
// - LoadDiKanFromSqlServer: the server database (YS_ tables, boreholes keyed by their own id).
//
// Each reader runs on the caller's open connection and reports its steps to `progress` when one is given
// (a window the caller has begun and ends afterwards). It returns 1 when the project was read and 0 when
// it was not. All or nothing: the strata and borehole lists and the outline are replaced only when the
// project was read; on 0 they are as the caller left them. Every refusal shows one message box (texts in
// the .cpp): the strata checks in the order no strata, a stratum without main number, a stratum without
// name; a statement that cannot run (a missing or unreadable table or column: the message names the table
// and gives the driver's reason); a borehole table without one of ZKBH, ZKX, ZKY, ZKBG or a layer table
// without one of TCCDSD, TCZCBH, TCYCBH, TCCYCBH (named); no borehole row for the project; no borehole
// left that can be imported (the message lists why, as the closing notice would).
//
// Problems that do not stop the import are listed in one message box at the end: a layer naming a stratum
// the project lacks; a parameter, bearing value or liquefaction index that is not a usable number (taken as
// missing); a parameter table that cannot be read (said once; every parameter missing); a sample row whose
// cells are no usable numbers (that sample left out); and each borehole left out, by name with the column
// and value: a repeated name (the later ones), an x, y or collar cell that is NULL, not a number, not finite
// or beyond kSurveyValueLimit, a depth (ZKSD) or water depth that is not a usable number, a layer depth that
// is NULL, not a usable number or negative, or no layer left. A NULL water depth is no observation; a NULL
// borehole depth reads as 0. Samples and liquefaction rows are read only for the boreholes kept.
// The same message warns, keeping what it names: two strata of one code (the layers go to the first), a
// borehole without a name, a layer whose sequence number (TCXH, where given) is below that of a layer
// above it (kept in depth order), and boreholes that all stand on one point or one line in plan.
//
// Positions are survey coordinates; depths d below a collar become elevations collar - d. A parameter the
// survey lacks is -0.1 in its slot; a borehole without water observations gets the water level -10000.0;
// the water level comes from the shallowest water depth.

#include <vector>

#include "boreframe/boreframe_export.h"
#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_sample.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/data/layer_code_map.h"
#include "platform/core/cstring.h"
#include "platform/core/input_limits.h"
#include "widgetry/geo_polygon.h"

class CADODatabase;
class CKvProgressWnd;

/// Value of a parameter that the survey does not give.
constexpr double kSurveyMissingValue = -0.1;
/// Largest magnitude of a value a survey can hold (coordinates, levels, depths, parameters); a value
/// beyond it, or one that is not finite, is no usable number. The bound shared by every reader of outside
/// files.
constexpr double kSurveyValueLimit = platform::kMaxInputValue;

/// Reads project `project` (GCSY) of an Access survey database of schema 0 or 1 (`schema` chooses the
/// water-level table: z_g_ShuiWei for 0 and 2, z_g_ShuiWei_SL for 1).
/// \param[in,out] strata, boreholes the container's lists: replaced (old items deleted) on success
/// \param[in,out] samples the container's samples: appended to on success, never emptied
/// \param[in,out] outline the site outline: replaced on success
/// \param[in] progress a begun progress window, or null
/// \param[in] importSamples non-zero: read samples and liquefaction results
/// \param[in] minThick a layer not thicker than this is skipped; its range goes to the next layer below
/// \return 1 when the project was read, 0 when not
BOREFRAME_API int LoadDiKanFromSurveydesk(CADODatabase& connection, long project, std::vector<CKvGeoDiCeng*>& strata,
                                          std::vector<CKvGeoZuanKong*>& boreholes,
                                          std::vector<CKvGeoDiCengQuYang*>& samples, CGeoPolygon& outline,
                                          CKvProgressWnd* progress, int importSamples, double minThick, int schema);

/// Reduces a project read by the survey readers by the plan origin (x0, y0): the x and y of every borehole
/// (one progress step each when `progress` is given), then of every sample and every outline vertex, become
/// survey x and y minus the origin. Elevations and every other value stay.
BOREFRAME_API void ReduceSurveyByOrigin(std::vector<CKvGeoZuanKong*>& boreholes,
                                        std::vector<CKvGeoDiCengQuYang*>& samples, CGeoPolygon& outline, double x0,
                                        double y0, CKvProgressWnd* progress);

/// Reads project `project` of an Access survey database of schema 2. Before the strata each level's
/// distinct layer-number texts of the project, in byte order of their GBK texts, get the codes 0, 1, 2...
/// in `maps` (entered without emptying the maps first); strata and layers store those codes. A layer row
/// with a text that no stratum row of the project has names an unknown stratum (see the top).
BOREFRAME_API int LoadDiKanFromSurveydesk_50(CDCMap& maps, CADODatabase& connection, long project,
                                             std::vector<CKvGeoDiCeng*>& strata,
                                             std::vector<CKvGeoZuanKong*>& boreholes,
                                             std::vector<CKvGeoDiCengQuYang*>& samples, CGeoPolygon& outline,
                                             CKvProgressWnd* progress, int importSamples, double minThick);

/// Reads project `project` (its ObjectID) of the server database. `schema` chooses the water-level table
/// (YS_Z_G_ShuiWei_SL for 1, YS_Z_G_ShuiWei otherwise). A layer row naming no stratum of the project stops
/// the import with a message naming the borehole and the depth.
BOREFRAME_API int LoadDiKanFromSqlServer(CADODatabase& connection, long project, std::vector<CKvGeoDiCeng*>& strata,
                                         std::vector<CKvGeoZuanKong*>& boreholes,
                                         std::vector<CKvGeoDiCengQuYang*>& samples, CGeoPolygon& outline,
                                         CKvProgressWnd* progress, int importSamples, double minThick, int schema);

/// One parameter (code `code`) of the stratum with the numbers `numbers` in x_SheJi (schemas 0 and 1).
/// The value is stored as text and must be a decimal number (blanks around allowed) within kSurveyValueLimit.
/// \param[out] notNumber when given, receives the stored text when it is not blank and not such a number
/// \return the value; kSurveyMissingValue when the statement cannot run, gives no row, or its text is blank
/// or not a number
BOREFRAME_API double GetDiCengZhiBiao(CADODatabase& connection, long project, tagTuCengBH& numbers, int code,
                                      CString* notNumber = nullptr);
/// The same with the three layer numbers as texts (schema 2); a blank sub or sub-sub text also matches a
/// NULL in the table.
BOREFRAME_API double GetDiCengZhiBiao(CADODatabase& connection, long project, const CString& zcbh,
                                      const CString& ycbh, const CString& cycbh, int code,
                                      CString* notNumber = nullptr);
/// The same in the server's YS_X_SheJi (filtered on YSGCID, ZCBH, YCBH and CSLX; among the rows the first
/// whose CYCBH, NULL counting as 0, equals the third number, when the table has that column).
BOREFRAME_API double GetDiCengZhiBiaoSqlServer(CADODatabase& connection, long project, tagTuCengBH& numbers,
                                               int code, CString* notNumber = nullptr);
