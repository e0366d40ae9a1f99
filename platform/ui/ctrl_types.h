/*
 * Supplies the numbers and plain structs through which programs, dialogs and controls talk; it
 * holds no state, and its only function is a constant shift. Style bits shape a control when it is
 * created, messages then drive it, and the control reports back to its parent. Simple controls
 * report with a small code inside WM_COMMAND; the richer ones send WM_NOTIFY with a pointer to a
 * record. Each notification record begins with an NMHDR, directly or through a nested record, so a
 * handler reads the code there first and only then casts to the full type. Item records carry a
 * mask that tells which other fields count.
 */
#pragma once
// Win32 numbers and records of dialogs and controls: dialog and control styles, control messages and
// notification codes, and the records that list, tree, tab and up-down controls exchange with their
// parents (NMLISTVIEW, NMLVCUSTOMDRAW, NMTREEVIEW, NMUPDOWN...). Values are those of Win32 and its common
// controls, so code written against them keeps its meaning. No toolkit header here.

#include "platform/core/win_types.h"
#include "platform/ui/ui_types.h"

// An unsigned integer as wide as a pointer, so item data can hold either a number or an address.
// Passing such a value through a DWORD or UINT would cut off the upper half of an address in a
// 64-bit build.
typedef uintptr_t DWORD_PTR;
typedef intptr_t INT_PTR;
typedef int* LPINT;
typedef BOOL* LPBOOL;

// --- Dialog styles and codes -----------------------------------------------------------------------------------
constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_LOCALEDIT = 0x20;
// In a Win32 dialog template this bit also changes the layout of the data: the font's size and
// name follow the title only when it is set. Setting or clearing it without changing the template
// makes a reader misplace everything after the title.
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_NOIDLEMSG = 0x100;
constexpr DWORD DS_SETFOREGROUND = 0x200;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
// Two bits, 0x40 | 0x08 = 0x48. Test it with (style & DS_SHELLFONT) == DS_SHELLFONT, since a plain
// nonzero test also accepts a dialog that has DS_SETFONT alone.
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;
// These two belong in the extended style, a separate word from the DS_ bits above. The numbers
// overlap: 0x00000004 in the ordinary style is DS_3DLOOK, so putting one in the wrong word
// silently asks for something else.
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;

// Messages from WM_USER upward are private to a window class. These two have their meaning only
// when sent to a dialog; a control of another class may use the same numbers for its own purpose.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
// Stands in the high word of the answer to DM_GETDEFID when the dialog has a default button, with
// the button's id in the low word. For id 1 the answer is 0x534B0001; an answer of 0 means there
// is none.
constexpr WORD DC_HASDEFID = 0x534B;

// WM_GETDLGCODE answers.
constexpr UINT DLGC_WANTARROWS = 0x0001;
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
// The same bit as DLGC_WANTALLKEYS, so an answer with 0x0004 cannot tell the two apart.
constexpr UINT DLGC_WANTMESSAGE = 0x0004;
constexpr UINT DLGC_HASSETSEL = 0x0008;
constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr UINT DLGC_RADIOBUTTON = 0x0040;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr UINT DLGC_STATIC = 0x0100;
constexpr UINT DLGC_BUTTON = 0x2000;

// The dialog ids of the usual buttons (IDOK... are in win_types.h).
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
// Shared by labels that the program never addresses, so it cannot pick out one control. As a
// 16-bit id it reads 0xFFFF, the default nID of CStatic::Create.
constexpr int IDC_STATIC = -1;

// WM_CTLCOLOR kinds (OnCtlColor's nCtlColor).
constexpr UINT CTLCOLOR_MSGBOX = 0;
// In Win32 these kinds run in the same order as the WM_CTLCOLORxxx messages, so a kind is the
// message number minus WM_CTLCOLORMSGBOX. Renumbering one would break that subtraction.
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// Scroll codes (WM_HSCROLL / WM_VSCROLL) and the trackbar's names for them.
constexpr UINT SB_LINEUP = 0;
// The horizontal and vertical names share their values, so a switch may use one name of each pair;
// naming both SB_LINEUP and SB_LINELEFT as cases does not compile.
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
// In Win32, SB_THUMBTRACK repeats while the thumb is dragged and SB_THUMBPOSITION comes when it is
// let go. The position travels with these two codes only, in 16 bits, so larger positions have to
// be asked of the control.
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;
// The trackbar's codes equal the SB_ codes one for one, so a handler that serves both kinds of
// control must tell them apart by the sending window, never by the code.
constexpr UINT TB_LINEUP = 0;
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_PAGEUP = 2;
constexpr UINT TB_PAGEDOWN = 3;
constexpr UINT TB_THUMBPOSITION = 4;
constexpr UINT TB_THUMBTRACK = 5;
constexpr UINT TB_TOP = 6;
constexpr UINT TB_BOTTOM = 7;
constexpr UINT TB_ENDTRACK = 8;
// These choose which bar a scroll call means: the window's own horizontal or vertical bar, or a
// scroll bar control. They are not scroll codes, though SB_VERT and SB_LINEDOWN are both 1.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;

