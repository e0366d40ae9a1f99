// The workspace bar's tab control on the real toolkit under Xvfb: tabs along the bottom with pictures of
// an image list, selected by the program without notification and by a click with one.

#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/window.h>

#include <string>
#include <vector>

#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "platform/ui/image_list.h"
#include "utilkit/en_tab_ctrl.h"

namespace {

constexpr UINT kTabId = 102;

/// A top-level window that records its tab control's notifications.
class CHost : public CWnd {
 public:
  std::vector<UINT> codes;

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr != nullptr && hdr->idFrom == kTabId) codes.push_back(hdr->code);
    return CWnd::OnNotify(wParam, lParam, pResult);
  }
};

/// Four 16 x 16 pictures side by side, magenta transparent.
void MakeStrip(CBitmap& strip) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  ASSERT_TRUE(strip.CreateBitmap(64, 16, 1, 24, nullptr));
  CBitmap* old = dc.SelectObject(&strip);
  dc.FillSolidRect(0, 0, 64, 16, RGB(255, 0, 255));
  const COLORREF colours[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200), RGB(120, 80, 0)};
  for (int i = 0; i < 4; ++i) dc.FillSolidRect(i * 16 + 2, 2, 12, 12, colours[i]);
  dc.SelectObject(old);
}

TEST(EnTabCtrl, ImageTabsAlongTheBottomUsedAsAnOrdinaryTabControl) {
  CHost host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "标签", WS_OVERLAPPEDWINDOW, CRect(0, 0, 320, 400), nullptr, 0));
  host.ShowWindow(SW_SHOW);
  CEnTabCtrl tab;
  ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE | TCS_BOTTOM, CRect(7, 7, 300, 380), &host, kTabId));
  CBitmap strip;
  MakeStrip(strip);
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 4));
  ASSERT_EQ(0, images.Add(&strip, RGB(255, 0, 255)));
  tab.SetImageList(&images);
  EXPECT_EQ(&images, tab.GetImageList());

  struct Tab {
    const char* text;
    int image;
  };
  const Tab tabs[] = {{"钻孔", 2}, {"地形", 3}, {"模型", 0}};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(i, tab.InsertItem(TCIF_TEXT | TCIF_IMAGE, i, tabs[i].text, tabs[i].image, 0));
  EXPECT_EQ(3, tab.GetItemCount());
  for (int i = 0; i < 3; ++i) {
    char text[32] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(tab.GetItem(i, &item));
    EXPECT_EQ(std::string(tabs[i].text), text);
    EXPECT_EQ(tabs[i].image, item.iImage);
  }
  // A tab with a picture is wider than the same text without one.
  EXPECT_EQ(3, tab.InsertItem(TCIF_TEXT | TCIF_IMAGE, 3, "模型", -1, 0));
  CRect withImage, without;
  ASSERT_TRUE(tab.GetItemRect(2, &withImage));
  ASSERT_TRUE(tab.GetItemRect(3, &without));
  EXPECT_GE(withImage.Width(), without.Width() + 16);
  ASSERT_TRUE(tab.DeleteItem(3));

  // The tabs run along the bottom, below the display area.
  CRect client, area;
  tab.GetClientRect(&client);
  area = client;
  tab.AdjustRect(FALSE, &area);
  EXPECT_LE(area.bottom, withImage.top + 2);
  EXPECT_GT(withImage.top, client.Height() / 2);

  // The program's selection notifies nothing; a click on a tab notifies the change.
  EXPECT_EQ(0, tab.GetCurSel());
  EXPECT_EQ(0, tab.SetCurSel(1));
  EXPECT_TRUE(host.codes.empty());
  CRect third;
  ASSERT_TRUE(tab.GetItemRect(2, &third));
  wxMouseEvent click(wxEVT_LEFT_DOWN);
  click.SetPosition(wxPoint(third.CenterPoint().x, third.CenterPoint().y));
  click.SetEventObject(tab.GetPeer());
  tab.GetPeer()->ProcessWindowEvent(click);
  EXPECT_EQ(2, tab.GetCurSel());
  EXPECT_EQ((std::vector<UINT>{static_cast<UINT>(TCN_SELCHANGING), static_cast<UINT>(TCN_SELCHANGE)}), host.codes);
  tab.Invalidate();
  tab.UpdateWindow();
  tab.DestroyWindow();
  host.DestroyWindow();
}

}  // namespace
