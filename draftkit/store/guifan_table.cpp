/*
 * Passes both column widths to the base table and adds nothing else.
 */
#include "draftkit/store/guifan_table.h"

CGuiFanEasyTableWnd::CGuiFanEasyTableWnd(int captionWidth, int valueWidth)
    : CEasyTableWnd(captionWidth, valueWidth) {}
CGuiFanEasyTableWnd::~CGuiFanEasyTableWnd() = default;
