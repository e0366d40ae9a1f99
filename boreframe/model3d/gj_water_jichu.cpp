/*
 * Builds and destroys two kinds of stratum solid; the first points its base's link at a definition
 * it owns.
 */
#include "boreframe/model3d/gj_water_jichu.h"

#include "boreframe/data/geo_stratum.h"

CGjShuiWei::CGjShuiWei() : m_pOwnDiCeng(new CKvGeoDiCeng) { m_pDiCeng = m_pOwnDiCeng; }

CGjShuiWei::CGjShuiWei(CKvCADDataBase* owner) : CGjDiCeng3D(owner), m_pOwnDiCeng(new CKvGeoDiCeng) {
  m_pDiCeng = m_pOwnDiCeng;
}

CGjShuiWei::~CGjShuiWei() {
  // The base's link aliases this object, so it is cleared before the base destructor runs.
  delete m_pOwnDiCeng;
  m_pDiCeng = nullptr;
}

int CGjShuiWei::QueryBasicType() { return kTypeShuiWei; }

CGjJiChu3D::CGjJiChu3D() = default;

CGjJiChu3D::CGjJiChu3D(CKvCADDataBase* owner) : CGjDiCeng3D(owner) {}

CGjJiChu3D::~CGjJiChu3D() = default;

int CGjJiChu3D::QueryBasicType() { return kTypeJiChu3D; }

int CGjJiChu3D::SaveData(FILE*) { return 1; }

int CGjJiChu3D::LoadData(FILE*) { return 1; }
