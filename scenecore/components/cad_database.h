#pragma once
// CKvCADDataBase: the 3D component database, base of every 3D model. It owns its components through an
// embedded container with ids and grouped undo, keeps a per-type index of them, the model extent, an
// optional octree for box queries, the display offset and scale its drawing pass applies, a few scene
// settings the view reads, and a link to the frame whose active viewport shows the model. Its virtual
// operations are the points where derived models hook into additions, deletions, undo and redo.

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/core/collections.h"
#include "platform/core/win_types.h"
#include "scenecore/components/box3d.h"
#include "scenecore/components/goujian3d.h"
#include "scenecore/components/undo_container.h"
#include "scenecore/scenecore_export.h"

class CWnd;
class CKvCADFrameBase;
namespace OldType {
class CKvOctaTree;
class CKvOctaNode;
}  // namespace OldType

/// Five bytes of scene settings. Only byteSnapStep is read by the system (the view's snapping); the others
/// carry program settings.
struct SCENE_SETUPS {
  BYTE byteSetup0;    ///< 0
  BYTE byteSetup1;    ///< 8; at most kMaxSetup1
  BYTE byteSetup2;    ///< 0
  BYTE byteSetup3;    ///< 0
  BYTE byteSnapStep;  ///< index into the snap steps 0.001, 0.01, 0.1, 1, 10, 100; at most kMaxSnapStep
};

/// The per-type index of a database: component id to component, with the framework map's operations and
/// its walk in ascending id order. The ids live in pages of kPageSize consecutive ids (a type's ids are
/// handed out in sequence, so its components fill pages densely): adding, finding and removing an id is
/// one page look-up and an index into it, with no allocation per component, and the walk steps from one
/// present id to the next without searching. Emptied pages are kept for ids that come back (undo, redo)
/// until they outnumber the pages in use.
class SCENECORE_API CGouJian3DMap {
 public:
  CGouJian3DMap() = default;
  CGouJian3DMap(const CGouJian3DMap& other)
      : m_pages(other.m_pages), m_count(other.m_count), m_nEmptyPages(other.m_nEmptyPages) {}
  CGouJian3DMap& operator=(const CGouJian3DMap& other) {
    m_pages = other.m_pages;
    m_count = other.m_count;
    m_nEmptyPages = other.m_nEmptyPages;
    m_pLastPage = nullptr;
    return *this;
  }

  int GetCount() const { return m_count; }
  int GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return m_count == 0; }
  /// Copies the component of `id` into `value`. \return FALSE (value untouched) when `id` is absent.
  BOOL Lookup(DWORD id, CGouJian3D*& value) const;
  /// The entry of `id`, made (null) when absent.
  CGouJian3D*& operator[](DWORD id) { return Entry(id); }
  /// Adds or replaces the entry of `id`.
  void SetAt(DWORD id, CGouJian3D* value) { Entry(id) = value; }
  /// \return FALSE when `id` was absent.
  BOOL RemoveKey(DWORD id);
  void RemoveAll() {
    m_pages.clear();
    m_count = 0;
    m_nEmptyPages = 0;
    m_pLastPage = nullptr;
  }
  /// Accepted for compatibility with the framework map: the index needs no table size.
  void InitHashTable(UINT hashSize, BOOL allocNow = TRUE) { (void)hashSize, (void)allocNow; }
  /// Position of the smallest id; null when empty.
  POSITION GetStartPosition() const;
  /// Copies the entry at `pos` and moves `pos` to the next larger id (null after the largest). The
  /// caller may remove the id just returned before the next call; an entry at `pos` removed meanwhile is
  /// passed over for the next larger one.
  void GetNextAssoc(POSITION& pos, DWORD& id, CGouJian3D*& value) const;

 private:
  static constexpr unsigned kPageShift = 12;
  static constexpr DWORD kPageSize = 1u << kPageShift;
  static constexpr DWORD kOffsetMask = kPageSize - 1;
  /// Emptied pages kept at most beyond the number of pages in use.
  static constexpr int kKeptEmptyPages = 64;
  /// The ids of a page: its entries and their bits of presence share one block of a store of such
  /// blocks on large pages (a model of a million components has hundreds of pages). An entry is written
  /// when its id is added and read only while its bit is set, so a new page clears its bits alone: a type
  /// of a few hundred components touches the memory of a few hundred entries, not all 32 kilobytes.
  struct Page {
    /// Every id absent (the entries are not cleared).
    Page();
    Page(const Page& other);
    Page& operator=(const Page& other);
    ~Page();
    CGouJian3D** items;            ///< kPageSize entries; that of an absent id is unspecified
    unsigned long long* present;   ///< one bit per id of the page, after the entries
    int count = 0;
  };
  /// A position is the id it stands for plus 1 (so that no id gives the null position).
  static POSITION PosOf(unsigned long long id) { return reinterpret_cast<POSITION>(static_cast<uintptr_t>(id + 1)); }
  static unsigned long long IdOf(POSITION pos) { return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pos)) - 1; }
  /// The smallest present id at or above `from`; false when there is none.
  bool NextPresent(unsigned long long from, DWORD& id) const;
  CGouJian3D*& Entry(DWORD id);
  /// The page holding `id`, or null; remembers it, since neighbouring ids follow each other.
  Page* FindPage(DWORD id) const;

  std::map<DWORD, Page> m_pages;  ///< by id >> kPageShift; emptied pages are kept for a while
  int m_count = 0;
  int m_nEmptyPages = 0;  ///< pages of m_pages without ids
  mutable Page* m_pLastPage = nullptr;  ///< the page found last, or null
  mutable DWORD m_nLastPage = 0;        ///< its number
};
/// A per-type work array of a database.
typedef CArray<CGouJian3D*, CGouJian3D*> CGouJian3DArray;

