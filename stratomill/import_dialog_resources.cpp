// Template of the survey import's schema group (resource 178), placed below the file dialog's name field.

#include "platform/ui/dialog_template.h"
#include "stratomill/import_dialog.h"

namespace ui = platform::ui;

void RegisterImportDialogTemplate() {
  // The schema names are long: one to a row, each as wide as the group.
  ui::DialogTemplate t;
  t.cx = 300;
  t.cy = 54;
  t.style = WS_CHILD;
  t.fontFace = "宋体";
  t.pointSize = 9;
  t.items = {
      ui::GroupBox("工程勘察数据库版本", IDC_STATIC, 7, 0, 286, 50),
      ui::AutoRadioButton("工程地质Probedesk4.0--4.2QR1", CDlgImportKCData::IDC_VERSION0, 14, 12, 272, 10, WS_GROUP),
      ui::AutoRadioButton("工程地质Probedesk4.2QR2", CDlgImportKCData::IDC_VERSION1, 14, 24, 272, 10),
      ui::AutoRadioButton("工程地质Probedesk5.0", CDlgImportKCData::IDC_VERSION2, 14, 36, 272, 10),
  };
  ui::RegisterDialog(CDlgImportKCData::IDD, t);
}
