// The drive chooser behind "Открыть Диск": removable drives listed with
// their label, a reader without a card not choosable, and a folder on a
// mounted card standing for its whole device.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

#include "app/common/drive_dialog.h"
#include "app_fixture.h"

namespace wq::test {
namespace {

std::vector<RemovableDevice> TwoReaders() {
  return {{"sdb", "/dev/sdb", "Empty Reader", 0},
          {"mmcblk0", "/dev/mmcblk0", "SD Card", 31914983424}};
}

TEST(DriveDialog, ListsTheDrivesAndSelectsTheFirstWithACard) {
  TDriveDlg dialog(nullptr, TwoReaders, [](const std::string&) { return std::nullopt; });
  auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lbDrives"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 2);
  EXPECT_TRUE(list->item(0)->text().contains(QStringLiteral("/dev/sdb")));
  EXPECT_FALSE(list->item(0)->flags() & Qt::ItemIsEnabled);
  EXPECT_TRUE(
      list->item(1)->text().startsWith(QString::fromStdString(DeviceLabel(TwoReaders()[1]))));
  EXPECT_EQ(dialog.DevicePath(), QStringLiteral("/dev/mmcblk0"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Открыть Диск"));
}

TEST(DriveDialog, NothingToChooseDisablesOk) {
  TDriveDlg dialog(
      nullptr, [] { return std::vector<RemovableDevice>{}; },
      [](const std::string&) { return std::nullopt; });
  EXPECT_TRUE(dialog.DevicePath().isEmpty());
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  EXPECT_FALSE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
  // Qt's own Russian texts are loaded.
  EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
}

TEST(DriveDialog, AFolderStandsForTheDeviceThatHoldsIt) {
  std::string asked;
  TDriveDlg dialog(nullptr, TwoReaders,
                   [&](const std::string& folder) -> std::optional<std::string> {
                     asked = folder;
                     if (folder == "/media/card/DCIM") return "/dev/mmcblk0";
                     if (folder == "/media/stick") return "/dev/sdz";
                     return std::nullopt;
                   });
  auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lbDrives"));
  list->setCurrentRow(0);
  EXPECT_TRUE(dialog.ChooseFolder(QStringLiteral("/media/card/DCIM")));
  EXPECT_EQ(asked, "/media/card/DCIM");
  EXPECT_EQ(dialog.DevicePath(), QStringLiteral("/dev/mmcblk0"));
  // A device the scan did not list is offered all the same.
  EXPECT_TRUE(dialog.ChooseFolder(QStringLiteral("/media/stick")));
  EXPECT_EQ(dialog.DevicePath(), QStringLiteral("/dev/sdz"));
  EXPECT_EQ(list->count(), 3);
  // A folder on no block device changes nothing.
  EXPECT_FALSE(dialog.ChooseFolder(QStringLiteral("/proc")));
  EXPECT_EQ(dialog.DevicePath(), QStringLiteral("/dev/sdz"));
}

TEST_F(AppTest, OpenDiskOpensTheChosenDeviceAsACard) {
  TForm1& form = MakeForm();
  // A card image stands in for the device: opened as a raw volume, its size probed.
  const QString card =
      WriteFile(QStringLiteral("card.img"), BuildRecording(std::vector<TestFrame>(10)));
  m_prompts.drive_to_open = card;
  form.findChild<QAction*>(QStringLiteral("OpenDisk1"))->trigger();
  EXPECT_EQ(m_prompts.drive_dialogs, 1);
  ASSERT_TRUE(form.Source().IsOpen());
  EXPECT_TRUE(form.Source().Disk());
  m_prompts.drive_to_open.clear();
  form.findChild<QAction*>(QStringLiteral("OpenDisk1"))->trigger();
  EXPECT_EQ(QString::fromStdString(form.Source().Path()), card);
}

}  // namespace
}  // namespace wq::test
