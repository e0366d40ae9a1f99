#pragma once
// Win32 base types, colour and word macros, message-box flags and answers, and the MFC value types
// CPoint, CSize and CRect. Sizes are those of 32-bit Windows on every host: LONG and DWORD are 32 bits.
// No macro named min or max is defined here.

#include <cstdint>

typedef uint32_t DWORD;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef unsigned int UINT;
typedef int BOOL;
typedef int32_t LONG;  // the 32-bit Windows long
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef DWORD COLORREF;  // 0x00bbggrr

typedef char TCHAR;
typedef const char* LPCTSTR;
typedef char* LPTSTR;
typedef const char* LPCSTR;
typedef char* LPSTR;

// Guarded so that a toolkit header defining the same values (glib does) can come before or after.
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/// Opaque place in a list or map (CList, CPtrList, CMap); null means "none" or "past the end".
struct CPlatformPositionTag;
typedef CPlatformPositionTag* POSITION;

/// Longest path the system's fixed buffers hold, terminating zero included.
constexpr int MAX_PATH = 260;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF rgb) { return static_cast<BYTE>(rgb & 0xFF); }
constexpr BYTE GetGValue(COLORREF rgb) { return static_cast<BYTE>((rgb >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF rgb) { return static_cast<BYTE>((rgb >> 16) & 0xFF); }

constexpr WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(WORD v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(WORD v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
constexpr LONG MAKELONG(WORD low, WORD high) {
  return static_cast<LONG>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

// Message-box types: buttons (MB_TYPEMASK), icon (MB_ICONMASK), default button (MB_DEFMASK).
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFMASK = 0x0F00;

// Message-box answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
typedef POINT* LPPOINT;

/// An extent in logical units (MFC's CSize).
class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int x, int y) : SIZE{x, y} {}
  CSize(const SIZE& s) : SIZE(s) {}
  explicit CSize(const POINT& p) : SIZE{p.x, p.y} {}

  bool operator==(const SIZE& s) const { return cx == s.cx && cy == s.cy; }
  bool operator!=(const SIZE& s) const { return !(*this == s); }
  void operator+=(const SIZE& s) { cx += s.cx, cy += s.cy; }
  void operator-=(const SIZE& s) { cx -= s.cx, cy -= s.cy; }
  CSize operator+(const SIZE& s) const { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(const SIZE& s) const { return CSize(cx - s.cx, cy - s.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
};

/// A point in logical or device units (MFC's CPoint).
class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x0, int y0) : POINT{x0, y0} {}
  CPoint(const POINT& p) : POINT(p) {}
  explicit CPoint(const SIZE& s) : POINT{s.cx, s.cy} {}

  void Offset(int dx, int dy) { x += dx, y += dy; }
  void Offset(const POINT& p) { Offset(p.x, p.y); }
  void Offset(const SIZE& s) { Offset(s.cx, s.cy); }
  bool operator==(const POINT& p) const { return x == p.x && y == p.y; }
  bool operator!=(const POINT& p) const { return !(*this == p); }
  void operator+=(const SIZE& s) { Offset(s); }
  void operator-=(const SIZE& s) { Offset(-s.cx, -s.cy); }
  void operator+=(const POINT& p) { Offset(p); }
  void operator-=(const POINT& p) { Offset(-p.x, -p.y); }
  CPoint operator+(const SIZE& s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(const SIZE& s) const { return CPoint(x - s.cx, y - s.cy); }
  CPoint operator+(const POINT& p) const { return CPoint(x + p.x, y + p.y); }
  /// The difference of two points is an extent.
  CSize operator-(const POINT& p) const { return CSize(x - p.x, y - p.y); }
  CPoint operator-() const { return CPoint(-x, -y); }
};

/// A rectangle (MFC's CRect). right and bottom are exclusive: PtInRect holds for left <= x < right
/// and top <= y < bottom. A rectangle is empty when its width or height is not positive.
class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}
  CRect(const POINT& topLeft, const SIZE& size)
      : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
  CRect(const POINT& topLeft, const POINT& bottomRight)
      : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  /// Width and height are worked out in 64 bits and held to the int range, so a rectangle spanning more
  /// than the range (far-out figures before clipping) gives the largest width instead of wrapping round.
  int Width() const { return Span(left, right); }
  int Height() const { return Span(top, bottom); }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  /// Middle point, rounded toward zero as integer halves.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

  BOOL IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  BOOL PtInRect(const POINT& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  BOOL EqualRect(LPCRECT r) const {
    return left == r->left && top == r->top && right == r->right && bottom == r->bottom;
  }

  void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(LPCRECT r) { *static_cast<RECT*>(this) = *r; }

  /// Grows every side outward by the given amounts (negative amounts shrink).
  void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
  void InflateRect(int dx, int dy) { InflateRect(dx, dy, dx, dy); }
  void InflateRect(const SIZE& s) { InflateRect(s.cx, s.cy); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(const SIZE& s) { InflateRect(-s.cx, -s.cy); }

  void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
  void OffsetRect(const POINT& p) { OffsetRect(p.x, p.y); }
  void OffsetRect(const SIZE& s) { OffsetRect(s.cx, s.cy); }

  /// Swaps left/right and top/bottom where needed so that width and height are not negative.
  void NormalizeRect() {
    if (left > right) {
      LONG t = left;
      left = right, right = t;
    }
    if (top > bottom) {
      LONG t = top;
      top = bottom, bottom = t;
    }
  }

  /// Sets this rectangle to the overlap of r1 and r2. \return FALSE (and an all-zero rectangle) when they
  /// do not overlap.
  BOOL IntersectRect(LPCRECT r1, LPCRECT r2) {
    CRect o(r1->left > r2->left ? r1->left : r2->left, r1->top > r2->top ? r1->top : r2->top,
            r1->right < r2->right ? r1->right : r2->right, r1->bottom < r2->bottom ? r1->bottom : r2->bottom);
    if (o.IsRectEmpty()) {
      SetRectEmpty();
      return FALSE;
    }
    *this = o;
    return TRUE;
  }
  /// Sets this rectangle to the smallest one holding r1 and r2; an empty input is ignored.
  /// \return FALSE (and an all-zero rectangle) when both are empty.
  BOOL UnionRect(LPCRECT r1, LPCRECT r2) {
    const CRect a(*r1), b(*r2);
    if (a.IsRectEmpty() && b.IsRectEmpty()) {
      SetRectEmpty();
      return FALSE;
    }
    if (a.IsRectEmpty()) return *this = b, TRUE;
    if (b.IsRectEmpty()) return *this = a, TRUE;
    SetRect(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top, a.right > b.right ? a.right : b.right,
            a.bottom > b.bottom ? a.bottom : b.bottom);
    return TRUE;
  }

  bool operator==(const RECT& r) const { return EqualRect(&r) != FALSE; }
  bool operator!=(const RECT& r) const { return !(*this == r); }
  void operator+=(const POINT& p) { OffsetRect(p); }
  void operator-=(const POINT& p) { OffsetRect(-p.x, -p.y); }
  void operator+=(const SIZE& s) { OffsetRect(s); }
  void operator-=(const SIZE& s) { OffsetRect(-s.cx, -s.cy); }
  void operator&=(const RECT& r) { IntersectRect(this, &r); }
  void operator|=(const RECT& r) { UnionRect(this, &r); }
  CRect operator+(const POINT& p) const { CRect c(*this); c.OffsetRect(p); return c; }
  CRect operator-(const POINT& p) const { CRect c(*this); c.OffsetRect(-p.x, -p.y); return c; }
  CRect operator+(const SIZE& s) const { CRect c(*this); c.OffsetRect(s); return c; }
  CRect operator-(const SIZE& s) const { CRect c(*this); c.OffsetRect(-s.cx, -s.cy); return c; }
  CRect operator&(const RECT& r) const { CRect c; c.IntersectRect(this, &r); return c; }
  CRect operator|(const RECT& r) const { CRect c; c.UnionRect(this, &r); return c; }

 private:
  static int Span(LONG from, LONG to) {
    const int64_t d = static_cast<int64_t>(to) - from;
    if (d > INT32_MAX) return INT32_MAX;
    if (d < INT32_MIN) return INT32_MIN;
    return static_cast<int>(d);
  }
};
