// The grid store's plates: tracing the whole net, retracing the plates an edit touched, and the plate ways
// that record which plates use each line.
#include <cmath>

#include "draftkit/services/frame_services.h"
#include "draftkit/store/grid_database.h"
#include "draftkit/store/wei_ban.h"

int CGridDataBase::IsSamePlate(CMianGouJian* a, CMianGouJian* b) {
  if (a == nullptr || b == nullptr) return 0;
  const CFPoint ca = a->GetCentroid(), cb = b->GetCentroid();
  const double dx = static_cast<double>(ca.x) - cb.x, dy = static_cast<double>(ca.y) - cb.y;
  // Centroids 2 or more units apart rule the pair out before any area is read.
  if (std::sqrt(dx * dx + dy * dy) >= 2.0) return 0;
  const double aa = a->GetArea(), ab = b->GetArea();
  // A face and an outer contour (areas of opposite sign) are never the same plate.
  if (aa * ab <= 0.0) return 0;
  // The check above has already turned away a zero area, so this divisor is not zero. Areas of
  // 1000 and 1009 give 0.009 and count as the same plate; 1000 and 1020 give 0.02 and do not.
  const double smaller = std::fmin(std::fabs(aa), std::fabs(ab));
  return std::fabs(aa - ab) / smaller < 0.01 ? 1 : 0;
}

// Mode 1 enters the plate in the plate way of every line on its sides, creating a way on first
// use; mode 2 takes it out again. Any other mode changes nothing. A way left without plates stays
// in the map.
void CGridDataBase::MainGouJianMaintain(CMianGouJian* plate, int mode) {
  if (plate == nullptr) return;
  for (int i = 0; i < plate->m_arSide.GetSize(); ++i) {
    const CGjXingZhuangBian& side = plate->m_arSide[i];
    for (int j = 0; j < side.m_arBian.GetSize(); ++j) {
      CGjNetLine* line = side.m_arBian[j].m_pNetLine;
      // An edge without a line pointer still reaches its plate way through the line id stored in
      // it.
      const DWORD id = line != nullptr ? line->m_dwGouJianID : side.m_arBian[j].m_dwLineID;
      CPlateWay* way = nullptr;
      const bool found = m_mapPlateWay.Lookup(id, way) != 0;
      if (mode == 1) {
        if (!found) {
          way = new CPlateWay;
          m_mapPlateWay.SetAt(id, way);
        }
        way->AddElement(plate);
      } else if (mode == 2 && found) {
        way->RemoveElement(plate);
      }
    }
  }
}

// Appends to out without clearing it or looking for duplicates, and returns the full size of out,
// so plates gathered by earlier calls are counted too.
int CGridDataBase::GetBounderyPlate(CGjNetLine* line, PlateArray& out) {
  CPlateWay* way = nullptr;
  if (line != nullptr && m_mapPlateWay.Lookup(line->m_dwGouJianID, way))
    for (int i = 0; i < way->m_arPlate.GetSize(); ++i) out.Add(way->m_arPlate[i]);
  return static_cast<int>(out.GetSize());
}

// Neighbours are found through shared lines: each boundary line still in the store gives its plate
// way, and every plate there except this one is a neighbour.
int CGridDataBase::GetBanAround(CMianGouJian* plate, PlateArray& out) {
  if (plate == nullptr) return static_cast<int>(out.GetSize());
  PlateMap seen(10);
  for (int i = 0; i < plate->m_arSide.GetSize(); ++i) {
    const CGjXingZhuangBian& side = plate->m_arSide[i];
    for (int j = 0; j < side.m_arBian.GetSize(); ++j) {
      CGjNetLine* line = side.m_arBian[j].m_pNetLine;
      if (line == nullptr || !GouJianExists(line)) continue;
      PlateArray ways;
      GetBounderyPlate(line, ways);
      for (int k = 0; k < ways.GetSize(); ++k) {
        CMianGouJian* other = ways[k];
        CMianGouJian* held = nullptr;
        // A neighbour sharing several lines with the plate turns up once for each of them; the id
        // map lets it into out only once.
        if (other == plate || seen.Lookup(other->m_dwGouJianID, held)) continue;
        seen.SetAt(other->m_dwGouJianID, other);
        out.Add(other);
      }
    }
  }
  return static_cast<int>(out.GetSize());
}

