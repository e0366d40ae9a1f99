#pragma once
// The example survey project imported into a geology object, with or without its built model. Kept out of
// the suites' own files: the 3D model's headers and the draft store's cannot meet in one file.

class CSurveyGeoInfo;
class CStratomillData;

namespace plantest {

/// A new geology object holding project 1 of the survey file at `path`, and with `model` its 3D geological
/// model built as the frame builds it (the linking triangles not reviewed). Null when either step fails.
CSurveyGeoInfo* ImportExampleProject(const char* path, bool model);
/// A new empty 3D data set.
CStratomillData* NewModelData();

}  // namespace plantest
