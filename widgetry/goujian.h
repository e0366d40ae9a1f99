#pragma once
// CGouJian: the toolkit's 2D component base (identity, number, status byte and the virtual hooks a drawing
// window calls), and CGouJianLayer, a component that stands for a drawing layer.

#include <cstdint>

#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "widgetry/fpoint.h"
#include "widgetry/frect.h"
#include "widgetry/widgetry_export.h"

class CBase_SGT;
class CDXF_3D;

class WIDGETRY_API CGouJian {
 public:
  DWORD m_dwGouJianID = 0;  ///< component id: type in bits 24-31, per-type sequence in bits 0-23
  DWORD m_dwGouJianNO = 0;  ///< component number within its type
  BYTE m_byteStatus = 0;    ///< 0 normal, 1 selected, 2 hidden

  CGouJian() = default;
  CGouJian(const CGouJian&) = default;
  CGouJian& operator=(const CGouJian&) = default;

  // The slots a component window calls, in this order: hit test by rectangle, bounding rectangle, the
  // destructor, draw into a drawing, clone, catch points, move a grip.
  /// Whether the component lies in the model rectangle: no (0) by default.
  virtual int HitTest(const CFRect& rect) {
    (void)rect;
    return 0;
  }
  /// The model rectangle the component covers: the null rectangle (nothing) by default.
  virtual CFRect GetRect() { return CFRect(); }
  virtual ~CGouJian() = default;
  /// Draws the component into the plan drawing: nothing (0) by default.
  virtual int Draw(CBase_SGT* pDxf) {
    (void)pDxf;
    return 0;
  }
  /// A copy of the same kind, which the caller owns.
  virtual CGouJian* Clone() const { return new CGouJian(*this); }
  /// Appends the catch points (the grips a window lets the user drag, grip i being point i of the
  /// answer) in model units: the grip points by default. \return the number of points added.
  virtual int GetCatchPoint(CArray<CFPoint>& points) { return GetJiaDian(points); }
  /// Moves grip `grip` by the model offset (dx, dy, dz); `hint` may receive a text to show beside the
  /// cursor. Not moved (0) by default. \return 1 moved, 0 not.
  virtual int MoveJiaDian(int grip, float dx, float dy, float dz, CString& hint) {
    (void)grip;
    (void)dx;
    (void)dy;
    (void)dz;
    (void)hint;
    return 0;
  }

  DWORD GetID() const { return m_dwGouJianID; }
  DWORD get_m_dwGouJianID() const { return m_dwGouJianID; }
  DWORD get_m_dwGouJianNO() const { return m_dwGouJianNO; }
  void set_m_dwGouJianNO(DWORD no) { m_dwGouJianNO = no; }
  BYTE get_m_byteStatus() const { return m_byteStatus; }
  virtual void set_m_byteStatus(BYTE status) { m_byteStatus = status; }
  /// The component type byte: the top byte of the id.
  BYTE get_Gjlx() const { return static_cast<BYTE>(m_dwGouJianID >> 24); }
  BYTE GetGjlx() const { return get_Gjlx(); }

  /// Grip points of the component: none by default (answers 0, adds nothing).
  virtual int GetJiaDian(CArray<CFPoint>& points) {
    (void)points;
    return 0;
  }
  /// A grip point was dragged: accepted (1) by default.
  virtual int OnDragJiaDian(int index, CFPoint point, CString text) {
    (void)index;
    (void)point;
    (void)text;
    return 1;
  }
  /// A click on the component: not handled (−1) by default.
  virtual int OnLButtonDown(CFPoint point) {
    (void)point;
    return -1;
  }
  /// Writes the component into a 3D drawing: nothing by default.
  virtual int DrawDXF(CDXF_3D* dxf) {
    (void)dxf;
    return 0;
  }
};

/// A drawing layer as a component: a flag, the layer name (at most 29 bytes), the colour number and the
/// visibility, the line-type name (at most 29 bytes).
class WIDGETRY_API CGouJianLayer : public CGouJian {
 public:
  static constexpr int kNameSize = 30;

  int32_t m_nFlag;
  char m_szLayerName[kNameSize];
  int32_t m_nColor;
  int32_t m_nVisible;
  char m_szLineType[kNameSize];

  /// Layer "0", colour 0, visible 1, line type "CONTINUOUS", flag 0; the unused bytes of both names are 0.
  CGouJianLayer();
  /// Copy and assignment copy the base and every field (the whole name arrays).
  CGouJianLayer(const CGouJianLayer&) = default;
  CGouJianLayer& operator=(const CGouJianLayer&) = default;
  ~CGouJianLayer() override = default;

  /// Stores a layer or line-type name, cut on a GBK character boundary to fit; unused bytes become 0.
  void SetLayerName(const char* name);
  void SetLineType(const char* name);

  int DrawDXF(CDXF_3D* dxf) override {
    (void)dxf;
    return 0;
  }
};

namespace widgetry {

/// Copies `text` into a fixed array of `size` bytes: at most size − 1 bytes, cut on a GBK character
/// boundary, the rest of the array zeroed. A null text gives an empty name.
WIDGETRY_API void CopyFixedText(char* target, int size, const char* text);

}  // namespace widgetry
