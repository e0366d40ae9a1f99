/*
 * Moves values between a window's controls and program variables, in the direction given by
 * m_bSaveAndValidate, and checks them when saving. UpdateData builds the CDataExchange and calls
 * DoDataExchange, where an override calls the DDX functions, each followed by the DDV checks for
 * the same control. A DDX call prepares its control, which records it as the last one. A failed
 * parse or check shows a message, moves to that last control and throws CUserException, which
 * UpdateData turns into FALSE. The exchange stops at the first failure, so variables stored before
 * it keep their new values.
 */
#include "platform/ui/data_exchange.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/encoding.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/range_ctrls.h"
#include "platform/ui/resources.h"
#include "platform/ui/wx_bridge.h"

namespace {

/// The framework's texts of the exchange messages, unless the program registered its own.
CString MessageText(UINT nID) {
  // A registered string wins, and an ID known to neither source gives an empty text.
  if (platform::ui::HasResourceString(nID)) return platform::ui::LoadResourceString(nID);
  switch (nID) {
    case AFX_IDP_PARSE_INT: return "请输入一个整数。";
    case AFX_IDP_PARSE_REAL: return "请输入一个数字。";
    case AFX_IDP_PARSE_INT_RANGE: return "请输入一个介于 %1 和 %2 之间的整数。";
    case AFX_IDP_PARSE_REAL_RANGE: return "请输入一个介于 %1 和 %2 之间的数字。";
    case AFX_IDP_PARSE_STRING_SIZE: return "请输入不超过 %1 个字符。";
    case AFX_IDP_PARSE_RADIO_BUTTON: return "请选择一个按钮。";
    case AFX_IDP_PARSE_BYTE: return "请输入一个介于 0 和 255 之间的整数。";
    case AFX_IDP_PARSE_UINT: return "请输入一个正整数。";
    default: return CString();
  }
}

// A null `one` erases %1, but a null `two` leaves %2 standing, for messages that take a single
// argument.
CString Replace12(CString text, const char* one, const char* two) {
  text.Replace("%1", one ? one : "");
  if (two != nullptr) text.Replace("%2", two);
  return text;
}

// Never returns, because Fail throws; callers rely on this to skip the assignment that follows a
// failed parse. The message box comes first, so the focus set by Fail is not taken away by it.
[[noreturn]] void FailWith(CDataExchange* pDX, const CString& message) {
  AfxMessageBox(message, MB_ICONEXCLAMATION);
  pDX->Fail();
}

CString ControlText(HWND hWnd) {
  CString text;
  if (CWnd* w = CWnd::FromHandle(hWnd)) w->GetWindowText(text);
  return text;
}

void SetControlText(HWND hWnd, const char* text) {
  if (CWnd* w = CWnd::FromHandle(hWnd)) {
    CString now;
    w->GetWindowText(now);
    if (now != CString(text)) w->SetWindowText(text);  // unchanged text is not set again, as MFC does
  }
}

// Gives 0 when the handle has no CWnd.
LRESULT Send(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  CWnd* w = CWnd::FromHandle(hWnd);
  return w ? w->SendMessage(message, wParam, lParam) : 0;
}

const char* Trimmed(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}
bool OnlyBlanks(const char* p) { return *Trimmed(p) == '\0'; }

/// A whole-text signed integer within [low, high].
bool ParseSigned(const CString& text, long long low, long long high, long long& out) {
  const char* p = Trimmed(text);
  if (*p == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(p, &end, 10);
  // Each test rejects a different input: no digits ("abc"), a number too big for long long,
  // trailing text ("12a") and a value outside the limits; " 12 " passes as 12. The ERANGE test
  // matters where the limits are those of long long itself, because strtoll then returns the
  // limit, which would pass the range test.
  if (end == p || errno == ERANGE || !OnlyBlanks(end) || v < low || v > high) return false;
  out = v;
  return true;
}

bool ParseUnsigned(const CString& text, unsigned long long high, unsigned long long& out) {
  const char* p = Trimmed(text);
  // strtoull accepts a minus sign and wraps the result, so "-18446744073709551615" would come out
  // as 1; the sign is therefore refused beforehand.
  if (*p == '\0' || *p == '-') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(p, &end, 10);
  if (end == p || errno == ERANGE || !OnlyBlanks(end) || v > high) return false;
  out = v;
  return true;
}

bool ParseReal(const CString& text, double& out) {
  const char* p = Trimmed(text);
  if (*p == '\0') return false;
  // strtod takes its decimal separator from the numeric locale, so the guard must be alive before
  // the call.
  platform::CNumericLocaleGuard cLocale;
  char* end = nullptr;
  const double v = std::strtod(p, &end);
  // Overflow needs no errno test: strtod returns an infinity, which isfinite rejects along with
  // typed "inf" and "nan". A number too small to represent is accepted as zero or a tiny value.
  if (end == p || !OnlyBlanks(end) || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Prints `digits` significant digits without trailing zeros. With FLT_DIG (6), 0.1f shows as "0.1"
// rather than "0.100000001", and 1234567 shows as "1.23457e+06".
CString FormatReal(double value, int digits) {
  platform::CNumericLocaleGuard cLocale;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
  return CString(buffer);
}

// Shared by the signed DDX_Text overloads. The limits must lie within the range of T, so that the
// cast after parsing keeps the value. A missing control is skipped and leaves the variable as it
// was.
template <class T>
void ExchangeSigned(CDataExchange* pDX, int nIDC, T& value, long long low, long long high, UINT failure) {
  const HWND hWnd = pDX->PrepareEditCtrl(nIDC);
  if (hWnd == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    long long v = 0;
    if (!ParseSigned(ControlText(hWnd), low, high, v)) FailWith(pDX, MessageText(failure));
    value = static_cast<T>(v);
  } else {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    SetControlText(hWnd, buffer);
  }
}

// The unsigned counterpart: the lower limit is 0, enforced by ParseUnsigned refusing a minus sign.
template <class T>
void ExchangeUnsigned(CDataExchange* pDX, int nIDC, T& value, unsigned long long high, UINT failure) {
  const HWND hWnd = pDX->PrepareEditCtrl(nIDC);
  if (hWnd == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    unsigned long long v = 0;
    if (!ParseUnsigned(ControlText(hWnd), high, v)) FailWith(pDX, MessageText(failure));
    value = static_cast<T>(v);
  } else {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(value));
    SetControlText(hWnd, buffer);
  }
}

// Widening to long long lets one format serve every integer type used here; a UINT limit of
// 4294967295 prints as such and not as -1.
template <class T>
void FailRange(CDataExchange* pDX, T minVal, T maxVal, UINT nID) {
  char low[64], high[64];
  std::snprintf(low, sizeof low, "%lld", static_cast<long long>(minVal));
  std::snprintf(high, sizeof high, "%lld", static_cast<long long>(maxVal));
  FailWith(pDX, Replace12(MessageText(nID), low, high));
}

}  // namespace

// --- CDataExchange ------------------------------------------------------------------------------------------------

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

// Records the control for Fail and DDV_MaxChars, and clears the edit flag, which PrepareEditCtrl
// sets again afterwards. If the control does not exist, the record stays unchanged and the caller
// gets null.
HWND CDataExchange::PrepareCtrl(int nIDC) {
  CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
  if (control == nullptr) return nullptr;
  m_idLastControl = nIDC;
  m_bEditLastControl = FALSE;
  return control->m_hWnd;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  const HWND hWnd = PrepareCtrl(nIDC);
  if (hWnd != nullptr) m_bEditLastControl = TRUE;
  return hWnd;
}

// Moves the user to the control last prepared, so a check must follow the DDX call of its own
// control. An edit also gets its whole text selected (EM_SETSEL with 0 and -1), ready to be typed
// over. The exception then ends the exchange.
void CDataExchange::Fail() {
  if (m_pDlgWnd != nullptr && m_idLastControl != 0) {
    if (CWnd* control = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
      if (control->IsWindowVisible()) control->SetFocus();
      if (m_bEditLastControl) control->SendMessage(EM_SETSEL, 0, -1);
    }
  }
  throw CUserException();
}

// --- UpdateData ------------------------------------------------------------------------------------------------------

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  if (m_hWnd == nullptr) return FALSE;
  CDataExchange dx(this, bSaveAndValidate);
  // Notifications the exchange raises (EN_CHANGE of a loaded edit...) are not dispatched.
  HWND& lockout = platform::ui::detail::LockoutNotifyWindow();
  // Saved and put back rather than cleared, so that an UpdateData running inside another one
  // leaves the outer lockout in force.
  const HWND previous = lockout;
  lockout = m_hWnd;
  BOOL ok = TRUE;
  try {
    DoDataExchange(&dx);
  } catch (const CUserException&) {
    ok = FALSE;
  }
  lockout = previous;
  return ok;
}

// The default exchanges nothing, so UpdateData succeeds on a window that does not override it.
void CWnd::DoDataExchange(CDataExchange*) {}

// --- Exchanges ---------------------------------------------------------------------------------------------------------

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  const HWND hWnd = pDX->PrepareEditCtrl(nIDC);
  if (hWnd == nullptr) return;
  if (pDX->m_bSaveAndValidate)
    value = ControlText(hWnd);
  else
    SetControlText(hWnd, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  ExchangeSigned(pDX, nIDC, value, INT_MIN, INT_MAX, AFX_IDP_PARSE_INT);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  ExchangeUnsigned(pDX, nIDC, value, UINT_MAX, AFX_IDP_PARSE_UINT);
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  ExchangeSigned(pDX, nIDC, value, LONG_MIN, LONG_MAX, AFX_IDP_PARSE_INT);
}

void DDX_Text(CDataExchange* pDX, int nIDC, short& value) {
  ExchangeSigned(pDX, nIDC, value, SHRT_MIN, SHRT_MAX, AFX_IDP_PARSE_INT);
}

// Goes through the unsigned parser with 255 as its limit, so "256" and "-1" both fail with the
// byte message.
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) {
  ExchangeUnsigned(pDX, nIDC, value, 255, AFX_IDP_PARSE_BYTE);
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
  const HWND hWnd = pDX->PrepareEditCtrl(nIDC);
  if (hWnd == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    double v = 0;
    // A value such as 1e39 is a finite double but does not fit a float, so it is refused before
    // the cast.
    if (!ParseReal(ControlText(hWnd), v) || std::fabs(v) > FLT_MAX) FailWith(pDX, MessageText(AFX_IDP_PARSE_REAL));
    value = static_cast<float>(v);
  } else {
    SetControlText(hWnd, FormatReal(value, FLT_DIG));
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  const HWND hWnd = pDX->PrepareEditCtrl(nIDC);
  if (hWnd == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    double v = 0;
    if (!ParseReal(ControlText(hWnd), v)) FailWith(pDX, MessageText(AFX_IDP_PARSE_REAL));
    value = v;
  } else {
    SetControlText(hWnd, FormatReal(value, DBL_DIG));
  }
}

// The value is the button's check state, not a plain boolean: 0 unchecked, 1 checked, 2
// indeterminate.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  const HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (hWnd == nullptr) return;
  if (pDX->m_bSaveAndValidate)
    value = static_cast<int>(Send(hWnd, BM_GETCHECK));
  else
    Send(hWnd, BM_SETCHECK, static_cast<WPARAM>(value));
}

