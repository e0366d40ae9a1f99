#pragma once
// CTqViewServices: what the 2D components and the store use of a drawing view. The drawing view kernel
// implements it; components reach a view only through this seam, so the component code does not depend on
// the window classes (and tests hand in a recording view).

#include "draftkit/draftkit_export.h"
#include "platform/core/collections.h"
#include "platform/core/win_types.h"
#include "widgetry/fcoor.h"

class CDC;
class CGouJianEx;

class DRAFTKIT_API CTqViewServices {
 public:
  /// Components in the view port, by id.
  using ViewPortMap = CMap<DWORD, DWORD, CGouJianEx*, CGouJianEx*>;
  using GouJianList = CList<CGouJianEx*, CGouJianEx*>;

  virtual ~CTqViewServices();

  /// The view's model-to-device transform.
  virtual CFCoor& GetViewCoor() = 0;
  /// The components the view port shows, by id.
  virtual ViewPortMap& GetViewPortMap() = 0;
  /// The view's selected components (never null while the view lives).
  virtual GouJianList* GetSelectedList() = 0;
  /// The flag that makes the next paint rebuild the view's base map.
  virtual int IsBaseMapDirty() const = 0;
  virtual void SetBaseMapDirty(int dirty) = 0;
  /// Asks for a repaint of the whole view (erase: clear the background first).
  virtual void InvalidateView(int erase) = 0;
  /// Erases the component's extent on the view and invalidates it, so the next paint draws it anew.
  virtual void ReGenObject(CGouJianEx* gj) = 0;
  /// A device context of the view for measuring texts; hand it back with ReleaseMeasureDC.
  /// \return null when the view has no window.
  virtual CDC* GetMeasureDC() = 0;
  virtual void ReleaseMeasureDC(CDC* dc) = 0;
};
