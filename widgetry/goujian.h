#pragma once
// CGouJian: the toolkit's 2D component base (identity, number, status byte and the virtual hooks a drawing
// window calls), and CGouJianLayer, a component that stands for a drawing layer.

#include <cstdint>

#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "widgetry/fpoint.h"
#include "widgetry/widgetry_export.h"

class CDXF_3D;

class WIDGETRY_API CGouJian {
 public:
  DWORD m_dwGouJianID = 0;  ///< component id: type in bits 24-31, per-type sequence in bits 0-23
  DWORD m_dwGouJianNO = 0;  ///< component number within its type
  BYTE m_byteStatus = 0;    ///< 0 normal, 1 selected, 2 hidden

  CGouJian() = default;
  CGouJian(const CGouJian&) = default;
  CGouJian& operator=(const CGouJian&) = default;
  virtual ~CGouJian() = default;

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
