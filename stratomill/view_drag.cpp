// The main view's drag rules, the picked point's drag and the tooltip texts.

#include "stratomill/view_drag.h"

#include <cstdlib>
#include <string>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "scenecore/components/goujian3d.h"
#include "scenecore/view/matrix44.h"

using OldType::CGeoVector;

namespace viewdrag {

namespace {

// Turns mouse motion into changes of the model in two stages. PlanDrag reads only its arguments
// and yields a DragPlan, and ApplyDrag then builds matrices from that plan and hands them to
// Carry, which applies them to the chosen target. The plan holds no model data, so the turning
// centre is looked up only when the step is carried out. The point drag, the coordinate conversion
// and the tooltip texts stand apart from this path and return their results without changing the
// model.
constexpr double kTurnPerPixel = 0.01;

CGeoVector Midpoint(const CGeoVector& a, const CGeoVector& b) {
  return CGeoVector((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
}

}  // namespace

// The larger motion decides alone and the smaller is dropped: (30, -10) gives 0.30 and (5, -20)
// gives 0.20. A tie goes to the vertical motion, so (10, 10) gives -0.10.
double TurnAngle(int dx, int dy) { return kTurnPerPixel * (std::abs(dx) > std::abs(dy) ? dx : -dy); }

// Exactly the negative of TurnAngle for the same motion, ties included: (30, -10) gives -0.30.
double CrossTurnAngle(int dx, int dy) { return kTurnPerPixel * (std::abs(dx) > std::abs(dy) ? -dx : dy); }

DragPlan PlanDrag(int operation, UINT flags, CPoint last, CPoint cur, const CGeoVector& worldLast,
                  const CGeoVector& worldCur, double sz) {
  DragPlan plan;
  const bool left = (flags & MK_LBUTTON) != 0;
  const bool ctrl = (flags & MK_CONTROL) != 0;
  const bool shift = (flags & MK_SHIFT) != 0;
  if (!left) return plan;
  const int dx = cur.x - last.x;
  const int dy = cur.y - last.y;
  // World z is stretched by the axis scale while the plan's move is in model units: with sz = 5, a
  // world rise of 10 moves the target by 2. x and y are taken over unscaled.
  const double scaleZ = sz != 0 ? sz : 1.0;
  const CGeoVector d(worldCur.x - worldLast.x, worldCur.y - worldLast.y, (worldCur.z - worldLast.z) / scaleZ);
  const CGeoVector xAxis(1.0, 0.0, 0.0), yAxis(0.0, 1.0, 0.0), zAxis(0.0, 0.0, 1.0);
  // Both free turns of the hole and the imported solid: first about x by the vertical motion, then about y
  // by the horizontal one.
  const std::vector<Turn> freeTurns = {{xAxis, kTurnPerPixel * dy}, {yAxis, kTurnPerPixel * dx}};
  switch (operation) {
    case 1:
      plan.target = kCorners;
      plan.move = ctrl;
      plan.by = d;
      // Ctrl and Shift are independent here, so holding both moves and turns in the same step. The
      // centre stays at the plan's default, the midpoint of corners 0 and 1.
      if (shift) plan.turns = {{zAxis, TurnAngle(dx, dy)}};
      break;
    case 2:
      plan.target = kCorners;
      plan.move = ctrl;
      // This plane only goes up and down: sideways motion is discarded and Shift has no effect.
      plan.by = CGeoVector(0.0, 0.0, d.z);
      break;
    case 3:
      plan.target = kCorners;
      // Ctrl with Shift selects the second turning direction here, so only Ctrl alone may move the
      // plane.
      plan.move = ctrl && !shift;
      plan.by = d;
      if (shift && !ctrl) {
        plan.turns = {{yAxis, TurnAngle(dx, dy)}};
      } else if (shift && ctrl) {
        plan.centre = kMidCorners03;
        plan.turns = {{xAxis, CrossTurnAngle(dx, dy)}};
      }
      break;
    case 4:
    case 5:
      plan.target = kHole;
      // Shift takes precedence: with both keys held the excavation turns and does not move.
      plan.move = ctrl && !shift;
      plan.by = d;
      plan.centre = kHoleCentre;
      if (shift) plan.turns = {{zAxis, TurnAngle(dx, dy)}};
      break;
    case 6:
    case 7:
      plan.target = operation == 6 ? kHoleAny : kScene;
      plan.move = ctrl;
      plan.by = d;
      plan.centre = kHoleCentre;
      if (shift) plan.turns = freeTurns;
      break;
    case 8:
      plan.target = kHoleAny;
      plan.move = ctrl;
      plan.by = d;
      plan.centre = kHoleCentre;
      if (shift) plan.turns = {{zAxis, TurnAngle(dx, dy)}};
      break;
    default: break;
  }
  // A left drag without a key that applies ends here, and ApplyDrag then returns false. A Shift
  // turn of angle 0 still counts as a turn and keeps its target.
  if (!plan.move && plan.turns.empty()) plan.target = kNothing;
  return plan;
}

namespace {

// One matrix goes to the whole target, so the four corners shift and turn together and the plane
// keeps its shape.
void Carry(CStratomillData& model, Target target, const CKvMatrix44& m) {
  switch (target) {
    case kCorners:
      for (CGeoVector& corner : model.m_PlaneCorner) m.ApplyMatrixToPoint(corner);
      break;
    case kHole: model.ApplyMatrixToHole(m); break;
    case kHoleAny: model.ApplyMatrixToHoleAny(m); break;
    case kScene: model.m_3DSScene.ApplyMatrix(m); break;
    default: break;
  }
}

}  // namespace

bool ApplyDrag(CStratomillData& model, const DragPlan& plan) {
  if (plan.target == kNothing) return false;
  if (plan.move) {
    // The move must reach the model before the centre is read below, otherwise the turn would go
    // about the old position.
    CKvMatrix44 m;
    m.Translate(plan.by);
    Carry(model, plan.target, m);
  }
  if (!plan.turns.empty()) {
    CGeoVector centre;
    switch (plan.centre) {
      case kMidCorners01: centre = Midpoint(model.m_PlaneCorner[0], model.m_PlaneCorner[1]); break;
      case kMidCorners03: centre = Midpoint(model.m_PlaneCorner[0], model.m_PlaneCorner[3]); break;
      case kHoleCentre: {
        // The origin remains the centre if GetHoleAnyCenter leaves the point untouched.
        CGeoVertex c(0.0, 0.0, 0.0);
        model.GetHoleAnyCenter(c);
        centre = c;
        break;
      }
    }
    CKvMatrix44 m;
    // All turns are gathered in one matrix about the same centre, so the target is transformed
    // once and the centre does not drift between turns.
    for (const Turn& turn : plan.turns) m.Rotate(centre, turn.axis, turn.angle);
    Carry(model, plan.target, m);
  }
  return true;
}

CGeoVector WorldToModel(const CGeoVector& world, const double offset[3], const double scale[3]) {
  // For example, world 130 with offset 100 and scale 2 gives 15.
  auto axis = [&](double w, int k) { return (w - offset[k]) / (scale[k] != 0 ? scale[k] : 1.0); };
  return CGeoVector(axis(world.x, 0), axis(world.y, 1), axis(world.z, 2));
}

CGeoVector DragPointTo(const CGeoVector& point, const CGeoVector& target, UINT flags) {
  const bool ctrl = (flags & MK_CONTROL) != 0;
  const bool shift = (flags & MK_SHIFT) != 0;
  CGeoVector moved = point;
  // The test for both keys has to come first, since either single-key test would also match it.
  // The left button is not checked here, unlike in PlanDrag.
  if (ctrl && shift)
    moved.z = target.z;
  else if (ctrl)
    moved.x = target.x;
  else if (shift)
    moved.y = target.y;
  return moved;
}

CString OperationTip(int operation) {
  if (operation == 0) return CString();
  std::string text = "<font size = 16>";
  text += "按下<font color = red><b>【Ctrl】</b></font>和<font color = red><b>【鼠标左键】</b></font>，移动剖切对象\n";
  // Matches PlanDrag, where operation 2 has no turn and only operation 3 has a second turning
  // direction; change them together.
  if (operation != 2)
    text += "按下<font color = red><b>【Shift】</b></font>和<font color = red><b>【鼠标左键】</b></font>，旋转剖切对象\n";
  if (operation == 3)
    text +=
        "按下<font color = red><b>【Shift】</b></font>、<font color = red><b>【Ctrl】</b></font>和<font color = "
        "red><b>【鼠标左键】</b></font>，另一方向旋转剖切对象\n";
  text += "按<font color = red><b>【鼠标右键】</b></font>执行，按<font color = blue><b>【Esc】</b></font>取消命令";
  text += "</font>";
  return CString(text.c_str());
}

CString ComponentTip(CGouJian3D* object, const CKvGeoInfoBase* project) {
  if (object == nullptr) return CString();
  const int type = object->QueryBasicType();
  if (type == kTypeJiChu3D)
    return CString(
        "<font size=16> <b>基础</b> <br><hr color=gray><br><table alingn=left valign=middle><tr><td "
        "width=10>基础</td></tr></table></font>");
  if (type != kTypeDiCeng3D || project == nullptr) return CString();
  // A failed cast leaves the stratum null, so it ends in an empty tooltip just as an index without
  // a stratum does.
  auto* solid = dynamic_cast<CGjDiCeng3D*>(object);
  const CKvGeoDiCeng* stratum = solid != nullptr ? project->GetDiCeng(solid->m_nDiCengIndex) : nullptr;
  if (stratum == nullptr) return CString();
  const double* v = stratum->m_cValue.m_dValue;
  // Rows appear in this order, which differs from the order of the value array. The CString
  // members keep the formatted texts alive until the loop below has appended them.
  const std::pair<const char*, CString> rows[] = {
      {"层号：", stratum->GetCengHao(project->m_cDCMap)},
      {"岩土类型：", stratum->m_strName},
      {"形成时代：", stratum->m_strAge},
      {"地质成因：", stratum->m_strGenesis},
      {"塑性指数Ip：", stratum->GetValueCS(v[5])},
      {"粘聚力(固快)(kPa)：", stratum->GetValueCS(v[0])},
      {"内摩擦角(固快)(度)：", stratum->GetValueCS(v[1])},
      {"压缩模量Es(0.1-0.2)(MPa)：", stratum->GetValueCS(v[6])},
      {"承载力标准值fk(kPa)：", stratum->GetValueCS(v[4])},
  };
  std::string text = "<font size=16> <b>";
  text += static_cast<const char*>(stratum->m_strName);
  text += "</b> <br><hr color=gray><br><table alingn=left valign=middle>";
  for (const auto& row : rows) {
    text += "<tr><td width=10>";
    text += row.first;
    text += "</td><td width=10><font color=blue>";
    text += static_cast<const char*>(row.second);
    text += "</font></td></tr>";
  }
  text += "</table></font>";
  return CString(text.c_str());
}

}  // namespace viewdrag