class SCENECORE_API CKvCADDataBase {
 public:
  static constexpr int kTypeCount = 256;
  static constexpr BYTE kMaxSetup1 = 239;
  static constexpr BYTE kMaxSnapStep = 5;

  /// Empty; offset 0, scale 1, extent zero, no octree, no frame, scene settings 0, 8, 0, 0, 0.
  CKvCADDataBase();
  /// Deletes the octree, frees the per-type maps and arrays, then the container deletes every component.
  virtual ~CKvCADDataBase();
  CKvCADDataBase(const CKvCADDataBase&) = delete;
  CKvCADDataBase& operator=(const CKvCADDataBase&) = delete;

  // ---- Virtual operations (in slot order) ------------------------------------------------------------

  /// m_Extent := the per-axis union of every component's extent (hidden ones too). With no component
  /// that has an extent, all six values are 0.
  virtual void CalExtent();
  /// 1 unless the component's status is kStatusHidden.
  virtual int IsVisible(CGouJian3D* pGouJian);
  /// The component with that id, or null.
  virtual CGouJian3D* FindGouJian(DWORD id);
  /// The container's next id of that type (0 with error 201 when the type's ids are used up).
  virtual DWORD GetNextID(BYTE type);
  /// DeleteGouJian of each component of the list, in order. \return 1 when every one was deleted.
  virtual int DeleteGouJian(CGouJian3DList& list);
  /// Deletes a component of the database: OnDelGouJian, then the container's deletion (which records it
  /// when the component asks for an undo record: the record then owns it; else the caller does), then
  /// marks the database modified and invalidates the active viewport of the frame. The component is not
  /// destroyed. \return 1; 0 (nothing done) when it is not in the database.
  virtual int DeleteGouJian(CGouJian3D* pGouJian);
  /// AddGouJian of each component of the list, in order. \return 1 when every one was added.
  virtual int AddGouJian(CGouJian3DList& list);
  /// Adds a component: the container's AddGoujian, then OnAddGouJian, then marks the database modified
  /// and invalidates the active viewport of the frame. The database then owns it.
  /// \return 1; 0 (nothing done, error reported by the container) when its id is refused.
  virtual int AddGouJian(CGouJian3D* pGouJian);
  /// Undoes one group: the container's Undo, BeforeUndo, OnDelGouJian or OnAddGouJian for each component
  /// reported (by its operation), AfterUndo, MergeViewPortObjects; then marks the database modified and
  /// invalidates the whole window with erasing. With nothing to undo the hooks run with empty lists. The
  /// window may be null.
  virtual void Undo(CWnd* pWnd);
  virtual void BeforeUndo(CGouJian3DList& list);
  virtual void AfterUndo(CGouJian3DList& list);
  /// Redoes one group, as Undo does with the container's Redo and the redo hooks.
  virtual void Redo(CWnd* pWnd);
  virtual void BeforeRedo(CGouJian3DList& list);
  virtual void AfterRedo(CGouJian3DList& list);
  /// Files the component in the per-type map of its type under its id; computes its derived values and
  /// extent when m_bCalculated is 0 (then sets it to 1); inserts it into the octree when there is one.
  virtual void OnAddGouJian(CGouJian3D* pGouJian);
  /// Calls the component's OnDestroy, removes it from the per-type map of its type and from the octree.
  virtual void OnDelGouJian(CGouJian3D* pGouJian);
  /// Hooks for derived models; the base does nothing (and never calls the first and the last).
  virtual void EmbraceNewGouJian(CGouJian3D* pGouJian);
  /// Called at the end of undo and redo with the components moved and the operations applied to them.
  virtual void MergeViewPortObjects(CGouJian3DList& list, COperTypeArray& opers);
  virtual void RemoveGjFromViewPortObjects(CGouJian3D* pGouJian);
  /// The container's Start: the next recorded change opens a new undo group.
  virtual void Start();
  /// The container's UndoInit: step limit 50, empty history.
  virtual void UndoInit();
  virtual int CanUndo();
  virtual int CanRedo();

  // ---- Other operations ---------------------------------------------------------------------------

