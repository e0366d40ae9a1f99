// The component store: ownership through the undo container, type maps, the spatial index, drawing order,
// view bookkeeping, area queries, numbering, retained-drawing shortcuts, text services and DXF export.
#include "draftkit/store/tq_database.h"

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "draftkit/services/frame_services.h"
#include "draftkit/services/view_services.h"
#include "draftkit/shared/draw_utils.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/gj_text.h"
#include "draftkit/store/graph_entity.h"
#include "platform/core/safe_file.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "platform/ui/wnd.h"
#include "widgetry/acad_color_index.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/fcoor.h"

// Keeps one component findable in several places at once: the undo container holds it, a map per
// type lists it by id, the spatial index files it by cell, and the drawing view's view port map
// says what gets painted. Adding and deleting go through the container first or last and update
// the other three around it, while undo and redo let the container move components and then replay
// the result on the maps, the index and the view port. With a frame, new components wait in the
// index pool until an area query or a numbering pass completes it. Status 2 means hidden
// throughout, and any add, delete, undo or redo marks the numbers stale.
CTqDataBase* g_pCurDataBase = nullptr;
const char* const kTextIndexWaiting = "正在计算,请稍等...";

namespace {

// The busy cursor of a long completion, up from WAIT_FOR_COMPLETE_INDEX to RESTORE_CURSOR.
std::unique_ptr<platform::ui::WaitCursorScope> g_waitCursor;

const char kDxfFilter[] = "dxf files (*.dxf)|*.dxf||";

// Walks a type map in ascending id order.
template <typename F>
void ForEach(const CTqDataBase::GouJianMap& map, F f) {
  POSITION pos = map.GetStartPosition();
  while (pos != nullptr) {
    DWORD id = 0;
    CGouJianEx* gj = nullptr;
    map.GetNextAssoc(pos, id, gj);
    f(gj);
  }
}

// Copies the pointers out first, so the caller may delete components from the same type map while
// looping; a live walk would lose its position.
std::vector<CGouJianEx*> Members(const CTqDataBase::GouJianMap& map) {
  std::vector<CGouJianEx*> all;
  ForEach(map, [&](CGouJianEx* gj) { all.push_back(gj); });
  return all;
}

CFRect BoundsOf(const CFRegion& region) {
  CFRect r;
  for (int i = 0; i < region.GetSize(); ++i) {
    // The first point replaces the default rectangle rather than extending it: (5, 5) and (9, 7)
    // give 5 to 9 by 5 to 7. An empty region returns the default rectangle.
    if (i == 0)
      r = CFRect(region[i].x, region[i].y, region[i].x, region[i].y);
    else
      r.Include(region[i].x, region[i].y);
  }
  return r;
}

}  // namespace

int IsIndexWaitCursorUp() { return g_waitCursor != nullptr ? 1 : 0; }

// ---------------------------------------------------------------------------------------------------------
// Life

CTqDataBase::CTqDataBase()
    : m_pFrame(nullptr), m_bDirtyNumbers(0), m_nCurCeng(0), m_pIndex(nullptr), m_bNumbered(0) {
  // Initialize deletes m_pIndex before making a new one, so the initialiser list must have set it
  // to null. During construction the virtual OnInitialize resolves to this class's empty version;
  // a derived hook runs only when Initialize is called on the finished object.
  Initialize();
  m_pFrame = nullptr;
}

CTqDataBase::~CTqDataBase() {
  OnDestroyData();
  delete m_pIndex;
  m_pIndex = nullptr;
  DestroyData();
  // A store created later may already have taken the place, so it is given up only while it still
  // points here.
  if (g_pCurDataBase == this) g_pCurDataBase = nullptr;
}

// Replaces the index with an empty one but leaves the container and type maps alone. To reuse a
// filled store, call DestroyData first, then this.
void CTqDataBase::Initialize() {
  m_cBackgrnd.m_bPlanOnly = 1;
  m_bDirtyNumbers = 0;
  m_bNumbered = 0;
  g_pCurDataBase = this;
  delete m_pIndex;
  m_pIndex = new CGouJianIndex;
  OnInitialize();
  m_nCurCeng = 0;
}

// The container frees the components; the maps, number arrays and view port hold plain pointers
// and are emptied so none is left dangling. The index is not touched here, so Initialize must
// follow before the store is used again.
void CTqDataBase::DestroyData() {
  m_cContain.DestroyData();
  for (int t = 0; t < 256; ++t) {
    m_mapGouJian[t].RemoveAll();
    m_arrGouJian[t].RemoveAll();
  }
  if (CTqViewServices* view = GetDtView()) view->GetViewPortMap().RemoveAll();
}

CTqViewServices* CTqDataBase::GetDtView() const { return m_pFrame != nullptr ? m_pFrame->GetDrawingView() : nullptr; }

// ---------------------------------------------------------------------------------------------------------
// Look-ups and extent

CFRect CTqDataBase::GetFrect() {
  if (m_cContain.GetCount() == 0 || m_pFrame == nullptr) return CFRect(0.0f, 0.0f, 20000.0f, 20000.0f);
  CFRect all;
  bool first = true;
  POSITION pos = m_cContain.GetHeadPosition();
  while (pos != nullptr) {
    CGouJianEx* gj = m_cContain.GetNext(pos);
    if (gj->m_byteStatus == 2 || gj->IsPhysicalGouJian() != 1) continue;
    const CFRect r = gj->GetFrect();
    // The first extent replaces the default rectangle instead of being merged with it, so the
    // union is built from component extents alone.
    if (first) {
      all = r;
      all.Normalize();
      first = false;
    } else {
      all |= r;
    }
  }
  return all;
}