// Maps a radio group to the zero-based index of its checked button, with -1 for none. nIDC must
// name the first button of the group.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  const HWND first = pDX->PrepareCtrl(nIDC);
  CWnd* start = CWnd::FromHandle(first);
  if (start == nullptr || start->GetPeer() == nullptr || start->GetPeer()->GetParent() == nullptr) return;
  if (pDX->m_bSaveAndValidate) value = -1;
  // The group: from nIDC to the control before the next one with WS_GROUP, in creation order.
  const wxWindowList& siblings = start->GetPeer()->GetParent()->GetChildren();
  bool inGroup = false;
  int index = 0;
  for (wxWindow* w : siblings) {
    CWnd* c = platform::ui::CWndFromPeer(w);
    if (c == nullptr) continue;
    // Controls before the first button are passed over. That button does not reach the WS_GROUP
    // test, so its own group style cannot end the loop at once.
    if (!inGroup) {
      if (c != start) continue;
      inGroup = true;
    } else if (c->GetStyle() & WS_GROUP) {
      break;
    }
    // Other controls inside the group do not use up an index: for radio, static text, radio, the
    // second radio has index 1.
    if (!(c->SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON)) continue;
    if (pDX->m_bSaveAndValidate) {
      if (c->SendMessage(BM_GETCHECK) != 0) value = index;
    } else {
      // Every button in the group is set, so loading -1 unchecks them all.
      c->SendMessage(BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED);
    }
    ++index;
  }
}

