// The bottom panel's placement: at any window width the controls on the
// right keep their distance to the right edge, the status box and the main
// bar take the width that is left, and nothing overlaps or leaves the panel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include "app/common/bar_widgets.h"
#include "app/player/bottom_panel.h"
#include "app/player/main_menus.h"

namespace wq::test {
namespace {

TEST(BottomPanelPlacement, RightControlsFollowTheRightEdgeAndTheRestStretches) {
  QWidget window;
  const MainMenus menus(&window);
  BottomPanel panel(menus, &window);
  window.show();
  const QWidget* right_side[] = {
      panel.ButtonTab, panel.cbARU,  panel.CheckBox7,    panel.slideSharpen, panel.bbMarkEnd,
      panel.Button13,  panel.bbFind, panel.BtnRealVideo, panel.BtnGPS,       panel.BtnBMP};
  int distance[std::size(right_side)] = {};
  for (const int width : {640, 1000}) {
    panel.resize(width, BottomPanel::kFullHeight);
    const QRect inside = panel.rect();
    for (std::size_t i = 0; i < std::size(right_side); ++i) {
      const QWidget* control = right_side[i];
      const QString name = control->objectName();
      EXPECT_TRUE(inside.contains(control->geometry()))
          << name.toStdString() << " at width " << width;
      const int from_right = width - control->x();
      if (width != 640) {
        EXPECT_EQ(from_right, distance[i]) << name.toStdString();
      }
      distance[i] = from_right;
    }
    // The status box ends before the adjustments; the main bar starts where
    // the engine maps its pixels from; the toolbar spans the bottom row.
    EXPECT_LT(panel.Memo1->geometry().right(), panel.cbARU->x());
    EXPECT_EQ(panel.pbAll->x(), BottomPanel::kMainBarLeft);
    EXPECT_TRUE(inside.contains(panel.pbAll->geometry()));
    EXPECT_EQ(panel.ToolBar1->width(), width);
    EXPECT_EQ(panel.ToolBar1->geometry().bottom(), BottomPanel::kFullHeight - 1);
    EXPECT_LE(panel.Memo1->geometry().bottom(), panel.ToolBar1->y());
  }
}

TEST(BottomPanelPlacement, TellsTheMainBarWidthAtEachPlacement) {
  QWidget window;
  const MainMenus menus(&window);
  BottomPanel panel(menus, &window);
  window.show();
  int told = -1;
  QObject::connect(&panel, &BottomPanel::MainBarPlaced, [&](int width) { told = width; });
  panel.resize(700, BottomPanel::kFullHeight);
  EXPECT_EQ(told, panel.pbAll->width());
  EXPECT_GT(told, 600);
}

}  // namespace
}  // namespace wq::test
