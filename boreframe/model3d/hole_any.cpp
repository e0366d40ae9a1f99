/*
 * Frees an excavation's owned points and its solid, whose full type delete needs.
 */
#include "boreframe/model3d/hole_any.h"

#include "scenecore/components/sb_object3d.h"

CHoleAny::~CHoleAny() {
  for (CGeoVertex* p : m_EndPoints) delete p;
  m_EndPoints.clear();
  delete m_pSolid;
  m_pSolid = nullptr;
}