// --- Static controls ---------------------------------------------------------------------------------------------
constexpr DWORD SS_LEFT = 0x00;
constexpr DWORD SS_CENTER = 0x01;
constexpr DWORD SS_RIGHT = 0x02;
constexpr DWORD SS_ICON = 0x03;
constexpr DWORD SS_BLACKRECT = 0x04;
constexpr DWORD SS_GRAYRECT = 0x05;
constexpr DWORD SS_WHITERECT = 0x06;
constexpr DWORD SS_BLACKFRAME = 0x07;
constexpr DWORD SS_GRAYFRAME = 0x08;
constexpr DWORD SS_WHITEFRAME = 0x09;
constexpr DWORD SS_SIMPLE = 0x0B;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x0C;
constexpr DWORD SS_OWNERDRAW = 0x0D;
constexpr DWORD SS_BITMAP = 0x0E;
constexpr DWORD SS_ETCHEDHORZ = 0x10;
constexpr DWORD SS_ETCHEDVERT = 0x11;
constexpr DWORD SS_ETCHEDFRAME = 0x12;
// The low five bits hold one kind as a number, not separate flags, so mask before comparing.
// SS_ICON | SS_CENTERIMAGE is 0x203, and 0x203 & 0x1F gives 3, SS_ICON. A bare test for SS_RIGHT
// (0x02) would also match SS_ETCHEDFRAME (0x12).
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD SS_NOPREFIX = 0x80;
// In Win32 a static control sends STN_CLICKED and STN_DBLCLK only when it has this style.
constexpr DWORD SS_NOTIFY = 0x100;
constexpr DWORD SS_CENTERIMAGE = 0x200;
constexpr DWORD SS_SUNKEN = 0x1000;
constexpr UINT STN_CLICKED = 0;
constexpr UINT STN_DBLCLK = 1;

// --- Buttons -------------------------------------------------------------------------------------------------------
constexpr DWORD BS_PUSHBUTTON = 0x00;
constexpr DWORD BS_DEFPUSHBUTTON = 0x01;
constexpr DWORD BS_CHECKBOX = 0x02;
constexpr DWORD BS_AUTOCHECKBOX = 0x03;
constexpr DWORD BS_RADIOBUTTON = 0x04;
constexpr DWORD BS_3STATE = 0x05;
constexpr DWORD BS_AUTO3STATE = 0x06;
constexpr DWORD BS_GROUPBOX = 0x07;
constexpr DWORD BS_USERBUTTON = 0x08;
constexpr DWORD BS_AUTORADIOBUTTON = 0x09;
constexpr DWORD BS_OWNERDRAW = 0x0B;
// Extracts the button kind, which must be compared as a whole number. BS_AUTORADIOBUTTON is 0x09,
// so testing it for the bit of BS_DEFPUSHBUTTON (0x01) would succeed; 0x09 & 0x0F compared with
// 0x01 does not.
constexpr DWORD BS_TYPEMASK = 0x0F;
constexpr DWORD BS_LEFTTEXT = 0x20;
constexpr DWORD BS_ICON = 0x40;
constexpr DWORD BS_BITMAP = 0x80;
constexpr DWORD BS_LEFT = 0x100;
constexpr DWORD BS_RIGHT = 0x200;
// Both horizontal bits together, BS_LEFT | BS_RIGHT. Testing BS_LEFT alone therefore also matches
// a centred button; compare style & BS_CENTER instead. BS_VCENTER is built the same way from
// BS_TOP and BS_BOTTOM.
constexpr DWORD BS_CENTER = 0x300;
constexpr DWORD BS_TOP = 0x400;
constexpr DWORD BS_BOTTOM = 0x800;
constexpr DWORD BS_VCENTER = 0xC00;
constexpr DWORD BS_PUSHLIKE = 0x1000;
constexpr DWORD BS_MULTILINE = 0x2000;
// In Win32 a button needs this style to report BN_SETFOCUS and BN_KILLFOCUS; BN_CLICKED comes
// without it.
constexpr DWORD BS_NOTIFY = 0x4000;
constexpr DWORD BS_FLAT = 0x8000;
constexpr UINT BN_CLICKED = 0;
constexpr UINT BN_PAINT = 1;
constexpr UINT BN_DOUBLECLICKED = 5;
constexpr UINT BN_SETFOCUS = 6;
constexpr UINT BN_KILLFOCUS = 7;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT BST_INDETERMINATE = 2;
// From here on the values are flags added to the check state, which takes the low two bits. A
// state of 9 is BST_FOCUS | BST_CHECKED, and 9 & 3 gives back 1; comparing the whole state with
// BST_CHECKED would fail while the button has the focus.
constexpr UINT BST_PUSHED = 4;
constexpr UINT BST_FOCUS = 8;

