#include "scenecore/view/cad_frame_base.h"

CKvCADFrameBase::CKvCADFrameBase() : m_pActiveViewPort(nullptr) {}

CKvCADFrameBase::~CKvCADFrameBase() = default;

IViewPort* GetFrameActiveViewPort(const CKvCADFrameBase* frame) {
  return frame != nullptr ? frame->m_pActiveViewPort : nullptr;
}