int CTqDataBase::IsVisible(CGouJianEx* gj) {
  // Null counts as not visible, so callers need no check of their own. Any status other than 2
  // passes.
  return gj != nullptr && gj->m_byteStatus != 2 && gj->IsPhysicalGouJian() != 0 ? 1 : 0;
}

CGouJianEx* CTqDataBase::FindGouJian(DWORD id) { return m_cContain.FindGouJian(id); }

int CTqDataBase::GouJianExists(CGouJianEx* gj) {
  // Reads the id through the pointer, so gj must still be alive. The test is by id: a different
  // component stored under the same id also answers 1, unlike the pointer comparison in
  // DeleteGouJian.
  return gj != nullptr && m_cContain.FindGouJian(gj->m_dwGouJianID) != nullptr ? 1 : 0;
}

DWORD CTqDataBase::GetNextID(BYTE type) { return m_cContain.GetNextID(type); }

// ---------------------------------------------------------------------------------------------------------
// Drawing

void CTqDataBase::DrawOne(CDC* dc, CFCoor* coor, CGouJianEx* gj) {
  if (!IsVisible(gj) || gj->IsPhysicalGouJian() == 0) return;
  // The qualified call to CGouJianEx::Draw bypasses the override and paints the stored primitives.
  // With m_bDrawSelfWithGraph both run, the override first, so the primitives land on top of it.
  if (gj->m_bDrawSelfWithGraph) {
    gj->Draw(dc, coor);
    gj->CGouJianEx::Draw(dc, coor);
  } else if (gj->m_bDrawSelf) {
    gj->Draw(dc, coor);
  } else {
    gj->CGouJianEx::Draw(dc, coor);
  }
}

void CTqDataBase::Draw(CDC* dc, CFCoor* coor, BYTE skipType, BYTE status) {
  CTqViewServices* view = GetDtView();
  if (view == nullptr) return;
  // Sorting into three lists before painting fixes what covers what: type 2 lies underneath and
  // type 1 on top, whatever the ids. Since IsVisible rejects status 2, asking for that status
  // draws nothing.
  std::vector<CGouJianEx*> lines, nodes, others;
  ForEach(view->GetViewPortMap(), [&](CGouJianEx* gj) {
    if (!IsVisible(gj) || gj->get_Gjlx() == skipType || gj->m_byteStatus != status) return;
    const BYTE type = gj->get_Gjlx();
    if (type == 2)
      lines.push_back(gj);
    else if (type == 1)
      nodes.push_back(gj);
    else if (gj->IsPhysicalGouJian() == 1)
      others.push_back(gj);
  });
  for (CGouJianEx* gj : lines) DrawOne(dc, coor, gj);
  for (CGouJianEx* gj : others) DrawOne(dc, coor, gj);
  for (CGouJianEx* gj : nodes) DrawOne(dc, coor, gj);
}

void CTqDataBase::DrawSelected(CDC* dc, CFCoor* coor, BYTE /*unused*/) {
  CTqViewServices* view = GetDtView();
  if (view == nullptr || view->GetSelectedList() == nullptr) return;
  GouJianList& selected = *view->GetSelectedList();
  // Calls the component's own Draw rather than DrawOne, so neither the hidden status nor the draw
  // flags are consulted for selected components.
  POSITION pos = selected.GetHeadPosition();
  while (pos != nullptr) selected.GetNext(pos)->Draw(dc, coor);
}

// ---------------------------------------------------------------------------------------------------------
// Adding and removing

int CTqDataBase::DeleteGouJian(GouJianList& list) {
  POSITION pos = list.GetHeadPosition();
  while (pos != nullptr) DeleteGouJian(list.GetNext(pos));
  // The answer is 1 even when the store did not hold some of the members; use the single form to
  // learn about one component.
  return 1;
}

int CTqDataBase::DeleteGouJian(CGouJianEx* gj) {
  // Comparing the pointer, not just the id, keeps a foreign component with a matching id from
  // taking the stored one out.
  if (gj == nullptr || m_cContain.FindGouJian(gj->m_dwGouJianID) != gj) return 0;
  // The type map and index are unhooked while the container still holds the component, because
  // both look it up by its current id and type. The container comes last and keeps it for undo.
  OnDelGouJian(gj);
  const int physical = gj->IsPhysicalGouJian();
  if (physical) RemoveGjFromViewPortObjects(gj);
  m_cContain.DeleteGouJian(gj);
  m_bDirtyNumbers = 1;
  if (physical) {
    if (CTqViewServices* view = GetDtView()) {
      view->SetBaseMapDirty(1);
      view->InvalidateView(1);
    }
  }
  return 1;
}

// Answers 1 whatever happens to the members. A refused one still belongs to the caller, who can
// detect that only by adding components singly.
int CTqDataBase::AddGouJian(GouJianList& list) {
  POSITION pos = list.GetHeadPosition();
  while (pos != nullptr) AddGouJian(list.GetNext(pos));
  return 1;
}

