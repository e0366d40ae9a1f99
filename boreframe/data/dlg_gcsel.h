#pragma once
// The project selection dialog: the user picks one project of the survey database. The caller fills the
// project names and the matching project numbers (same order, same length), runs the dialog, and on IDOK
// reads the chosen number and name. The list box is not sorted, so a line's position is its position in
// both arrays.

#include <cstdint>

#include "boreframe/boreframe_export.h"
#include "boreframe/data/project_choice.h"
#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

class BOREFRAME_API CDlgGCSel : public CDialog {
 public:
  enum { IDD = 138 };
  /// Id of the list of project names.
  static constexpr int IDC_LIST_GC = 1008;

  explicit CDlgGCSel(CWnd* pParent = nullptr);

  CListBox m_ListGC;                     ///< shows the project names
  CStringArray m_strArrayGC;             ///< project names, filled by the caller
  CArray<int32_t, int32_t> m_nArrayGC;   ///< project numbers, parallel to the names
  CString m_strSelGC;                    ///< the chosen project's name after OK
  int m_nSelGC = -1;                     ///< the chosen project's number after OK; -1 while none is chosen

  /// Lists the names in array order.
  BOOL OnInitDialog() override;
  /// Takes the selected line; without one the dialog stays open.
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

/// Registers the dialog's template (resource 138) with the window layer. The constructor does it too.
BOREFRAME_API void RegisterProjectSelectionDialogTemplate();

/// Makes the project selection dialog the survey project chooser (boreframe/data/project_choice.h), so
/// that ChooseSurveyProject asks the user. \return the chooser installed before.
BOREFRAME_API SurveyProjectChooser InstallProjectSelectionDialog();
