// The project's faults as fault surfaces of a 3D model.

#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/stratomill_data.h"

void CKvGeoInfoBase::FormFaultData(CStratomillData* model) {
  if (model == nullptr) return;
  model->ClearGj(kTypeFault3D);
  for (int i = 0; i < static_cast<int>(m_vecFault.size()); ++i) model->AddFault3D(i, this, 0);
}