int CTqDataBase::AddGouJian(CGouJianEx* gj) {
  // The container refuses (and reports) a sequence 0 or an id it already holds; the type maps hold the
  // same ids, so two components never share one.
  if (gj == nullptr || !m_cContain.AddGoujian(gj)) return 0;
  // Runs before the primitives are built below, so that DrawGraph can rely on the values from
  // OnCalcParameters.
  OnAddGouJian(gj);
  const int physical = gj->IsPhysicalGouJian();
  if (physical) {
    // Primitives are recorded once per component. The flag stops a component that is added again,
    // or one that came with its own primitive from NewHolder, from being filled twice; those with
    // m_bDrawSelf paint without them.
    if (!gj->m_bGraphFilled && !gj->m_bDrawSelf) {
      gj->DrawGraph(gj->GetDrawGraph());
      gj->m_bGraphFilled = 1;
    }
    EmbraceNewGouJian(gj);
  }
  m_bDirtyNumbers = 1;
  if (physical) {
    if (CTqViewServices* view = GetDtView()) {
      view->InvalidateView(1);
      view->SetBaseMapDirty(1);
    }
  }
  return 1;
}

// Files a component the container already holds; shared by AddGouJian, Undo and Redo. The id and
// type serve as keys, so neither may change while the component is stored, or OnDelGouJian would
// look in the wrong place.
void CTqDataBase::OnAddGouJian(CGouJianEx* gj) {
  m_mapGouJian[gj->get_Gjlx()].SetAt(gj->m_dwGouJianID, gj);
  // Parameters are worked out before the component enters the pool, since without a frame it is
  // placed in its cells right away. The flag spares a component coming back by undo a second
  // calculation.
  if (!gj->m_bCalculated) {
    gj->OnCalcParameters();
    gj->m_bCalculated = 1;
  }
  if (!gj->IsPhysicalGouJian()) return;
  m_pIndex->AddToPool(gj);
  // With a frame the component stays pending, which makes adding many cheap; the next area query
  // or numbering pass places them together.
  if (m_pFrame == nullptr) m_pIndex->CompletePool();
}

void CTqDataBase::OnDelGouJian(CGouJianEx* gj) {
  // OnDestroy is called on every removal, not when memory is freed. The same object may return
  // through OnAddGouJian after an undo, so an override must leave it usable.
  gj->OnDestroy();
  if (gj->IsPhysicalGouJian()) m_pIndex->RemoveGouJian(gj);
  m_mapGouJian[gj->get_Gjlx()].RemoveKey(gj->m_dwGouJianID);
}

void CTqDataBase::EmbraceNewGouJian(CGouJianEx* gj) {
  // Entering a component that is already there just overwrites its own entry, so repeated calls do
  // no harm.
  if (CTqViewServices* view = GetDtView()) view->GetViewPortMap().SetAt(gj->m_dwGouJianID, gj);
}

void CTqDataBase::RemoveGjFromViewPortObjects(CGouJianEx* gj) {
  if (CTqViewServices* view = GetDtView()) view->GetViewPortMap().RemoveKey(gj->m_dwGouJianID);
}

void CTqDataBase::MergeViewPortObjects(GouJianList& list, KindArray& kinds) {
  // Without a frame there is no view port to keep.
  if (GetDtView() == nullptr) return;
  int i = 0;
  POSITION pos = list.GetHeadPosition();
  while (pos != nullptr && i < kinds.GetSize()) {
    CGouJianEx* gj = list.GetNext(pos);
    // The kind is taken before the physical test so that list and array stay in step; skipping a
    // component without advancing i would shift all later kinds by one.
    const CZLX kind = kinds[i++];
    if (gj->IsPhysicalGouJian() != 1) continue;
    if (kind == ZLX_DELETE)
      RemoveGjFromViewPortObjects(gj);
    else
      EmbraceNewGouJian(gj);
  }
}

void CTqDataBase::Undo(CWnd* window, CFCoor* coor) {
  GouJianList moved;
  KindArray kinds;
  // The container has moved the group by the time this returns. Each kind tells what this step
  // does to its component, so undoing an add arrives as ZLX_DELETE.
  m_cContain.Undo(window, coor, moved, kinds);
  // BeforeUndo sees the container already changed but the type maps and index still in their old
  // state; AfterUndo sees those updated too, with the view port still to follow.
  BeforeUndo(moved);
  int i = 0;
  POSITION pos = moved.GetHeadPosition();
  while (pos != nullptr) {
    CGouJianEx* gj = moved.GetNext(pos);
    // The store's hooks are called directly instead of AddGouJian and DeleteGouJian, which would
    // send the change through the container a second time.
    if (kinds[i++] == ZLX_DELETE)
      OnDelGouJian(gj);
    else
      OnAddGouJian(gj);
  }
  AfterUndo(moved);
  MergeViewPortObjects(moved, kinds);
  m_bDirtyNumbers = 1;
  if (window != nullptr) window->Invalidate(TRUE);
}

