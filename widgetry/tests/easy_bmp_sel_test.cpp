// The picture selector: laid out over its placeholder row by row, a click choosing the picture under it.

#include "widgetry/easy_bmp_sel.h"

#include "widgetry/tests/picture_input_fixture.h"

namespace picturetest {
namespace {

TEST_F(PictureInputTest, SelectorTakesThePlaceholdersRectangleAndLaysOutRows) {
  int index = 1;
  CEasyBmpSel sel;
  sel.SetBmpData(&index, 4, kPictures, 2);
  ASSERT_EQ(1, sel.CreateOver(&dialog, kSelHolder));
  CRect holder, mine;
  dialog.GetDlgItem(kSelHolder)->GetWindowRect(&holder);
  sel.GetWindowRect(&mine);
  EXPECT_EQ(holder, mine);
  EXPECT_EQ(static_cast<int>(kSelHolder), sel.GetDlgCtrlID());
  EXPECT_EQ(4, sel.GetCount());
  EXPECT_EQ(1, sel.GetCurSel());
  CRect client;
  sel.GetClientRect(&client);
  // Two per row: 0 1 over 2 3, each a quarter of the window.
  EXPECT_EQ(CRect(0, 0, client.Width() / 2, client.Height() / 2), sel.GetItemRect(0));
  EXPECT_EQ(sel.GetItemRect(0).right, sel.GetItemRect(1).left);
  EXPECT_EQ(sel.GetItemRect(0).bottom, sel.GetItemRect(2).top);
  EXPECT_EQ(sel.GetItemRect(1).left, sel.GetItemRect(3).left);
  EXPECT_TRUE(sel.GetItemRect(4).IsRectEmpty());
  EXPECT_TRUE(sel.GetItemRect(-1).IsRectEmpty());
  sel.DestroyWindow();
}

TEST_F(PictureInputTest, ClickStoresThePictureUnderItAndTellsTheParentOnChange) {
  int index = 0;
  CEasyBmpSel sel;
  sel.SetBmpData(&index, 3, kPictures, 2);  // the fourth cell is empty
  ASSERT_EQ(1, sel.CreateOver(&dialog, kSelHolder, 2001));
  EXPECT_EQ(2001, sel.GetDlgCtrlID());
  const struct {
    int cell;      // the cell clicked (3: the empty one)
    int expected;  // the index afterwards
  } cases[] = {{2, 2}, {1, 1}, {3, 1}, {0, 0}, {0, 0}};
  size_t notes = 0;
  int before = index;
  for (const auto& c : cases) {
    CRect r = sel.GetItemRect(c.cell);
    if (c.cell == 3) r = CRect(sel.GetItemRect(2).right, sel.GetItemRect(1).bottom, sel.GetItemRect(1).right,
                               sel.GetItemRect(2).bottom);
    Click(sel, r.CenterPoint());
    EXPECT_EQ(c.expected, index) << "cell " << c.cell;
    EXPECT_EQ(c.expected, sel.GetCurSel());
    if (c.expected != before) ++notes;
    before = c.expected;
  }
  ASSERT_EQ(notes, dialog.commands.size());
  for (WPARAM w : dialog.commands) EXPECT_EQ(MAKEWPARAM(2001, BN_CLICKED), w);
  sel.DestroyWindow();
}

TEST_F(PictureInputTest, SelectorWithoutBoundIntOrPlaceholder) {
  CEasyBmpSel unbound;
  unbound.SetBmpData(nullptr, 2, kPictures, 0);  // layout 0: all in one row
  EXPECT_EQ(0, unbound.CreateOver(&dialog, 4242));
  EXPECT_EQ(0, unbound.CreateOver(nullptr, kSelHolder));
  ASSERT_EQ(1, unbound.CreateOver(&dialog, kSelHolder));
  EXPECT_EQ(2, unbound.GetLayout());
  EXPECT_EQ(unbound.GetItemRect(0).top, unbound.GetItemRect(1).top);
  Click(unbound, unbound.GetItemRect(1).CenterPoint());  // nothing to store: nothing happens
  EXPECT_EQ(-1, unbound.GetCurSel());
  EXPECT_TRUE(dialog.commands.empty());
  unbound.DestroyWindow();
}

}  // namespace
}  // namespace picturetest