// Finds the plates a line runs through. The candidates are just the plates using a line connected
// at either end node, so no search of the whole store is made. The result is keyed by plate id,
// which folds repeated candidates into one.
int CGridDataBase::GetStridePlate(CGjNetLine* line, PlateMap& out) {
  if (line == nullptr) return static_cast<int>(out.GetCount());
  NetLineList near;
  GetConnectedNetLine(line->m_pStartNode, near);
  GetConnectedNetLine(line->m_pEndNode, near);
  PlateArray plates;
  for (POSITION pos = near.GetHeadPosition(); pos != nullptr;) GetBounderyPlate(near.GetNext(pos), plates);
  const CFShape shape = line->GetShape();
  for (int i = 0; i < plates.GetSize(); ++i) {
    CMianGouJian* plate = plates[i];
    // A plate that already has the line on its border is bounded by it, not crossed.
    if (plate->HasThisBorder(line)) continue;
    bool crossed = plate->StrideNetNode(line) == 1;
    // The region intersection is tried only when the node test found nothing and the whole-net
    // flag is 1.
    if (!crossed && m_bWholeNet == 1) {
      CFPoint buffer[10];
      crossed = plate->GetFregion().Intersect(shape, buffer, 10) != 0;
    }
    if (crossed) out.SetAt(plate->m_dwGouJianID, plate);
  }
  return static_cast<int>(out.GetCount());
}

// Tracing may start in the middle of a side, which leaves that side's first lines at the end of
// the array. They are moved to the front, with their directions, so that the side is contiguous.
// With A0, A1 and A2 on one side, A2 B C D A0 A1 gives k = 2 and becomes A0 A1 A2 B C D.
void CGridDataBase::AdjustBanBianOrder(LineArray& lines, DirArray& dirs, float tol) {
  const int n = static_cast<int>(lines.GetSize());
  if (n < 2 || dirs.GetSize() != lines.GetSize()) return;
  int k = 0;
  CGjNetLine* prev = lines[0];
  for (int i = n - 1; i >= 1; --i) {
    // Each line is compared with the one that follows it round the loop, not always with lines[0],
    // and the first dissimilar line ends the run.
    if (!IsSimilarNetLine(prev, lines[i], tol)) break;
    prev = lines[i];
    ++k;
  }
  if (k == 0) return;
  LineArray l;
  DirArray d;
  for (int i = n - k; i < n; ++i) {
    l.Add(lines[i]);
    d.Add(dirs[i]);
  }
  for (int i = 0; i < n - k; ++i) {
    l.Add(lines[i]);
    d.Add(dirs[i]);
  }
  lines.RemoveAll();
  dirs.RemoveAll();
  for (int i = 0; i < n; ++i) {
    lines.Add(l[i]);
    dirs.Add(d[i]);
  }
}

CMianGouJian* CGridDataBase::CreateBanObject(int orientation, LineArray& lines, DirArray& dirs, int number) {
  // Must come before the grouping below, which only compares neighbours in the array and would
  // otherwise split the starting side in two. It reorders the caller's arrays, and its tolerance
  // matches the one used for grouping.
  AdjustBanBianOrder(lines, dirs, 0.5f);
  CMianGouJian* plate = InstanceMianGouJian(orientation);
  if (plate == nullptr) return nullptr;
  plate->m_arSide.RemoveAll();
  for (int i = 0; i < lines.GetSize(); ++i) {
    if (i == 0 || !IsSimilarNetLine(lines[i - 1], lines[i], 0.5f)) {
      CGjXingZhuangBian side;
      side.m_nIndex = static_cast<int>(plate->m_arSide.GetSize()) + 1;
      plate->m_arSide.Add(side);
    }
    // Add stored a copy of the side, so the edges have to go into the array's own element.
    CGjXingZhuangBian& side = plate->m_arSide[plate->m_arSide.GetSize() - 1];
    CJainTuBanBian edge;
    edge.m_nIndex = static_cast<int>(side.m_arBian.GetSize()) + 1;
    edge.m_nLineNO = static_cast<int>(lines[i]->m_dwGouJianNO);
    edge.m_dwLineID = lines[i]->m_dwGouJianID;
    edge.m_nDirection = dirs[i];
    edge.m_pNetLine = lines[i];
    side.m_arBian.Add(edge);
    side.m_nCount = static_cast<int>(side.m_arBian.GetSize());
  }
  plate->m_nSideCount = static_cast<int>(plate->m_arSide.GetSize());
  plate->m_dwGouJianNO = static_cast<DWORD>(number);
  plate->CalcGeographicData();
  return plate;
}