void CTqDataBase::Redo(CWnd* window, CFCoor* coor) {
  GouJianList moved;
  KindArray kinds;
  // Same sequence as Undo: container, BeforeRedo, maps and index, AfterRedo, view port. A change
  // to one usually belongs in the other as well.
  m_cContain.Redo(window, coor, moved, kinds);
  BeforeRedo(moved);
  int i = 0;
  POSITION pos = moved.GetHeadPosition();
  while (pos != nullptr) {
    CGouJianEx* gj = moved.GetNext(pos);
    if (kinds[i++] == ZLX_DELETE)
      OnDelGouJian(gj);
    else
      OnAddGouJian(gj);
  }
  AfterRedo(moved);
  MergeViewPortObjects(moved, kinds);
  m_bDirtyNumbers = 1;
  if (window != nullptr) window->Invalidate(TRUE);
}

// ---------------------------------------------------------------------------------------------------------
// Lists by type

int CTqDataBase::GetGouJianCount() {
  int n = 0;
  // Starts at type 1, so components in the type 0 map are not counted; GetGouJianListAll leaves
  // them out too.
  for (int t = 1; t < 256; ++t) n += m_mapGouJian[t].GetCount();
  return n;
}

int CTqDataBase::GetGouJianCount(BYTE type) { return m_mapGouJian[type].GetCount(); }

int CTqDataBase::GetGouJianListAll(GouJianMap& out) {
  GouJianList all;
  GetGouJianListAll(all);
  POSITION pos = all.GetHeadPosition();
  while (pos != nullptr) {
    CGouJianEx* gj = all.GetNext(pos);
    out.SetAt(gj->m_dwGouJianID, gj);
  }
  // The map is not emptied first, so entries it already held are part of the count.
  return out.GetCount();
}

int CTqDataBase::GetGouJianListAll(GouJianList& out) {
  for (int t = 1; t < 256; ++t) GetGouJianList(static_cast<BYTE>(t), out);
  return out.GetCount();
}

int CTqDataBase::GetGouJianList(BYTE type, GouJianList& out) {
  ForEach(m_mapGouJian[type], [&](CGouJianEx* gj) { out.AddTail(gj); });
  // Appends to the list but returns the size of the type, not of the list: with 3 already listed
  // and 5 of the type, the list grows to 8 and the answer is 5.
  return m_mapGouJian[type].GetCount();
}

int CTqDataBase::GetGouJianMap(BYTE type, GouJianMap& out) {
  // Unlike GetGouJianList, this one empties the output first, so the result holds just this type.
  out.RemoveAll();
  ForEach(m_mapGouJian[type], [&](CGouJianEx* gj) { out.SetAt(gj->m_dwGouJianID, gj); });
  return out.GetCount();
}

int CTqDataBase::GetGouJianArray(BYTE type, GouJianArray* out) {
  if (out == nullptr) return 0;
  out->RemoveAll();
  ForEach(m_mapGouJian[type], [&](CGouJianEx* gj) { out->Add(gj); });
  return out->GetSize();
}

int CTqDataBase::GetGouJianArrayWithList(BYTE type, GouJianArray& out, GouJianList* list) {
  // Without a list the whole type is appended; with one, only its members of the type, in list
  // order. Earlier entries of the array stay and count in the answer.
  if (list == nullptr) {
    ForEach(m_mapGouJian[type], [&](CGouJianEx* gj) { out.Add(gj); });
    return out.GetSize();
  }
  POSITION pos = list->GetHeadPosition();
  while (pos != nullptr) {
    CGouJianEx* gj = list->GetNext(pos);
    if (gj->get_Gjlx() == type) out.Add(gj);
  }
  return out.GetSize();
}

int CTqDataBase::GetGouJianArrayWithMap(BYTE type, GouJianArray& out, GouJianMap* map) {
  // Both choices are existing maps of the same type, so the walk goes over a reference and nothing
  // is copied.
  ForEach(map != nullptr ? *map : m_mapGouJian[type], [&](CGouJianEx* gj) {
    if (gj->get_Gjlx() == type) out.Add(gj);
  });
  return out.GetSize();
}

int CTqDataBase::GetGouJianArrayExcept(BYTE type, GouJianArray* out, CGouJianEx* except) {
  if (out != nullptr)
    ForEach(m_mapGouJian[type], [&](CGouJianEx* gj) {
      if (gj != except) out->Add(gj);
    });
  // Counts the type including the excepted component: of 5 components, one excepted, 4 are
  // appended and 5 is returned.
  return m_mapGouJian[type].GetCount();
}

int CTqDataBase::CopyGouJianInViewPort(BYTE type, GouJianArray& out) {
  if (CTqViewServices* view = GetDtView())
    ForEach(view->GetViewPortMap(), [&](CGouJianEx* gj) {
      if (gj->get_Gjlx() == type) out.Add(gj);
    });
  return out.GetSize();
}

// ---------------------------------------------------------------------------------------------------------
// Index upkeep and area queries

void CTqDataBase::WAIT_FOR_COMPLETE_INDEX() {
  // The previous scope must end before the next begins. Assigning straight over it would build the
  // new cursor first and then destroy the old one, undoing them in the wrong order.
  g_waitCursor.reset();
  // The limit itself stays quiet: 1000 pending components show nothing, 1001 bring up the cursor
  // and the prompt. Each call needs a matching RESTORE_CURSOR.
  if (static_cast<int>(m_pIndex->m_mapPool.size()) <= kIndexWaitThreshold) {
    g_bIndexWaiting = 0;
    return;
  }
  g_bIndexWaiting = 1;
  g_waitCursor = std::make_unique<platform::ui::WaitCursorScope>();
  if (g_pFrame != nullptr) g_pFrame->AppendPromptText(CString(kTextIndexWaiting));
}

