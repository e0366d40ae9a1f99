// The shared suite headers plus the window toolkit's, for the suites compiled with the toolkit's flags.
#include "test_pch.h"

#include <wx/wx.h>
#include <wx/aui/aui.h>