// An index of -1 means no selection in both directions.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  const HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (hWnd == nullptr) return;
  if (pDX->m_bSaveAndValidate)
    index = static_cast<int>(Send(hWnd, CB_GETCURSEL));
  else
    Send(hWnd, CB_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(index)));
}

namespace {
CString ComboSelection(HWND hWnd) {
  CWnd* w = CWnd::FromHandle(hWnd);
  if (w == nullptr) return CString();
  // CBS_DROPDOWNLIST shares its bits with CBS_SIMPLE and CBS_DROPDOWN (3 against 1 and 2), so the
  // masked value must be compared in full; a nonzero test would match those styles too. Only this
  // style reads the text from the selected item; the others may hold typed text and use the
  // control's own.
  if ((w->GetStyle() & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST) {
    const int index = static_cast<int>(w->SendMessage(CB_GETCURSEL));
    if (index < 0) return CString();
    const int n = static_cast<int>(w->SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
    CString text;
    char* buffer = text.GetBufferSetLength(n);
    w->SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    text.ReleaseBuffer(n);
    return text;
  }
  return ControlText(hWnd);
}

// Asks for the length first, to size the buffer that LB_GETTEXT fills. No selection gives an empty
// string.
CString ListSelection(HWND hWnd) {
  const int index = static_cast<int>(Send(hWnd, LB_GETCURSEL));
  if (index < 0) return CString();
  const int n = static_cast<int>(Send(hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(index)));
  CString text;
  char* buffer = text.GetBufferSetLength(n);
  Send(hWnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
  text.ReleaseBuffer(n);
  return text;
}
}  // namespace

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  const HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (hWnd == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    // Saving replaces the variable with an empty string when a drop-down list has no selection.
    value = ComboSelection(hWnd);
  } else if (Send(hWnd, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<const char*>(value))) ==
             CB_ERR) {
    SetControlText(hWnd, value);  // a drop-down list ignores a text it does not hold
  }
}

// Unlike DDX_CBString, whose CB_SELECTSTRING accepts an item that merely begins with the text,
// loading here needs a match of the whole item: "Re" does not select "Red". Without a match the
// text goes to the control itself.
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  const HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (hWnd == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    value = ComboSelection(hWnd);
    return;
  }
  const LRESULT index =
      Send(hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<const char*>(value)));
  if (index != CB_ERR)
    Send(hWnd, CB_SETCURSEL, static_cast<WPARAM>(index));
  else
    SetControlText(hWnd, value);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  const HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (hWnd == nullptr) return;
  if (pDX->m_bSaveAndValidate)
    index = static_cast<int>(Send(hWnd, LB_GETCURSEL));
  else
    Send(hWnd, LB_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(index)));
}