void CTqDataBase::RESTORE_CURSOR() {
  g_waitCursor.reset();
  g_bIndexWaiting = 0;
}

void CTqDataBase::FinishIndex() { m_pIndex->CompletePool(); }

void CTqDataBase::CompleteIndexWaiting() {
  WAIT_FOR_COMPLETE_INDEX();
  m_pIndex->CompletePool();
  RESTORE_CURSOR();
}

int CTqDataBase::GetInterRect(const CFRect& rect, GouJianArray& out) {
  // Pending components are in no cell yet and would be missing from the result, so each
  // GetInterRect form completes the pool before it queries.
  CompleteIndexWaiting();
  return m_pIndex->QueryRect(rect, out);
}

int CTqDataBase::GetInterRect(const CFRect& rect, GouJianMap& out) {
  CompleteIndexWaiting();
  std::map<DWORD, CGouJianEx*> found;
  m_pIndex->QueryRect(rect, found);
  // Results are merged into the caller's map, and the count returned covers what was there before.
  for (const auto& entry : found) out.SetAt(entry.first, entry.second);
  return out.GetCount();
}

int CTqDataBase::GetInterRect(const CFRect& rect, GouJianList& out) {
  CompleteIndexWaiting();
  return m_pIndex->QueryRect(rect, out);
}

int CTqDataBase::GetInterPoly(const CFRegion& region, GouJianArray& out) {
  // Only the bounding box is tested, so components beside a slanted or concave region can be
  // returned; a caller needing exact hits must test them itself.
  return GetInterRect(BoundsOf(region), out);
}

int CTqDataBase::GetInterPoly(const CFRegion& region, GouJianMap& out) { return GetInterRect(BoundsOf(region), out); }

int CTqDataBase::GetInterPoly(const CFRegion& region, GouJianList& out) {
  return GetInterRect(BoundsOf(region), out);
}

// ---------------------------------------------------------------------------------------------------------
// Numbering

void SortGouJianArray(CArray<CGouJianEx*, CGouJianEx*>& array, int lo, int hi,
                      int (*greater)(CGouJianEx*, CGouJianEx*)) {
  // Also ends the call for an empty array, where hi is -1.
  if (lo >= hi) return;
  const int mid = (lo + hi) / 2;
  SortGouJianArray(array, lo, mid, greater);
  SortGouJianArray(array, mid + 1, hi, greater);
  std::vector<CGouJianEx*> merged;
  merged.reserve(static_cast<size_t>(hi - lo + 1));
  int i = lo, j = mid + 1;
  while (i <= mid && j <= hi) {
    // On a tie the left element goes first, which keeps equal elements in their old order. This
    // needs a strict comparator that returns 0 for equals. For 0 to 4 the halves are 0 to 2 and 3
    // to 4.
    if (greater(array[i], array[j]))
      merged.push_back(array[j++]);
    else
      merged.push_back(array[i++]);
  }
  while (i <= mid) merged.push_back(array[i++]);
  while (j <= hi) merged.push_back(array[j++]);
  for (int k = lo; k <= hi; ++k) array[k] = merged[static_cast<size_t>(k - lo)];
}

void SortByteArray(CArray<BYTE, BYTE>& array) {
  std::vector<BYTE> values;
  for (int i = 0; i < array.GetSize(); ++i) values.push_back(array[i]);
  std::stable_sort(values.begin(), values.end());
  for (int i = 0; i < array.GetSize(); ++i) array[i] = values[static_cast<size_t>(i)];
}

void CTqDataBase::SortBianHao(BYTE type) {
  CompleteIndexWaiting();
  m_arrGouJian[type].RemoveAll();
  int next = 1;
  // A component can lie in several rows. It is numbered in the lowest row that yields it, and this
  // set keeps later rows from numbering it again.
  std::set<CGouJianEx*> numbered;
  for (int64_t row = 0; row < m_pIndex->m_nRows; ++row) {
    // Rows without a cell hold nothing; skip to the next row that has one.
    auto first = m_pIndex->m_mapGrid.lower_bound(row * m_pIndex->m_nCols);
    if (first == m_pIndex->m_mapGrid.end()) break;
    // Cell keys are row times m_nCols plus column. With 10 columns at row 0, a first key of 34 is
    // beyond the row, so row becomes 34 / 10 - 1 = 2 and the loop's increment makes it 3, the row
    // holding that cell.
    if (first->first >= (row + 1) * m_pIndex->m_nCols) {
      row = first->first / m_pIndex->m_nCols - 1;
      continue;
    }
    std::map<DWORD, CGouJianEx*> collected;
    m_pIndex->CollectRow(row, type, collected);
    GouJianArray array;
    for (const auto& entry : collected)
      if (numbered.insert(entry.second).second) array.Add(entry.second);
    // next is passed by reference and runs on from row to row, so numbers are unique and gapless
    // within the type. A row without this type adds nothing.
    SortBianHao(type, array, next);
  }
}

