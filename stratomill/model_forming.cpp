// Model forming of the project object: the geological model with its model-borehole model and
// water-table surface, the linking-section model and the foundation model.

#include <vector>

#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gj_water_jichu.h"
#include "boreframe/model3d/stratomill_data.h"
#include "scenecore/components/sb_object3d.h"
#include "scenecore/view/progress_wnd.h"
#include "scenecore/view/viewport.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"

void CAppGeoInfo::FormJiChuModel() {
  // The old model may be the one shown: the view port moves to the new one before the old one goes.
  IViewPort* port = ViewPort();
  const bool shown = port != nullptr && m_pJiChuData != nullptr && port->m_pDataBase == m_pJiChuData;
  if (shown) port->m_pDataBase = nullptr;
  delete m_pJiChuData;
  m_pJiChuData = NewModel();
  if (shown) port->m_pDataBase = m_pJiChuData;

  CKvProgressWnd* progress = new CKvProgressWnd;
  progress->Begin(static_cast<int>(m_vecJiChu.size()) + 1, m_pFrame);
  for (CKv3DJiChu* jichu : m_vecJiChu) {
    progress->StepIt();
    // A component without steps fills nothing and gives an empty foundation body.
    CKVSBObject3D solid;
    jichu->Form3DModel(&solid);
    if (CGjDiCeng3D* body = KVSBObject3DToGeoDiCeng(solid, m_pJiChuData, 1)) body->FindOutLine(kJiChuOutlineAngle);
  }
  progress->End();
  m_pJiChuData->CalExtent();
}
