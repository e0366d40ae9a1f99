/*
 * Gives building components neutral defaults and one shared export: Draw3D has the virtual
 * Form3DModel fill a temporary solid and passes its faces to the DXF builder, so a component that
 * overrides only Form3DModel can already be exported.
 */
#include "partbench/partbench_base.h"

#include <memory>

#include "scenecore/components/sb_object3d.h"
#include "widgetry/dxf_builder.h"

CPartbenchBase::~CPartbenchBase() = default;

int CPartbenchBase::Form3DModel(CKVSBObject3D* /*solid*/) { return 0; }

int CPartbenchBase::DrawPingMian(CBase_SGT* /*drawing*/) { return 1; }

int CPartbenchBase::DrawLiMian(CBase_SGT* /*drawing*/) { return 1; }

int CPartbenchBase::Draw3D(CDXF_3D* drawing) {
  auto solid = std::make_unique<CKVSBObject3D>();
  // The solid is formed before the builder is checked, so Form3DModel runs even when drawing is
  // null.
  if (Form3DModel(solid.get()) == 0 || drawing == nullptr) return 1;
  for (const CKVSBFace* face : solid->faces) {
    const CKVSBVertex* c[3] = {face->v1, face->v2, face->v3};
    float v[3][3];
    for (int i = 0; i < 3; ++i) {
      v[i][0] = static_cast<float>(c[i]->x);
      v[i][1] = static_cast<float>(c[i]->y);
      v[i][2] = static_cast<float>(c[i]->z);
    }
    drawing->Draw_3DFace(v[0][0], v[0][1], v[0][2], v[1][0], v[1][1], v[1][2], v[2][0], v[2][1], v[2][2], v[2][0],
                         v[2][1], v[2][2]);
  }
  return 1;
}