void CTqDataBase::SortBianHao(BYTE type, GouJianArray& array, int& next) {
  SortGouJianArray(array, 0, array.GetSize() - 1, CGouJianEx::GreaterThanX);
  while (array.GetSize() > 0) {
    // Starts from the smallest x left and gives way when a later component lies clearly lower.
    // With A, B, C in x order and only B clearly below A, B gets 1, then A gets 2 and C gets 3.
    // RemoveAt keeps the x order of the rest.
    int pick = 0;
    for (int i = 1; i < array.GetSize(); ++i)
      if (CGouJianEx::GreaterThanY(array[pick], array[i])) pick = i;
    CGouJianEx* gj = array[pick];
    gj->m_dwGouJianNO = static_cast<DWORD>(next++);
    array.RemoveAt(pick);
    m_arrGouJian[type].Add(gj);
  }
}

void CTqDataBase::SortBianHaoAll() {
  if (m_bDirtyNumbers == 1 || m_bNumbered == 0)
    for (int t = 1; t <= 254; ++t) SortBianHao(static_cast<BYTE>(t));
  // Cleared here and not in SortBianHao, since numbering one type alone leaves the others stale.
  m_bDirtyNumbers = 0;
  m_bNumbered = 1;
}

// ---------------------------------------------------------------------------------------------------------
// Type-wide and keyed shortcuts

void CTqDataBase::Clear_GouJian(BYTE type) {
  // Each component goes through DeleteGouJian, so the index, view port and undo container follow.
  // The copy from Members is needed because the type map shrinks during the loop.
  for (CGouJianEx* gj : Members(m_mapGouJian[type])) DeleteGouJian(gj);
}

void CTqDataBase::Hide_GouJian(BYTE type) {
  // Only the status changes: the component stays in the type map, index and view port, and no
  // repaint is requested here.
  for (CGouJianEx* gj : Members(m_mapGouJian[type])) gj->m_byteStatus = 2;
}

void CTqDataBase::Show_GouJian(BYTE type) {
  // Sets status 0 rather than the one held before hiding, so a component of status 1 that is
  // hidden and shown comes back as 0.
  for (CGouJianEx* gj : Members(m_mapGouJian[type])) gj->m_byteStatus = 0;
}

void CTqDataBase::Clear_GouJian(BYTE type, DWORD key) {
  for (CGouJianEx* gj : Members(m_mapGouJian[type]))
    if (gj->m_dwKey == key) DeleteGouJian(gj);
}

void CTqDataBase::Hide_GouJian(BYTE type, DWORD key) {
  for (CGouJianEx* gj : Members(m_mapGouJian[type]))
    if (gj->m_dwKey == key) gj->m_byteStatus = 2;
}

void CTqDataBase::Show_GouJian(BYTE type, DWORD key) {
  for (CGouJianEx* gj : Members(m_mapGouJian[type]))
    if (gj->m_dwKey == key) gj->m_byteStatus = 0;
}

CGouJianEx* CTqDataBase::AddShortcut(CGouJianEx* gj, BYTE type, DWORD key, BYTE status) {
  gj->m_dwKey = key;
  gj->m_dwGouJianID = GetNextID(type);
  gj->m_byteStatus = status;
  // Until a numbering pass assigns a real number, the lower 24 bits of the id stand in: 0x07000005
  // gives 5.
  gj->m_dwGouJianNO = gj->m_dwGouJianID & 0xFFFFFFu;
  if (!AddGouJian(gj)) {
    // A refused component still belongs to this method, and no one else has the pointer, so it is
    // freed here.
    delete gj;
    return nullptr;
  }
  return gj;
}

namespace {
// A plain component holding its own primitive in its own colour.
CGouJianEx* NewHolder() {
  CGouJianEx* gj = new CGouJianEx;
  // Own colour makes Write_DXF take the primitive's colour as it is instead of asking GetDrawInfo;
  // the filled flag keeps AddGouJian from calling DrawGraph on top of the primitive drawn by hand.
  gj->GetDrawGraph()->m_bOwnColor = 1;
  gj->m_bGraphFilled = 1;
  return gj;
}
}  // namespace

CGouJianEx* CTqDataBase::DrawPoint(float x, float y, DWORD colour, DWORD key, BYTE status, int snap) {
  CGouJianEx* gj = NewHolder();
  // The primitive is finished before AddShortcut, because adding can place the component in the
  // index and invalidate the view at once. The other shortcuts keep the same order.
  CGraphEntity* e = gj->GetDrawGraph()->Draw_Point(x, y);
  e->m_crColor = colour;
  e->m_bSnap = snap;
  return AddShortcut(gj, draftkit::kTypePoint, key, status);
}

CGouJianEx* CTqDataBase::DrawLine(float x1, float y1, float x2, float y2, float width, DWORD colour, DWORD key,
                                  BYTE status, int snap) {
  CGouJianEx* gj = NewHolder();
  CGraphEntity* e = gj->GetDrawGraph()->Draw_Line(x1, y1, x2, y2, width);
  e->m_crColor = colour;
  // Line type 0 also keeps Write_DXF from switching to DASHDOT, which it does for type 1.
  e->m_nLineType = 0;
  e->m_bSnap = snap;
  return AddShortcut(gj, draftkit::kTypeLine, key, status);
}

CGouJianEx* CTqDataBase::DrawArc(float cx, float cy, float r, float startAngle, float endAngle, float width,
                                 DWORD colour, DWORD key, BYTE status, int snap) {
  CGouJianEx* gj = NewHolder();
  CGraphEntity* e = gj->GetDrawGraph()->Draw_Arc(cx, cy, r, startAngle, endAngle, width);
  e->m_crColor = colour;
  e->m_nLineType = 0;
  e->m_bSnap = snap;
  return AddShortcut(gj, draftkit::kTypeArc, key, status);
}