// --- Edits -----------------------------------------------------------------------------------------------------------
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_OEMCONVERT = 0x0400;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
// In Win32 this filters typed characters only. Text that is pasted or set by the program can still
// contain other characters, so the value needs checking when it is read.
constexpr DWORD ES_NUMBER = 0x2000;
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT EN_UPDATE = 0x0400;
constexpr UINT EN_ERRSPACE = 0x0500;
constexpr UINT EN_MAXTEXT = 0x0501;
constexpr UINT EN_HSCROLL = 0x0601;
constexpr UINT EN_VSCROLL = 0x0602;
// In Win32 the answer packs start and end into 16 bits each: a selection from 3 to 7 gives
// 0x00070003. Offsets above 65535 do not fit there and need the form that takes two pointers.
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;
// Takes a character position, not a line number. The length of line n is found by sending
// EM_LINEINDEX for n first and passing its answer here.
constexpr UINT EM_LINELENGTH = 0x00C1;
constexpr UINT EM_REPLACESEL = 0x00C2;
// In Win32 the first WORD of the buffer must hold the buffer's size before the message is sent,
// and the copied line gets no terminating zero. The caller ends the text itself, using the
// returned count.
constexpr UINT EM_GETLINE = 0x00C4;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_LINESCROLL = 0x00B6;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
// The same number as EN_CHANGE. They do not clash, because this one is a message of its own while
// EN_CHANGE travels as a code inside WM_COMMAND.
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;

// --- Combo boxes and list boxes ---------------------------------------------------------------------------------
constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
// Equal to CBS_SIMPLE | CBS_DROPDOWN, as the low two bits hold a number from 1 to 3. Compare style
// & 3 with the wanted kind; testing for CBS_DROPDOWN alone also matches a pick-only box.
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
constexpr DWORD CBS_OEMCONVERT = 0x0080;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_HASSTRINGS = 0x0200;
constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;
constexpr DWORD CBS_DISABLENOSCROLL = 0x0800;
constexpr DWORD CBS_UPPERCASE = 0x2000;
constexpr DWORD CBS_LOWERCASE = 0x4000;
constexpr int CB_OKAY = 0;
constexpr int CB_ERR = -1;
constexpr int CB_ERRSPACE = -2;
// The cast wraps to 0xFFFFFFFF. It is a notification code, separate from the return values CB_ERR
// and CB_ERRSPACE, and it differs from the list box's LBN_ERRSPACE, which is built from -2.
constexpr UINT CBN_ERRSPACE = static_cast<UINT>(-1);
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DBLCLK = 2;
constexpr UINT CBN_SETFOCUS = 3;
constexpr UINT CBN_KILLFOCUS = 4;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT CBN_EDITUPDATE = 6;
constexpr UINT CBN_DROPDOWN = 7;
constexpr UINT CBN_CLOSEUP = 8;
constexpr UINT CBN_SELENDOK = 9;
constexpr UINT CBN_SELENDCANCEL = 10;
constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_SETEDITSEL = 0x0142;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
// The message carries no buffer size. Ask CB_GETLBTEXTLEN first and allow one more character for
// the terminating zero; LB_GETTEXT and LB_GETTEXTLEN work the same way.
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
// In Win32 a failed call answers CB_ERR, which looks the same as a stored value of -1. Check the
// index against the count when -1 can be valid data; LB_GETITEMDATA has the same ambiguity.
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;

constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_NOREDRAW = 0x0004;
constexpr DWORD LBS_MULTIPLESEL = 0x0008;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_USETABSTOPS = 0x0080;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr DWORD LBS_MULTICOLUMN = 0x0200;
constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
constexpr DWORD LBS_NOSEL = 0x4000;
// Includes LBS_SORT, so a string added to such a list goes to its sorted place. Use the index
// returned by the add, not the old item count, to attach item data.
constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;
constexpr int LB_OKAY = 0;
constexpr int LB_ERR = -1;
constexpr int LB_ERRSPACE = -2;
constexpr UINT LBN_ERRSPACE = static_cast<UINT>(-2);
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT LBN_SELCANCEL = 3;
constexpr UINT LBN_SETFOCUS = 4;
constexpr UINT LBN_KILLFOCUS = 5;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
// In Win32 this serves list boxes with several selected items, and LB_SETCURSEL those with one;
// each answers LB_ERR on the other kind.
constexpr UINT LB_SETSEL = 0x0185;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_GETSELITEMS = 0x0191;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;

// --- Scroll bars ---------------------------------------------------------------------------------------------------
constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;

// --- Common-control notifications ---------------------------------------------------------------------------------
constexpr UINT NM_FIRST = 0U;
// Notification codes count down from a base in unsigned arithmetic, which wraps by definition:
// NM_CLICK is 0 - 2 = 0xFFFFFFFE, shown as -2 in a signed view. Each family has its own base (100,
// 400, 520, 550, 721 below zero), which keeps the codes distinct within WM_NOTIFY.
constexpr UINT NM_OUTOFMEMORY = NM_FIRST - 1;
constexpr UINT NM_CLICK = NM_FIRST - 2;
constexpr UINT NM_DBLCLK = NM_FIRST - 3;
constexpr UINT NM_RETURN = NM_FIRST - 4;
constexpr UINT NM_RCLICK = NM_FIRST - 5;
constexpr UINT NM_RDBLCLK = NM_FIRST - 6;
constexpr UINT NM_SETFOCUS = NM_FIRST - 7;
constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;
constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12;

// Tooltips of a toolbar: before a button's tooltip shows, the bar's parent gets TTN_NEEDTEXT (a TOOLTIPTEXT,
// hdr.idFrom the button's command id) and may give the text in szText or lpszText; the bar keeps the
// command's own tip (its string resource) when the answer leaves both empty.
constexpr UINT TTN_FIRST = 0U - 520U;
constexpr UINT TTN_NEEDTEXT = TTN_FIRST - 0;
constexpr UINT TTF_IDISHWND = 0x0001;
struct TOOLTIPTEXT {
  NMHDR hdr;
  // Only the pointer is handed over, so the text must outlive the handler; a local buffer would be
  // gone when the tip is shown. Short texts can be copied into szText instead.
  LPSTR lpszText;
  // Room for 79 bytes and the terminating zero, which is at most 39 two-byte GBK characters.
  char szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};
typedef TOOLTIPTEXT* LPTOOLTIPTEXT;

// Custom drawing (NM_CUSTOMDRAW): stages and answers.
constexpr DWORD CDDS_PREPAINT = 0x00000001;
constexpr DWORD CDDS_POSTPAINT = 0x00000002;
constexpr DWORD CDDS_ITEM = 0x00010000;
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
// Added to an item stage rather than used alone: a cell about to be drawn reports
// CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0x00030001. A switch on the stage needs that combination as a
// case of its own.
constexpr DWORD CDDS_SUBITEM = 0x00020000;
constexpr LRESULT CDRF_DODEFAULT = 0x00000000;
constexpr LRESULT CDRF_NEWFONT = 0x00000002;
constexpr LRESULT CDRF_SKIPDEFAULT = 0x00000004;
constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x00000010;
// In Win32, item stages arrive only if the handler answers CDDS_PREPAINT with this value. The same
// number answered at CDDS_ITEMPREPAINT asks for the cells, so the stage decides which of the two
// names is meant.
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x00000020;
constexpr LRESULT CDRF_NOTIFYSUBITEMDRAW = 0x00000020;
constexpr UINT CDIS_SELECTED = 0x0001;
constexpr UINT CDIS_FOCUS = 0x0010;
// Markers, not colours. RGB fills only the low 24 bits, so no colour made with it can equal these
// two, whose top byte is 0xFF. Test for them before splitting a value into red, green and blue.
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage;
  HDC hdc;  ///< null: the toolkit draws the control
  RECT rc;
  DWORD_PTR dwItemSpec;  ///< the item index (list) or handle (tree)
  // A combination of CDIS_ bits; test single bits, since a row can be selected and focused at once
  // (0x0011).
  UINT uItemState;
  LPARAM lItemlParam;
};
typedef NMCUSTOMDRAW* LPNMCUSTOMDRAW;

