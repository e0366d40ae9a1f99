/*
 * Opens a survey file, imports project 1 and optionally builds its model, while a scripted user
 * interface answers any prompts.
 */
#include "example_project.h"

#include "boreframe/data/survey_catalog.h"
#include "boreframe/model3d/stratomill_data.h"
#include "fieldlog/survey_geo_info.h"
#include "platform/core/ui_provider.h"
#include "storekit/ado_database.h"

namespace plantest {

CSurveyGeoInfo* ImportExampleProject(const char* path, bool model) {
  platform::CScriptedUi ui;
  platform::IUiProvider* previous = &platform::Ui();
  platform::SetUiProvider(&ui);
  auto* project = new CSurveyGeoInfo;
  CADODatabase db;
  bool ok = boreframe::OpenSurveyFile(db, path, 0, "") && project->ImportSurvey(db, 1, nullptr) == 1;
  if (ok && model) {
    ui.QueueAnswer(IDNO);
    // The project owns this at once, so deleting the project after a failed build frees it.
    project->m_pModelData = new CStratomillData;
    ok = project->Generate3DModel(project->m_pModelData, 0, 1, 100, nullptr, 0) == 1;
  }
  // The scripted interface is a local object, so the earlier provider must return before either
  // exit.
  platform::SetUiProvider(previous);
  if (!ok) {
    delete project;
    return nullptr;
  }
  return project;
}

CStratomillData* NewModelData() { return new CStratomillData; }

}  // namespace plantest