CGouJianEx* CTqDataBase::DrawCircle(float cx, float cy, float r, float width, DWORD colour, DWORD key, BYTE status,
                                    int snap) {
  CGouJianEx* gj = NewHolder();
  CGraphEntity* e = gj->GetDrawGraph()->Draw_Circle(cx, cy, r, width);
  e->m_crColor = colour;
  e->m_nLineType = 0;
  e->m_bSnap = snap;
  return AddShortcut(gj, draftkit::kTypeCircle, key, status);
}

CGouJianEx* CTqDataBase::DrawCircleRgn(float cx, float cy, float r, DWORD colour, DWORD key, BYTE status,
                                       int snap) {
  CGouJianEx* gj = NewHolder();
  CGraphEntity* e = gj->GetDrawGraph()->Draw_CircleRgn(cx, cy, r);
  e->m_crColor = colour;
  e->m_nLineType = 0;
  e->m_bSnap = snap;
  return AddShortcut(gj, draftkit::kTypeCircleRgn, key, status);
}

CGouJianEx* CTqDataBase::DrawPolygonRgn(CArray<CFPoint, CFPoint>& points, DWORD colour, DWORD key, BYTE status,
                                        int snap) {
  CGouJianEx* gj = NewHolder();
  CGraphEntity* e = gj->GetDrawGraph()->Draw_PolyLineRgn(points);
  e->m_crColor = colour;
  e->m_nLineType = 0;
  e->m_bSnap = snap;
  return AddShortcut(gj, draftkit::kTypePolygonRgn, key, status);
}

CGouJianEx* CTqDataBase::DrawTextA(float x, float y, const CString& text, DWORD key, BYTE status, float height,
                                   float angle, DWORD* colour, int /*unused*/) {
  CGjText* gj = new CGjText;
  // No holder is used: the text lives in the component's own fields. They must be filled before
  // AddShortcut, since adding runs OnCalcParameters and may build the primitives.
  gj->m_fX = x;
  gj->m_fY = y;
  gj->m_fHeightOrg = height;
  gj->m_fHeight = height;
  gj->m_fAngle = angle;
  gj->m_strText = text;
  gj->m_crColor = colour != nullptr ? *colour : GetAcadRGBColor(g_cTqProfile.m_nTextColor);
  return AddShortcut(gj, draftkit::kTypeText, key, status);
}

// ---------------------------------------------------------------------------------------------------------
// Text services

void CTqDataBase::ChangeTextHeights(float value, bool scale, ByteArray* types) {
  std::vector<BYTE> list;
  if (types != nullptr) {
    // Sorts a copy, so the caller's array keeps its order. Duplicates are not removed: a type
    // listed twice is scaled twice, and a factor of 2 then gives 4 times the height.
    ByteArray sorted;
    for (int i = 0; i < types->GetSize(); ++i) sorted.Add((*types)[i]);
    SortByteArray(sorted);
    for (int i = 0; i < sorted.GetSize(); ++i) list.push_back(sorted[i]);
  } else {
    for (int t = 1; t <= 254; ++t) list.push_back(static_cast<BYTE>(t));
  }
  bool changed = false;
  for (BYTE type : list) {
    for (CGouJianEx* gj : Members(m_mapGouJian[type])) {
      CDrawGraph* graph = gj->GetDrawGraph();
      for (int i = 0; i < graph->GetCount(); ++i) {
        // Graph type 7 marks a text primitive; the cast below is valid only after this test.
        if (graph->GetAt(i)->GetGraphType() != 7) continue;
        CGraph_Text* t = static_cast<CGraph_Text*>(graph->GetAt(i));
        float h = scale ? t->m_fHeight * value : value;
        // Written as a negated comparison so that a NaN height becomes 0 as well; h < 0 would let
        // it through.
        if (!(h >= 0.0f)) h = 0.0f;
        t->m_fHeight = h;
        changed = true;
      }
    }
  }
  if (changed)
    if (CTqViewServices* view = GetDtView()) view->InvalidateView(1);
}

void CTqDataBase::ScaleText(float factor, ByteArray* types) { ChangeTextHeights(factor, true, types); }

void CTqDataBase::SetTextHeight(float height, ByteArray* types) { ChangeTextHeights(height, false, types); }

void CTqDataBase::ScaleTextGouJianOnly(float factor) {
  ByteArray types;
  types.Add(draftkit::kTypeText);
  ScaleText(factor, &types);
}

void CTqDataBase::SetTextHeightTextGouJianOnly(float height) {
  ByteArray types;
  types.Add(draftkit::kTypeText);
  SetTextHeight(height, &types);
}

void CTqDataBase::SwitchText(DWORD key) {
  // Any status but 2 counts as shown, so a component of status 1 goes to 2 and then to 0, not back
  // to 1.
  for (CGouJianEx* gj : Members(m_mapGouJian[draftkit::kTypeText]))
    if (gj->m_dwKey == key) gj->m_byteStatus = gj->m_byteStatus == 2 ? 0 : 2;
}