// Loading an empty value clears the selection instead of searching, because LB_SELECTSTRING
// matches by prefix and an empty text is a prefix of every item.
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  const HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (hWnd == nullptr) return;
  if (pDX->m_bSaveAndValidate)
    value = ListSelection(hWnd);
  else if (value.IsEmpty())
    Send(hWnd, LB_SETCURSEL, static_cast<WPARAM>(-1));
  else
    Send(hWnd, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<const char*>(value)));
}

void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  const HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (hWnd == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    value = ListSelection(hWnd);
    return;
  }
  const LRESULT index =
      Send(hWnd, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<const char*>(value)));
  // Without an exact match the selection is cleared, so the list does not keep showing an earlier
  // choice.
  Send(hWnd, LB_SETCURSEL, static_cast<WPARAM>(index == LB_ERR ? -1 : index));
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value) {
  const HWND hWnd = pDX->PrepareCtrl(nIDC);
  // nIDC must name a CSliderCtrl, as the downcast relies on it.
  auto* slider = static_cast<CSliderCtrl*>(CWnd::FromHandle(hWnd));
  if (slider == nullptr) return;
  if (pDX->m_bSaveAndValidate)
    value = slider->GetPos();
  else
    slider->SetPos(value);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // DoDataExchange runs at every UpdateData, but a control may be attached only once; later calls
  // stop here. The direction of the exchange plays no part.
  if (rControl.m_hWnd != nullptr) return;
  const HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (hWnd != nullptr) rControl.SubclassWindow(hWnd);
}

