#pragma once
// Dialog data exchange: DoDataExchange names, for each member, the control it is shown in (DDX_xxx) and the
// checks its value must pass (DDV_xxx); UpdateData(FALSE) loads the members into the controls,
// UpdateData(TRUE) reads them back and checks them. A value that cannot be read, or a check that fails, shows
// the framework's message (string resources AFX_IDP_PARSE_xxx, "请输入一个整数。"...; a program may register
// its own texts under the same ids), gives the failing control the focus (its text selected) and makes
// UpdateData answer FALSE; the dialog's OnOK then keeps it open.
//
// Numbers are shown and read in the C locale: integers as written ("%d"), floats with 6 and doubles with 15
// significant digits ("%.*g", so 100.0 shows as "100" and 0.1 as "0.1"). A number is read when the whole text
// (blanks around it allowed) is one: "12abc", "", an integer too large for its type, or a floating-point
// text that is not finite are refused.

#include "platform/core/cstring.h"
#include "platform/ui/ctrl_types.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/wnd.h"

// String resources of the exchange messages (MFC's ids).
constexpr UINT AFX_IDP_PARSE_INT = 0xF110;
constexpr UINT AFX_IDP_PARSE_REAL = 0xF111;
constexpr UINT AFX_IDP_PARSE_INT_RANGE = 0xF112;
constexpr UINT AFX_IDP_PARSE_REAL_RANGE = 0xF113;
constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 0xF114;
constexpr UINT AFX_IDP_PARSE_RADIO_BUTTON = 0xF115;
constexpr UINT AFX_IDP_PARSE_BYTE = 0xF116;
constexpr UINT AFX_IDP_PARSE_UINT = 0xF117;

/// One UpdateData run: its direction and the control the last exchange used.
class PLATFORM_UI_API CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

  BOOL m_bSaveAndValidate;  ///< TRUE: controls to members with checks; FALSE: members to controls
  CWnd* m_pDlgWnd;
  int m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;

  /// The control nIDC (noted as the one a failure points at). \return its handle, or null when missing.
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  /// Ends the exchange as failed: the last control gets the focus; UpdateData answers FALSE. Must be called
  /// from within DoDataExchange (it leaves by an exception that UpdateData catches).
  [[noreturn]] void Fail();
};

/// What Fail throws (UpdateData catches it).
class PLATFORM_UI_API CUserException {};

// --- Exchanges (a missing control is skipped) ---------------------------------------------------------------------
PLATFORM_UI_API void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
PLATFORM_UI_API void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
PLATFORM_UI_API void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
PLATFORM_UI_API void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
PLATFORM_UI_API void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
PLATFORM_UI_API void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
PLATFORM_UI_API void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
PLATFORM_UI_API void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
/// A check box: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
PLATFORM_UI_API void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
/// A radio group starting at nIDC (a WS_GROUP button): the index of the checked button in the group, -1
/// when none is checked.
PLATFORM_UI_API void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
/// Combo box: selected index (-1 none), selected text (loading selects the first item starting with the
/// text, or puts it in the edit field of a drop-down), or exact text.
PLATFORM_UI_API void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
PLATFORM_UI_API void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
PLATFORM_UI_API void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
/// List box: selected index, selected text.
PLATFORM_UI_API void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
PLATFORM_UI_API void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
PLATFORM_UI_API void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);
/// Slider position.
PLATFORM_UI_API void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
/// Makes rControl the CWnd of control nIDC (SubclassDlgItem) the first time.
PLATFORM_UI_API void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// --- Checks (only when saving; they apply to the value the last exchange read) -----------------------------------
PLATFORM_UI_API void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
PLATFORM_UI_API void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
PLATFORM_UI_API void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
PLATFORM_UI_API void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
PLATFORM_UI_API void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
PLATFORM_UI_API void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal);
PLATFORM_UI_API void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal);
/// The text has at most nChars bytes.
PLATFORM_UI_API void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars);

/// MFC's format helpers for messages: lpszFormat with %1 (and %2) replaced by the texts.
PLATFORM_UI_API void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
PLATFORM_UI_API void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