  CObject3DUndoContain* GetContain() { return &m_Contain; }
  /// Deletes every component and undo record, empties the per-type maps and arrays and deletes the
  /// octree, then calls OnInitMe. The types' id sequences are kept.
  void InitMe();
  /// Called by InitMe once every component is gone: a derived model drops what it keeps about its
  /// components (indexes, caches). The base keeps nothing more.
  virtual void OnInitMe() {}
  /// Builds the octree anew over the current m_Extent (in single precision) with the depth and ratio of
  /// G_cCADPlatOption, inserting every component in list order. Call CalExtent or SetExtent first.
  void CreateOctaTree();
  /// Asks for the octree without building it now: the first box query (GetInterBox) builds it as
  /// CreateOctaTree does, over the m_Extent and the components held then. A model that may never be
  /// searched (a terrain of a million points) does not pay for a tree nobody reads. InitMe drops the request.
  void CreateOctaTreeWhenSearched() { m_bOctreeAsked = true; }
  /// Sets the normal of every point component (type 1) to the normalised sum of the normals of its
  /// triangles that are in the database. A point without such triangles (or whose sum is zero) gets the
  /// zero normal.
  void CalPointNormal();
  void SetExtent(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);
  void GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax) const;
  /// Stores the settings; byteSetup1 above kMaxSetup1 and byteSnapStep above kMaxSnapStep are stored as
  /// those limits.
  void SetSceneSetups(const SCENE_SETUPS& setups);
  void GetSceneSetups(SCENE_SETUPS& setups) const;
  /// Candidates of a box query: empties `out` and appends every component held by the octree nodes that
  /// meet the box (in single precision), node by node in the octree's search order, items in their stored
  /// order; a listed component's own extent need not meet the box. Only components in the database are
  /// listed. Without an octree (built or asked for) nothing happens and `out` keeps its content.
  void GetInterBox(const OldType::CKvBox3D& box, CGouJian3DList& out);
  /// The drawing pass: DrawGL of every component in list order with `mode`, m_dOffset, m_dScale, 0 and
  /// the highlight flag 1 for components with status kStatusHighlighted. Components that draw nothing
  /// are not called: hidden ones (status kStatusHidden) and those of the kinds that draw nothing
  /// (CGouJian3D::DrawsNothing). A derived model may draw some of its components together instead, as long
  /// as every pixel stays as this pass draws it.
  virtual void DrawGL(UINT mode);

  // ---- Data ----------------------------------------------------------------------------------------

  CObject3DUndoContain m_Contain;            ///< owns the components; its list is the drawing order
  double m_dOffset[3];                       ///< display offset, added after scaling
  double m_dScale[3];                        ///< display scale per axis
  OldType::CKvBox3D m_Extent;                ///< model extent
  OldType::CKvOctaTree* m_pOctaTree;         ///< octree over the components' extents; owned; null
  bool m_bOctreeAsked = false;               ///< see CreateOctaTreeWhenSearched
  SCENE_SETUPS m_SceneSetups;                ///< scene settings
  CKvCADFrameBase* m_pFrame;                 ///< the frame that shows the model; not owned; null
  int m_bModified;                           ///< set by every addition, deletion, undo and redo
  CGouJian3DMap m_mapGouJian[kTypeCount];    ///< per-type index: map t holds the components of type t
  CGouJian3DArray m_aryGouJian[kTypeCount];  ///< per-type work arrays, filled by derived models

 protected:
  /// The components that can draw (not of a kind that draws nothing), in list order, hidden ones
  /// included; gathered again only when the list has changed since.
  const std::vector<CGouJian3D*>& Drawables();

 private:
  void OctreeInsert(CGouJian3D* pGouJian);
  /// Whether the octree holds the component (its slot carries the serial of this database's tree).
  bool InOctree(const CGouJian3D* pGouJian) const {
    return m_nOctreeSerial != 0 && pGouJian->m_nOctreeSerial == m_nOctreeSerial;
  }
  /// Runs OnDelGouJian or OnAddGouJian for each component an undo or redo reported, in list order.
  void ApplyReportedOperations(CGouJian3DList& list, COperTypeArray& opers);
  void OctreeRemove(CGouJian3D* pGouJian);
  void DeleteOctree();
  /// The active viewport of the frame, or null.
  IViewPort* ActiveViewPort() const;

  /// The current octree's serial, unique in the process, which the components it holds carry in their
  /// slots (CGouJian3D::m_nOctreeSerial); 0 while there is no tree. A slot left over from a tree that is
  /// gone never matches a later tree, wherever that tree is allocated.
  unsigned long long m_nOctreeSerial = 0;
  /// Per node: items removed from it and not yet compacted away (their entries are null).
  std::unordered_map<OldType::CKvOctaNode*, int> m_octreeHoles;
  /// The drawing pass's components that can draw, in list order, as of the container's change count
  /// m_nDrawablesChange; made again by DrawGL when the count has moved.
  std::vector<CGouJian3D*> m_drawables;
  unsigned long long m_nDrawablesChange = 0;
  bool m_bDrawablesMade = false;
};
