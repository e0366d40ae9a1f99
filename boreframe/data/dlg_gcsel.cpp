#include "boreframe/data/dlg_gcsel.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/win_app.h"

namespace ui = platform::ui;

void RegisterProjectSelectionDialogTemplate() {
  ui::DialogTemplate t;
  t.caption = "工程选择";
  t.cx = 183;
  t.cy = 150;
  t.fontFace = "宋体";
  t.pointSize = 10;
  t.items = {
      ui::PushButton("确定", IDOK, 20, 134, 50, 14),
      ui::PushButton("取消", IDCANCEL, 115, 134, 50, 14),
      // Single selection and unsorted: a line's position is its position in the arrays.
      ui::ListBox(CDlgGCSel::IDC_LIST_GC, 1, 1, 179, 127,
                  LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
  };
  ui::RegisterDialog(CDlgGCSel::IDD, t);
}

CDlgGCSel::CDlgGCSel(CWnd* pParent) : CDialog(IDD, pParent) { RegisterProjectSelectionDialogTemplate(); }

void CDlgGCSel::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LIST_GC, m_ListGC);
}

BOOL CDlgGCSel::OnInitDialog() {
  CDialog::OnInitDialog();
  m_ListGC.ResetContent();
  for (int i = 0; i < m_strArrayGC.GetSize(); ++i) m_ListGC.AddString(m_strArrayGC[i]);
  return TRUE;
}

void CDlgGCSel::OnOK() {
  const int sel = m_ListGC.GetCurSel();
  // A selection beyond the numbers (arrays of different lengths) counts as none.
  if (sel < 0 || sel >= m_strArrayGC.GetSize() || sel >= m_nArrayGC.GetSize()) return;
  m_nSelGC = m_nArrayGC[sel];
  m_strSelGC = m_strArrayGC[sel];
  EndDialog(IDOK);
}

namespace {

// The chooser works on positions: the dialog's numbers are the positions, so the chosen number is the
// chosen position and ChooseSurveyProject maps it to the project's own number.
int ChooseWithDialog(const CStringArray& names) {
  CDlgGCSel dlg(AfxGetMainWnd());
  for (int i = 0; i < names.GetSize(); ++i) {
    dlg.m_strArrayGC.Add(names[i]);
    dlg.m_nArrayGC.Add(i);
  }
  if (dlg.DoModal() != IDOK) return -1;
  return dlg.m_nSelGC;
}

}  // namespace

SurveyProjectChooser InstallProjectSelectionDialog() { return SetSurveyProjectChooser(&ChooseWithDialog); }