// --- List controls ----------------------------------------------------------------------------------------------
constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
// The view is a number in two bits. LVS_LIST is 3 and so contains the bit of LVS_REPORT; mask with
// this before comparing.
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_SORTASCENDING = 0x0010;
constexpr DWORD LVS_SORTDESCENDING = 0x0020;
constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
constexpr DWORD LVS_NOLABELWRAP = 0x0080;
constexpr DWORD LVS_AUTOARRANGE = 0x0100;
constexpr DWORD LVS_EDITLABELS = 0x0200;
constexpr DWORD LVS_OWNERDATA = 0x1000;
constexpr DWORD LVS_NOSCROLL = 0x2000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;
// Extended list styles are kept by the control apart from its window styles and are set by a
// message of their own. The numbers overlap: 0x00000004 is LVS_EX_CHECKBOXES here but
// LVS_SINGLESEL in the window style.
constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
constexpr DWORD LVS_EX_SUBITEMIMAGES = 0x00000002;
constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;
constexpr DWORD LVS_EX_TRACKSELECT = 0x00000008;
constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x00000010;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
constexpr DWORD LVS_EX_ONECLICKACTIVATE = 0x00000040;
constexpr DWORD LVS_EX_FLATSB = 0x00000100;
constexpr DWORD LVS_EX_INFOTIP = 0x00000400;
constexpr DWORD LVS_EX_LABELTIP = 0x00004000;
constexpr DWORD LVS_EX_DOUBLEBUFFER = 0x00010000;

constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIF_INDENT = 0x0010;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_CUT = 0x0004;
constexpr UINT LVIS_DROPHILITED = 0x0008;
constexpr UINT LVIS_OVERLAYMASK = 0x0F00;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
// Moves a state image index into bits 12 to 15 of an item's state: 1 gives 0x1000, 2 gives 0x2000.
// The largest index that fits LVIS_STATEIMAGEMASK is 15 (0xF000); 16 would give 0x10000, outside
// the mask. Shifting the masked state right by 12 gives the index back.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVNI_ABOVE = 0x0100;
constexpr UINT LVNI_BELOW = 0x0200;
constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
// Negative values passed in place of a column width. In Win32 this one fits the column to its
// longest text, and LVSCW_AUTOSIZE_USEHEADER also takes the header's text into account.
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;
constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
constexpr int LVIR_SELECTBOUNDS = 3;
constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
// Shares 0x0008 with LVHT_ONITEMSTATEICON, and so lies inside LVHT_ONITEM (0x000E). A point above
// the rows can pass a test for LVHT_ONITEM; decide by the item index of the hit test instead.
constexpr UINT LVHT_ABOVE = 0x0008;
constexpr UINT LVHT_BELOW = 0x0010;
constexpr UINT LVN_FIRST = 0U - 100U;
// Comes before the change, and in Win32 a nonzero answer refuses it; LVN_ITEMCHANGED comes
// afterwards and can only react.
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2;
constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3;
constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;
constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
constexpr UINT LVN_ITEMACTIVATE = LVN_FIRST - 14;
constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;
/// A list with LVS_OWNERDATA asks its parent for a row's text with this (NMLVDISPINFO).
constexpr UINT LVN_GETDISPINFO = LVN_FIRST - 50;
// A marker in place of a text pointer, meaning that the parent supplies the text when asked. It
// must be compared with before a pszText is read, as it points at no memory. A macro is used
// because a constexpr cannot contain a reinterpret_cast.
#define LPSTR_TEXTCALLBACK (reinterpret_cast<LPTSTR>(static_cast<intptr_t>(-1)))
constexpr int I_IMAGECALLBACK = -1;