// --- Checks ----------------------------------------------------------------------------------------------------------

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) FailRange(pDX, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE);
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) FailRange(pDX, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE);
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) FailRange(pDX, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE);
}

void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) FailRange(pDX, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE);
}

void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) FailRange(pDX, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE);
}

// The limits appear in the message with the same FLT_DIG digits that DDX_Text uses to show a
// float.
void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
    FailWith(pDX, Replace12(MessageText(AFX_IDP_PARSE_REAL_RANGE), FormatReal(minVal, FLT_DIG), FormatReal(maxVal, FLT_DIG)));
}

void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
    FailWith(pDX, Replace12(MessageText(AFX_IDP_PARSE_REAL_RANGE), FormatReal(minVal, DBL_DIG), FormatReal(maxVal, DBL_DIG)));
}

// Works in both directions, unlike the other checks: loading limits what can be typed, saving
// tests the length. Loading acts on the control last prepared, so the call must follow that
// control's DDX call. The edit flag picks the message, since a combo box takes CB_LIMITTEXT
// instead of EM_LIMITTEXT.
void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars) {
  if (!pDX->m_bSaveAndValidate) {
    // Loading sets the edit's limit.
    if (pDX->m_idLastControl != 0 && pDX->m_pDlgWnd != nullptr)
      if (CWnd* control = pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl))
        control->SendMessage(pDX->m_bEditLastControl ? EM_LIMITTEXT : CB_LIMITTEXT, static_cast<WPARAM>(nChars));
    return;
  }
  if (value.GetLength() > nChars) {
    char count[32];
    std::snprintf(count, sizeof count, "%d", nChars);
    FailWith(pDX, Replace12(MessageText(AFX_IDP_PARSE_STRING_SIZE), count, nullptr));
  }
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
  rString = Replace12(MessageText(nIDS).IsEmpty() ? platform::ui::LoadResourceString(nIDS) : MessageText(nIDS), lpsz1, nullptr);
}

// A null lpsz2 is passed as an empty string, because Replace12 would otherwise leave %2 in the
// text.
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2) {
  rString = Replace12(MessageText(nIDS).IsEmpty() ? platform::ui::LoadResourceString(nIDS) : MessageText(nIDS), lpsz1,
                      lpsz2 ? lpsz2 : "");
}