CGouJianEx* CGridDataBase::CreateJianTuBanObject(int orientation, LineArray& lines, int /*flag*/, DirArray& dirs,
                                                 int number) {
  return CreateBanObject(orientation, lines, dirs, number);
}

// Starts an edit: CompleteDPC works from the lines recorded in these two maps after this call.
void CGridDataBase::PrepareDPC() {
  m_mapAddedLine.RemoveAll();
  m_mapRemovedLine.RemoveAll();
}

// Rebuilds every plate from nothing: the old plates and their dependents are deleted, then the
// lines of all the tracing types go through one tracer. Unlike CompleteDPC, it carries no data
// over from old plates.
void CGridDataBase::DoWeiBan() {
  SortBianHao(QueryMainGouJianType());
  GouJianList plates;
  GetGouJianList(CMianGouJian::kType, plates);
  for (POSITION pos = plates.GetHeadPosition(); pos != nullptr;) {
    auto* plate = dynamic_cast<CMianGouJian*>(plates.GetNext(pos));
    if (plate == nullptr) continue;
    DeleteGouJianDependentOnMianGouJian(plate);
    DeleteGouJian(plate);
  }
  CWeiBan tracer;
  tracer.SetData(this, g_pFrame);
  CArray<BYTE, BYTE> types;
  QueryWeiBanType(types);
  for (int i = 0; i < types.GetSize(); ++i) {
    GouJianArray lines;
    GetGouJianArray(types[i], &lines);
    tracer.AddElement(lines);
  }
  tracer.DoWeiBan();
  for (int i = 0; i < tracer.m_arCCWPlate.GetSize(); ++i) AddMianGouJian(tracer.m_arCCWPlate[i]);
  for (int i = 0; i < tracer.m_arCWPlate.GetSize(); ++i) AddMianGouJian(tracer.m_arCWPlate[i]);
}