float CTqDataBase::GetTextWidth(const CString& text, float height) {
  CTqViewServices* view = GetDtView();
  if (view == nullptr) return 0.0f;
  CFCoor& coor = view->GetViewCoor();
  CDC* dc = view->GetMeasureDC();
  if (dc == nullptr) return 0.0f;
  LOGFONT lf;
  std::memset(&lf, 0, sizeof lf);
  // The height is turned into device units for measuring and the width is turned back at the end,
  // so whole-pixel rounding makes the result vary slightly with the view's zoom.
  lf.lfHeight = coor.FPtoDP(static_cast<double>(height));
  lf.lfCharSet = 134;
  lf.lfQuality = ANTIALIASED_QUALITY;
  std::strncpy(lf.lfFaceName, "Arial", sizeof lf.lfFaceName - 1);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = dc->SelectObject(&font);
  const CSize size = dc->GetTextExtent(text);
  // The old font goes back before the DC is released and before font is destroyed, as a GDI font
  // must not be deleted while selected.
  dc->SelectObject(old);
  view->ReleaseMeasureDC(dc);
  return static_cast<float>(coor.DPtoFP(size.cx));
}

// ---------------------------------------------------------------------------------------------------------
// DXF export

int CTqDataBase::Write_DXF(int /*unused*/) {
  platform::FileDialogRequest request;
  request.open = false;
  request.filter = kDxfFilter;
  request.defExt = "DXF";
  request.initialPath = "DXF_OUT.DXF";
  request.overwritePrompt = true;
  CString path;
  int filterIndex = 1;
  if (!platform::Ui().FileDialogEx(request, path, filterIndex)) return 0;

  CFCoor fallback;
  CTqViewServices* view = GetDtView();
  CFCoor* coor = view != nullptr ? &view->GetViewCoor() : &fallback;
  CBase_SGT builder;
  builder.New_MemDxf();
  builder.Add_Default_LineType();
  builder.Add_STyle("HZ", "txt", "hztxt", 0.0f, 0.75f);
  builder.SetCurStyle("HZ");  // texts take the style of Chinese fonts
  builder.Write_Tables();
  for (int type = 1; type <= 254; ++type) {
    // The percentage is cut to a whole number: type 1 shows 0 and type 254 shows 99, so the bar
    // closes through ShutDownProgress without reaching 100.
    if (g_pFrame != nullptr) g_pFrame->ShowProgress(static_cast<int>(type / 255.0 * 100.0));
    for (CGouJianEx* gj : Members(m_mapGouJian[type])) {
      if (gj->m_byteStatus == 2) continue;
      // Such a component writes all its output itself, so the colour and line type handling below
      // does not apply to it.
      if (gj->SelfOutPutDXF()) {
        gj->OutPutDXF(&builder, coor);
        continue;
      }
      CDrawGraph* graph = gj->GetDrawGraph();
      for (int i = 0; i < graph->GetCount(); ++i) {
        CGraphEntity* e = graph->GetAt(i);
        if (!graph->m_bOwnColor) {
          // The colour and line type the component gives the primitive on screen, also before its first
          // paint.
          COLORREF color = e->m_crColor;
          // Both values start from what the primitive holds, so anything GetDrawInfo leaves alone
          // is kept. The results are stored in the primitive, where they remain after the export.
          int lineType = e->m_nLineType;
          gj->GetDrawInfo(gj->m_byteStatus, e->GetPart(), color, lineType);
          e->m_crColor = color;
          e->m_nLineType = lineType;
        }
        // Copied into strings because the calls below change the builder's current values;
        // restoring both keeps one primitive's layer or DASHDOT from spilling over to the next.
        const std::string layer = builder.GetCurLayer(), ltype = builder.GetCurLType();
        if (e->m_nLineType == 1) builder.SetCurLType("DASHDOT");
        builder.SetCurColor(RGB2AcadIndex(GetRValue(e->m_crColor), GetGValue(e->m_crColor), GetBValue(e->m_crColor)));
        e->DrawDXF(&builder, coor);
        builder.SetCurLayer(layer.c_str());
        builder.SetCurLType(ltype.c_str());
      }
    }
  }
  if (g_pFrame != nullptr) g_pFrame->ShutDownProgress();
  // The writer keeps an earlier file of the name when it fails; the user learns which file and why.
  platform::ClearSaveFailure();
  if (builder.Write_MemDxf_To_File(static_cast<const char*>(path))) return 1;
  platform::Ui().MessageBox(platform::SaveFailureTextFor(path), "提示", MB_OK);
  return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Diagnostics

void CTqDataBase::DisplayIndexResult() { m_pIndex->DumpToFile(); }

void CTqDataBase::DrawGouJianByIndex(int64_t cell, CDC* dc, CFCoor* coor) {
  if (dc == nullptr || coor == nullptr) return;
  CPen white(PS_SOLID, 1, RGB(255, 255, 255));
  CPen* old = dc->SelectObject(&white);
  m_pIndex->DrawCell(cell, dc, coor);
  // The old pen is selected back before white goes out of scope, since a pen must not be destroyed
  // while a DC still uses it.
  dc->SelectObject(old);
}

void CTqDataBase::DisplayDebugInfo() {
  if (g_pFrame == nullptr) return;
  CString line;
  // Counts components still waiting for a cell, not those stored; it is 0 right after an area
  // query.
  line.Format("INDEX POOL COUNT = %d", static_cast<int>(m_pIndex->m_mapPool.size()));
  g_pFrame->AppendPromptText(line);
}
