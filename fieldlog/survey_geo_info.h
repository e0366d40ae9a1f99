#pragma once
// CSurveyGeoInfo: Fieldlog's geology object. It holds one survey project read from a survey database
// (strata, boreholes, samples, site outline) in reduced coordinates: survey x and y minus the plan origin,
// which is the smallest x and y of the outline. The plan shows them at `m_dScale` (1000) plan units per
// metre, so plan units are millimetres. It owns the two 3D data sets the embedded 3D windows show: the
// geological model and the 3D borehole columns; the windows only point at them.

#include "boreframe/data/geo_info_base.h"
#include "fieldlog/fieldlog_export.h"

class CADODatabase;
class CStratomillData;
class CWnd;

class FIELDLOG_API CSurveyGeoInfo : public CKvGeoInfoBase {
 public:
  /// Plan units per metre that the import sets: the plan is drawn in millimetres.
  static constexpr double kPlanScale = 1000.0;

  CSurveyGeoInfo() = default;
  /// Deletes m_pModelData, then m_pZuanKongData, then the project's lists.
  ~CSurveyGeoInfo() override;

  /// Reads project `project` of the open survey database (schema 0, samples read, layers not thicker than
  /// 0.01 m skipped) into fresh lists, with a progress window owned by `parent` when one is given. On
  /// success the project's lists, the origin (smallest x and y of the outline; 0, 0 for an empty outline),
  /// the scale 1000 and the reduced coordinates (boreholes, samples and outline minus the origin) replace
  /// the old ones, and both 3D data are deleted (set null). On failure nothing changes; the reader has
  /// told the user why. \return the reader's answer: 1 read, 0 not read
  int ImportSurvey(CADODatabase& connection, long project, CWnd* parent);
  /// Rebuilds m_pZuanKongData: one 3D borehole column per borehole, in list order, extent computed.
  /// \return 1
  int Build3DBoreholes();

  CStratomillData* m_pModelData = nullptr;     ///< the 3D geological model, owned (null until built)
  CStratomillData* m_pZuanKongData = nullptr;  ///< the 3D borehole columns, owned (null until imported)
};

/// Fieldlog's one geology object: made by the application before the frame, deleted after it; null until
/// then.
FIELDLOG_API extern CSurveyGeoInfo* g_pSurveyGeoInfo;
