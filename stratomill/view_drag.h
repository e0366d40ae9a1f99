#pragma once
// The main view's mouse rules that need no window: how a left-button drag moves or turns the armed cutting
// plane, excavation or imported solid, how a picked point follows the cursor, and the tooltip texts.

#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "platform/ui/ui_types.h"
#include "stratomill/stratomill_app_export.h"
#include "widgetry/geo_vector.h"

class CGouJian3D;
class CStratomillData;
class CKvGeoInfoBase;

namespace viewdrag {

/// What a drag acts on.
enum Target {
  kNothing = 0,
  kCorners,   ///< the four corners of the cutting plane
  kHole,      ///< the shaft excavation (ApplyMatrixToHole)
  kHoleAny,   ///< the free excavation (ApplyMatrixToHoleAny)
  kScene,     ///< the imported building scene
};

/// The point the turns go about.
enum Centre {
  kMidCorners01 = 0,  ///< midpoint of corners 0 and 1
  kMidCorners03,      ///< midpoint of corners 0 and 3
  kHoleCentre,        ///< the excavation's centre (the origin when there is none)
};

struct Turn {
  OldType::CGeoVector axis;
  double angle = 0;  ///< radians
};

/// One mouse step of a drag: a move by `by` (when `move`), then the turns, all about one centre taken once
/// after the move.
struct DragPlan {
  Target target = kNothing;
  bool move = false;
  OldType::CGeoVector by;
  Centre centre = kMidCorners01;
  std::vector<Turn> turns;
};

/// 0.01 x (dx when |dx| > |dy|, else -dy): right and up turn positively.
STRATOMILL_API double TurnAngle(int dx, int dy);
/// The other way round: 0.01 x (-dx when |dx| > |dy|, else dy).
STRATOMILL_API double CrossTurnAngle(int dx, int dy);

/// The drag step of `operation` (1 to 8) for the mouse going from `last` to `cur` with the buttons and keys
/// of `flags` (MK_LBUTTON, MK_CONTROL, MK_SHIFT). `worldLast` and `worldCur` are the focal-plane world
/// points under them; the move's z is divided by the z axis scale `sz` (a scale of 0 counts as 1).
STRATOMILL_API DragPlan PlanDrag(int operation, UINT flags, CPoint last, CPoint cur,
                                 const OldType::CGeoVector& worldLast, const OldType::CGeoVector& worldCur,
                                 double sz);

/// Carries a drag step out on the model's plane corners, excavation or scene. \return true when something
/// moved
STRATOMILL_API bool ApplyDrag(CStratomillData& model, const DragPlan& plan);

/// A world point back in model coordinates: (w - offset) / scale on each axis (a scale of 0 counts as 1).
STRATOMILL_API OldType::CGeoVector WorldToModel(const OldType::CGeoVector& world, const double offset[3],
                                               const double scale[3]);

/// The point component's new position when it is dragged to the model point `target` with `flags`: z with
/// Ctrl and Shift, x with Ctrl only, y with Shift only; unchanged otherwise.
STRATOMILL_API OldType::CGeoVector DragPointTo(const OldType::CGeoVector& point, const OldType::CGeoVector& target,
                                              UINT flags);

/// The tooltip text while `operation` is armed.
STRATOMILL_API CString OperationTip(int operation);
/// The tooltip text of a hovered component: a foundation body's, a stratum solid's (through the project's
/// stratum of its index and its layer-code maps), "" for anything else or a stratum index without stratum.
STRATOMILL_API CString ComponentTip(CGouJian3D* object, const CKvGeoInfoBase* project);

}  // namespace viewdrag
