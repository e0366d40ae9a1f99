// The OpenGL view's interactive works: the current work state, the stack of saved states and the
// selection list.

#include <algorithm>
#include <cstring>

#include "scenecore/components/goujian3d.h"
#include "scenecore/view/opengl_view.h"

// Switches the view between interactive works. DoWork saves the current work state on a stack and
// starts the new work; SwitchState loads a saved item back, and RevokeCurCmd pops one and clears
// or resets. PushViewStack and SwitchState must cover the same members, or a state would come back
// incomplete.
void CKvOpenGLView::ClearWork(int) {}

void CKvOpenGLView::DoWork(CDtWork3D* pWork) {
  // Saved before m_pCurWork changes, so the stack gets the work being left.
  PushViewStack();
  m_pCurWork = pWork;
  if (!IsStockObject(pWork)) ClearSelectedList();
  if (pWork != nullptr) pWork->Run();
}

void CKvOpenGLView::PushViewStack() {
  COperStackItem_3D item;
  item.m_pWork = m_pCurWork;
  item.m_nState = m_nWorkState;
  item.m_nFlags = m_nWorkFlags;
  item.m_nData = m_nWorkData;
  item.m_nMessage = m_nWorkMessage;
  item.m_nPointCount = m_nWorkPointCount;
  // The copy is limited to the array's capacity, while the saved count itself stays unclamped.
  const int count = std::clamp<int>(m_nWorkPointCount, 0, kMaxWorkPoints);
  std::memcpy(item.m_fPoints, m_fWorkPoints, sizeof(float) * 3 * static_cast<size_t>(count));
  item.m_byTypeFilter = m_byTypeFilter;
  item.m_aBytes = m_aWorkBytes;
  m_lstViewStack.push_back(item);
}

int CKvOpenGLView::PopViewStack(COperStackItem_3D& item) {
  if (m_lstViewStack.empty()) return 0;
  item = m_lstViewStack.back();
  m_lstViewStack.pop_back();
  return 1;
}

void CKvOpenGLView::SwitchState(COperStackItem_3D item, UINT param) {
  m_fPointOffset[0] = m_fPointOffset[1] = m_fPointOffset[2] = 0.0f;
  m_nWorkState = item.m_nState;
  m_nWorkFlags = item.m_nFlags;
  m_nWorkData = item.m_nData;
  m_pCurWork = item.m_pWork;
  m_nWorkPointCount = item.m_nPointCount;
  m_nWorkMessage = item.m_nMessage;
  m_byTypeFilter = item.m_byTypeFilter;
  m_aWorkBytes = item.m_aBytes;
  const int count = std::clamp<int>(item.m_nPointCount, 0, kMaxWorkPoints);
  std::memcpy(m_fWorkPoints, item.m_fPoints, sizeof(float) * 3 * static_cast<size_t>(count));
  SendMessage(WM_SETCURSOR, 0, 0);
  // Posted, not sent, so it is handled after this function has returned with the state restored.
  PostMessage(m_nWorkMessage, param, 0);
}

int CKvOpenGLView::IsStockObject(CDtWork3D*) { return 0; }

void CKvOpenGLView::ReSetToInitialState(int code) {
  ClearWork(code);
  m_nWorkState = 0;
  m_nWorkFlags = 0;
  m_pCurWork = nullptr;
  m_byTypeFilter = 255;
  m_aWorkBytes.clear();
  ClearSelectedList();
  SendMessage(WM_SETCURSOR, 0, 0);
}

void CKvOpenGLView::RevokeCurCmd(int code) {
  COperStackItem_3D item;
  // An empty stack or an item without a work leads to the full reset.
  if (PopViewStack(item) && item.m_pWork != nullptr)
    ClearWork(code);
  else
    ReSetToInitialState(code);
}

void CKvOpenGLView::ClearSelectedList() {
  if (m_pSelectedList == nullptr) return;
  // Statuses are reset before RemoveAll, while the components can still be reached through the
  // list.
  for (POSITION pos = m_pSelectedList->GetHeadPosition(); pos != nullptr;) {
    CGouJian3D* component = m_pSelectedList->GetNext(pos);
    if (component != nullptr) component->set_m_byteStatus(kStatusNormal);
  }
  m_pSelectedList->RemoveAll();
}