// Updates the plates after an edit. Plates crossed by added lines or bounded by removed ones are
// retired, their remaining lines are traced again, and each new plate that matches a retired one
// takes over its data and dependent.
void CGridDataBase::CompleteDPC() {
  CWeiBan tracer, spurs;
  tracer.SetData(this, g_pFrame);
  spurs.SetData(this, g_pFrame);
  // This second tracer is given no lines and traces nothing; it is prepared only to answer IsCi
  // for the added lines.
  spurs.PrepareData();
  PlateMap old(10);
  CMap<DWORD, DWORD, CGouJianEx*, CGouJianEx*> dependents(10);
  auto retire = [&](CMianGouJian* plate) {
    CMianGouJian* held = nullptr;
    if (plate == nullptr || old.Lookup(plate->m_dwGouJianID, held)) return;
    LineArray boundary;
    plate->GetBoundery(boundary);
    // Boundary lines still in the store go back to the tracer, so the area the plate covered can
    // be traced anew. This and the dependent's look-up come before the plate is deleted.
    for (int i = 0; i < boundary.GetSize(); ++i)
      if (boundary[i] != nullptr && Holds(boundary[i])) tracer.AddElement(boundary[i]);
    if (CGouJianEx* dep = QueryGouJianDependentOnMianGouJian(plate)) dependents.SetAt(plate->m_dwGouJianID, dep);
    // The retired plate is still read after this call, for its id, the comparison and CopyData, so
    // this code relies on DeleteGouJian leaving the object alive.
    DeleteGouJian(plate);
    old.SetAt(plate->m_dwGouJianID, plate);
  };
  // Copies: retiring plates changes the maps' plate ways, and the hooks of the deletions record lines.
  NetLineMap added(10), removed(10);
  DWORD id = 0;
  CGjNetLine* line = nullptr;
  for (POSITION pos = m_mapAddedLine.GetStartPosition(); pos != nullptr;) {
    m_mapAddedLine.GetNextAssoc(pos, id, line);
    added.SetAt(id, line);
  }
  for (POSITION pos = m_mapRemovedLine.GetStartPosition(); pos != nullptr;) {
    m_mapRemovedLine.GetNextAssoc(pos, id, line);
    removed.SetAt(id, line);
  }
  for (POSITION pos = added.GetStartPosition(); pos != nullptr;) {
    added.GetNextAssoc(pos, id, line);
    if (!Holds(line) || spurs.IsCi(line)) continue;
    // Traced even when it crosses no plate, since the line may close a new one.
    tracer.AddElement(line);
    PlateMap crossed(10);
    GetStridePlate(line, crossed);
    DWORD pid = 0;
    CMianGouJian* plate = nullptr;
    for (POSITION pp = crossed.GetStartPosition(); pp != nullptr;) {
      crossed.GetNextAssoc(pp, pid, plate);
      retire(plate);
    }
  }
  for (POSITION pos = removed.GetStartPosition(); pos != nullptr;) {
    removed.GetNextAssoc(pos, id, line);
    PlateArray plates;
    // Plate ways are keyed by line id, so a removed line still leads to the plates it bounded. The
    // array is a copy because retiring a plate changes the way itself.
    GetBounderyPlate(line, plates);
    for (int i = 0; i < plates.GetSize(); ++i) retire(plates[i]);
  }
  tracer.DoWeiBan();
  PlateArray& fresh = tracer.m_arCCWPlate;
  for (int i = 0; i < fresh.GetSize();) {
    CMianGouJian* plate = fresh[i];
    PlateArray around;
    // The new plates are not in the store yet, so this finds only stored ones. A match means the
    // tracer went round a plate that was never retired; the new copy is then dropped.
    GetBanAround(plate, around);
    bool duplicate = false;
    for (int k = 0; k < around.GetSize() && !duplicate; ++k) duplicate = IsSamePlate(plate, around[k]) != 0;
    if (duplicate) {
      delete plate;
      fresh.RemoveAt(i);
      i = 0;
      continue;
    }
    DWORD oid = 0;
    CMianGouJian* was = nullptr;
    for (POSITION pos = old.GetStartPosition(); pos != nullptr;) {
      old.GetNextAssoc(pos, oid, was);
      if (!IsSamePlate(plate, was)) continue;
      plate->CopyData(was);
      CGouJianEx* dep = nullptr;
      if (dependents.Lookup(oid, dep)) {
        // The new dependent is made from the old one, so it has to be created before the next call
        // deletes the old.
        CreateGouJianDependentOnMianGouJian(was, dep, plate);
        DeleteGouJianDependentOnMianGouJian(was);
        dependents.RemoveKey(oid);
      }
      // What remains in old after this loop are the plates without a successor. Removing the key
      // here does not disturb the walk, as GetNextAssoc has already moved pos on.
      old.RemoveKey(oid);
    }
    ++i;
  }
  for (int i = 0; i < fresh.GetSize(); ++i) AddMianGouJian(fresh[i]);
  for (int i = 0; i < tracer.m_arCWPlate.GetSize(); ++i) AddMianGouJian(tracer.m_arCWPlate[i]);
  DWORD oid = 0;
  CMianGouJian* was = nullptr;
  // Retired plates that no new plate matched lose their dependents here.
  for (POSITION pos = old.GetStartPosition(); pos != nullptr;) {
    old.GetNextAssoc(pos, oid, was);
    DeleteGouJianDependentOnMianGouJian(was);
  }
  // Cleared last, so that lines recorded by this function's own deletions do not carry over into
  // the next edit.
  m_mapAddedLine.RemoveAll();
  m_mapRemovedLine.RemoveAll();
}