// When setting, only the fields named by mask are used; when getting, mask says which to fill in.
// A field assigned without its LVIF_ bit has no effect, and an uninitialised mask makes stray
// fields count.
struct LVITEM {
  UINT mask;
  int iItem;
  // 0 is the item itself, and 1 and up are the further columns of its row.
  int iSubItem;
  UINT state;
  // Names the bits of state that may change. With state LVIS_SELECTED and stateMask LVIS_SELECTED
  // | LVIS_FOCUSED, the item becomes selected and loses the focus mark; with LVIS_SELECTED alone
  // in the mask, the focus stays as it was.
  UINT stateMask;
  // A zero-terminated text when setting; when getting, the caller's buffer, whose size must be in
  // cchTextMax.
  LPTSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
};
typedef LVITEM* LPLVITEM;
struct LVCOLUMN {
  UINT mask;
  int fmt;
  int cx;
  LPTSTR pszText;
  int cchTextMax;
  int iSubItem;
};
typedef LVCOLUMN* LPLVCOLUMN;
// The caller fills in pt, in client coordinates; the hit test writes the other fields.
struct LVHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
};
typedef LVHITTESTINFO* LPLVHITTESTINFO;
struct LVFINDINFO {
  // LVFI_ bits choose what is compared: LVFI_STRING uses psz and LVFI_PARAM uses lParam.
  // LVFI_PARTIAL accepts a text that merely begins with psz.
  UINT flags;
  LPCTSTR psz;
  LPARAM lParam;
  POINT pt;
  UINT vkDirection;
};
constexpr UINT LVFI_PARAM = 0x0001;
constexpr UINT LVFI_STRING = 0x0002;
constexpr UINT LVFI_PARTIAL = 0x0008;
/// LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_INSERTITEM, LVN_DELETEITEM, LVN_DELETEALLITEMS, LVN_COLUMNCLICK.
struct NMLISTVIEW {
  NMHDR hdr;
  // In Win32 this is -1 for LVN_COLUMNCLICK, where iSubItem gives the column clicked, so it must
  // not be used as a row there.
  int iItem;
  int iSubItem;
  // Compare with uOldState to find what changed. A row has just become selected when LVIS_SELECTED
  // is set here and clear in uOldState; moving the selection from row 2 to row 5 reports both
  // rows, and that test picks out row 5 only.
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
typedef NMLISTVIEW* LPNMLISTVIEW;
/// LVN_GETDISPINFO: item.iItem and item.iSubItem name the cell, item.mask LVIF_TEXT; the parent copies the text
/// into item.pszText (item.cchTextMax bytes) or points item.pszText at a text of its own that lives until the
/// next notification.
struct NMLVDISPINFO {
  NMHDR hdr;
  LVITEM item;
};
typedef NMLISTVIEW NM_LISTVIEW;
/// NM_CLICK, NM_DBLCLK, NM_RCLICK, NM_RDBLCLK of a list control: iItem is the row hit, -1 below the rows.
struct NMITEMACTIVATE {
  // The fields up to lParam repeat those of NMLISTVIEW in the same order, so the two records agree
  // in layout as far as that; keep them in step.
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
};
typedef NMITEMACTIVATE* LPNMITEMACTIVATE;
/// NM_CUSTOMDRAW of a list control: a handler may change clrText and clrTextBk and answer CDRF_NEWFONT.
struct NMLVCUSTOMDRAW {
  // Must stay first: the notification's address is then at once that of the NMHDR, the
  // NMCUSTOMDRAW and this record, which the casts in handlers rely on.
  NMCUSTOMDRAW nmcd;
  COLORREF clrText;
  COLORREF clrTextBk;
  // Names the column during the stages with CDDS_SUBITEM; do not rely on it in the others.
  int iSubItem;
};
typedef NMLVCUSTOMDRAW* LPNMLVCUSTOMDRAW;
// In Win32 the first two arguments are the lParam values of two items, not their indexes, and the
// third is the caller's own value passed through the sort. The result is negative, zero or
// positive. Items whose lParam was never set cannot be told apart.
typedef int (*PFNLVCOMPARE)(LPARAM, LPARAM, LPARAM);

// --- Tree controls ------------------------------------------------------------------------------------------------
struct TREEITEM__;
// A pointer to a struct that is only declared here, so handles cannot be mixed up with other
// pointers by accident and cannot be looked into.
typedef TREEITEM__* HTREEITEM;
// Reserved handle values, not items, so they must never be followed as pointers. This one serves
// as a parent, the next three as the place to insert after. Going through intptr_t extends the
// sign, so the value keeps its meaning at either pointer width.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFD)))
constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_EDITLABELS = 0x0008;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
constexpr DWORD TVS_CHECKBOXES = 0x0100;
constexpr DWORD TVS_TRACKSELECT = 0x0200;
constexpr DWORD TVS_SINGLEEXPAND = 0x0400;
constexpr DWORD TVS_FULLROWSELECT = 0x1000;
constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr UINT TVIF_CHILDREN = 0x0040;
constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
constexpr UINT TVGN_DROPHILITE = 0x0008;
constexpr UINT TVGN_CARET = 0x0009;
constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
// The number 3, not a request to collapse and expand together, though it equals TVE_COLLAPSE |
// TVE_EXPAND. Compare the action as a whole.
constexpr UINT TVE_TOGGLE = 0x0003;
constexpr int TVSIL_NORMAL = 0;
constexpr int TVSIL_STATE = 2;
constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
// Works out to 0x0046. The literal 0x0040 is TVHT_ONITEMSTATEICON, which is declared only further
// down. The indent, the expand button and the space right of the label are left out, so a click
// there does not count as a hit on the item.
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | 0x0040;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
constexpr UINT TVHT_ABOVE = 0x0100;
constexpr UINT TVHT_BELOW = 0x0200;
constexpr UINT TVHT_TORIGHT = 0x0400;
constexpr UINT TVHT_TOLEFT = 0x0800;
constexpr UINT TVC_UNKNOWN = 0x0000;
constexpr UINT TVC_BYMOUSE = 0x0001;
constexpr UINT TVC_BYKEYBOARD = 0x0002;
constexpr UINT TVN_FIRST = 0U - 400U;
// In Win32 a nonzero answer keeps the old selection; TVN_SELCHANGED follows only when the change
// went through. TVN_ITEMEXPANDING and TVN_ITEMEXPANDED form the same kind of pair.
constexpr UINT TVN_SELCHANGING = TVN_FIRST - 1;
constexpr UINT TVN_SELCHANGED = TVN_FIRST - 2;
constexpr UINT TVN_ITEMEXPANDING = TVN_FIRST - 5;
constexpr UINT TVN_ITEMEXPANDED = TVN_FIRST - 6;
constexpr UINT TVN_DELETEITEM = TVN_FIRST - 9;
constexpr UINT TVN_KEYDOWN = TVN_FIRST - 12;

struct TVITEM {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPTSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  // In Win32 a 1 shows the expand button even before the item has children, so a program can
  // insert them when TVN_ITEMEXPANDING arrives.
  int cChildren;
  LPARAM lParam;
};
typedef TVITEM* LPTVITEM;
struct TVINSERTSTRUCT {
  HTREEITEM hParent;
  // A sibling handle, or TVI_FIRST, TVI_LAST or TVI_SORT.
  HTREEITEM hInsertAfter;
  TVITEM item;
};
typedef TVINSERTSTRUCT* LPTVINSERTSTRUCT;
struct TVHITTESTINFO {
  POINT pt;
  UINT flags;
  HTREEITEM hItem;
};
/// TVN_SELCHANGING, TVN_SELCHANGED, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED, TVN_DELETEITEM.
struct NMTREEVIEW {
  NMHDR hdr;
  // Its meaning follows the notification: a TVC_ value telling what caused a selection change, or
  // a TVE_ value for expanding and collapsing.
  UINT action;
  // In Win32 TVN_DELETEITEM fills this one and not itemNew, so data hung on an item's lParam is
  // released through itemOld.
  TVITEM itemOld;
  TVITEM itemNew;
  POINT ptDrag;
};
typedef NMTREEVIEW* LPNMTREEVIEW;
typedef NMTREEVIEW NM_TREEVIEW;

// --- Tab controls --------------------------------------------------------------------------------------------------
constexpr DWORD TCS_SCROLLOPPOSITE = 0x0001;
constexpr DWORD TCS_BOTTOM = 0x0002;
// The same bit as TCS_BOTTOM; TCS_VERTICAL decides whether it means the right side or the bottom.
constexpr DWORD TCS_RIGHT = 0x0002;
constexpr DWORD TCS_MULTISELECT = 0x0004;
constexpr DWORD TCS_FLATBUTTONS = 0x0008;
constexpr DWORD TCS_FORCEICONLEFT = 0x0010;
constexpr DWORD TCS_FORCELABELLEFT = 0x0020;
constexpr DWORD TCS_HOTTRACK = 0x0040;
constexpr DWORD TCS_VERTICAL = 0x0080;
constexpr DWORD TCS_TABS = 0x0000;
constexpr DWORD TCS_BUTTONS = 0x0100;
constexpr DWORD TCS_SINGLELINE = 0x0000;
constexpr DWORD TCS_MULTILINE = 0x0200;
constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
constexpr DWORD TCS_FOCUSNEVER = 0x8000;
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
// 0x0008 here, while LVIF_PARAM and TVIF_PARAM are 0x0004. Using one of those in a TCITEM would
// leave lParam ignored.
constexpr UINT TCIF_PARAM = 0x0008;
constexpr UINT TCIF_STATE = 0x0010;
constexpr UINT TCHT_NOWHERE = 0x0001;
constexpr UINT TCHT_ONITEMICON = 0x0002;
constexpr UINT TCHT_ONITEMLABEL = 0x0004;
constexpr UINT TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;
constexpr UINT TCN_FIRST = 0U - 550U;
constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0;
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
// Sent before the switch, while the old tab is still current, and in Win32 a nonzero answer stops
// it. TCN_SELCHANGE comes after, when the new tab is current, so pages are saved at the first and
// shown at the second.
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

struct TCITEM {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPTSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
typedef TCITEM* LPTCITEM;
// Has no field for the tab; in Win32 its index is the hit test's return value, -1 for none.
struct TCHITTESTINFO {
  POINT pt;
  UINT flags;
};

// --- Up-down controls ------------------------------------------------------------------------------------------------
constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;
// Without this style, Win32 writes a buddy's number with separators, 1000 as "1,000", which a
// plain number parser reads as 1.
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
constexpr DWORD UDS_HOTTRACK = 0x0100;
constexpr int UD_MAXVAL = 0x7FFF;
// -32767, not -32768, so the limits are symmetrical and a limit can be negated within 16 bits.
constexpr int UD_MINVAL = -UD_MAXVAL;
constexpr UINT UDN_FIRST = 0U - 721U;
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;
/// UDN_DELTAPOS: the proposed change; a handler may change iDelta, or answer nonzero to refuse the change.
struct NMUPDOWN {
  NMHDR hdr;
  // The position before the change. The proposed one is iPos + iDelta: 10 with a delta of -1 leads
  // to 9.
  int iPos;
  int iDelta;
};
typedef NMUPDOWN* LPNMUPDOWN;
typedef NMUPDOWN NM_UPDOWN;

// --- Trackbars (sliders) and progress bars --------------------------------------------------------------------------
constexpr DWORD TBS_AUTOTICKS = 0x0001;
constexpr DWORD TBS_VERT = 0x0002;
constexpr DWORD TBS_HORZ = 0x0000;
// Shares its value with TBS_LEFT, as TBS_BOTTOM shares 0 with TBS_RIGHT; TBS_VERT decides which
// name applies. The zero styles are defaults and cannot be tested with a bit test.
constexpr DWORD TBS_TOP = 0x0004;
constexpr DWORD TBS_BOTTOM = 0x0000;
constexpr DWORD TBS_LEFT = 0x0004;
constexpr DWORD TBS_RIGHT = 0x0000;
constexpr DWORD TBS_BOTH = 0x0008;
constexpr DWORD TBS_NOTICKS = 0x0010;
constexpr DWORD TBS_ENABLESELRANGE = 0x0020;
constexpr DWORD TBS_FIXEDLENGTH = 0x0040;
constexpr DWORD TBS_NOTHUMB = 0x0080;
constexpr DWORD TBS_TOOLTIPS = 0x0100;
constexpr DWORD PBS_SMOOTH = 0x01;
constexpr DWORD PBS_VERTICAL = 0x04;

// --- Image lists -------------------------------------------------------------------------------------------------------
struct IMAGELIST__;
typedef IMAGELIST__* HIMAGELIST;
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
// From here the value is the colour depth in bits per pixel, up to 0x0020 for 32. It is a number,
// not a set of flags: 24 (0x0018) contains the bits of both 16 and 8. Only ILC_MASK is a separate
// bit to add.
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_BLEND50 = 0x0004;
// Another name for the half blend, as ILD_FOCUS is for the quarter blend, so a test cannot tell
// the names of a pair apart.
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
