// "Init SD-card" and "Сохранить оригинал на карту" driven through their menu
// items, the device chooser answered by the test: image files standing for
// cards, and cards of a fake sysfs tree whose device node is a plain file.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QAction>
#include <QFile>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/card/card_commands.h"
#include "app/card/card_prompts.h"
#include "app/card/unmounter.h"
#include "app_fixture.h"
#include "core/recording/layout.h"

namespace wq::test {
namespace {

namespace fs = std::filesystem;

class FakeCardPrompts : public CardPrompts {
 public:
  void NotRemovable(QWidget*, const QString& detail) override { refusals.push_back(detail); }
  void Successful(QWidget*) override { ++successes; }
  std::vector<QString> refusals;
  int successes = 0;
};

// Unmounts by emptying the fake mount table, or fails as told.
class FakeUnmounter : public Unmounter {
 public:
  bool Unmount(const DeviceUse& use, QString& reason) override {
    asked.push_back(use.name);
    if (!succeed) {
      reason = QStringLiteral("/media/card (target is busy)");
      return false;
    }
    std::ofstream(mountinfo) << "";
    return true;
  }
  fs::path mountinfo;
  bool succeed = true;
  std::vector<std::string> asked;
};

std::vector<std::uint8_t> Bytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray all = file.readAll();
  return {all.begin(), all.end()};
}

// 17 initialisation Units: 0xFF but for the sector words of the header.
std::vector<std::uint8_t> InitialisedStart(bool unpacked) {
  const std::size_t unit = static_cast<std::size_t>(UnitSize(unpacked));
  std::vector<std::uint8_t> bytes(17 * unit, 0xFF);
  for (std::size_t k = 0; k < 17; ++k) {
    bytes[k * unit] = unpacked ? 0xB0 : 0x90;
    bytes[k * unit + 4 * 512] = unpacked ? 0xCD : 0xA5;
    bytes[k * unit + 4 * 512 + 1] = unpacked ? 0xB8 : 0xC3;
  }
  return bytes;
}

std::vector<std::uint8_t> OldCard(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

class CardTools : public AppTest {
 protected:
  CardCommands& Commands(TForm1& form) {
    CardCommands* commands = form.findChild<CardCommands*>(QStringLiteral("CardCommands"));
    EXPECT_NE(commands, nullptr);
    commands->SetCardPrompts(&m_boxes);
    commands->SetUnmounter(&m_unmounter);
    commands->SetDeviceRoots(m_roots);
    return *commands;
  }
  QAction* Item(const char* name) { return m_form->findChild<QAction*>(QString::fromLatin1(name)); }

  // A fake card "sdb" (removable or not) whose first partition holds the
  // file system of the temporary folder; its device node is a plain file
  // of `size` old bytes. Returns a folder deep on the card.
  QString FakeCard(bool removable, std::size_t size, const std::string& mounts = {}) {
    const fs::path root = m_dir.filePath(QStringLiteral("tree")).toStdString();
    m_roots.sysfs = (root / "sys").string();
    m_roots.udev_data = (root / "udev").string();
    m_roots.proc = (root / "proc").string();
    m_roots.dev = (root / "dev").string();
    const fs::path folder = fs::path(m_dir.path().toStdString()) / "card" / "DCIM" / "deep";
    fs::create_directories(folder);
    struct stat st {};
    ::stat(folder.c_str(), &st);
    const std::string numbers =
        std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
    auto write = [](const fs::path& file, const std::string& text) {
      fs::create_directories(file.parent_path());
      std::ofstream(file) << text;
    };
    write(root / "sys" / "block" / "sdb" / "removable", removable ? "1\n" : "0\n");
    write(root / "sys" / "block" / "sdb" / "dev", "8:16\n");
    write(root / "sys" / "block" / "sdb" / "sdb1" / "partition", "1\n");
    write(root / "sys" / "block" / "sdb" / "sdb1" / "dev", numbers + "\n");
    fs::create_directories(root / "sys" / "dev" / "block");
    fs::create_symlink("../../block/sdb/sdb1", root / "sys" / "dev" / "block" / numbers);
    m_unmounter.mountinfo = root / "proc" / "self" / "mountinfo";
    write(m_unmounter.mountinfo,
          mounts.empty() ? "" : "40 22 " + numbers + " / " + mounts + " rw - vfat /dev/sdb1 rw\n");
    write(root / "proc" / "swaps", "Filename\tType\tSize\tUsed\tPriority\n");
    fs::create_directories(root / "dev");
    m_card = QString::fromStdString((root / "dev" / "sdb").string());
    std::ofstream(m_card.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(OldCard(size).data()),
               static_cast<std::streamsize>(size));
    return QString::fromStdString(folder.string());
  }

  FakeCardPrompts m_boxes;
  FakeUnmounter m_unmounter;
  DeviceRoots m_roots;
  QString m_card;  // the fake card's device node
};

TEST_F(CardTools, InitClosesTheRecordingFirstEvenWhenTheChoiceIsCancelled) {
  const QString source = WriteFile(QStringLiteral("rec.wq"), BuildRecording({{0}, {1}, {0}}));
  TForm1& form = MakeForm();
  Commands(form);
  ASSERT_TRUE(form.OpenRecording(source, false));
  form.Engine().PlayPauseCommand();
  ASSERT_TRUE(form.PlaybackTimer()->isActive());
  m_prompts.drive_to_open.clear();
  Item("InitSD1")->trigger();
  EXPECT_EQ(m_prompts.drive_dialogs, 1);
  EXPECT_FALSE(form.Source().IsOpen());
  EXPECT_FALSE(form.PlaybackTimer()->isActive());
  EXPECT_FALSE(form.Engine().Run());
  for (const char* item : {"SaveAvi1", "SaveWq1", "SaveCard1", "SaveBmp1", "SaveGpx1"})
    EXPECT_FALSE(Item(item)->isVisible()) << item;
  EXPECT_EQ(m_boxes.successes, 0);
  EXPECT_TRUE(m_prompts.errors.empty());
}

TEST_F(CardTools, InitWritesTheUnitsOfTheCurrentLayoutOntoAnImage) {
  TForm1& form = MakeForm();
  Commands(form);
  for (const bool unpacked : {false, true}) {
    SCOPED_TRACE(unpacked ? "Picture" : "Time");
    Item(unpacked ? "Picture1" : "Time1")->trigger();
    const auto old = OldCard(InitialisedStart(unpacked).size() + 5000);
    m_prompts.drive_to_open = WriteFile(QStringLiteral("card.img"), old);
    Item("InitSD1")->trigger();
    auto expected = old;
    const auto start = InitialisedStart(unpacked);
    std::copy(start.begin(), start.end(), expected.begin());
    EXPECT_TRUE(Bytes(m_prompts.drive_to_open) == expected);
  }
  EXPECT_EQ(m_boxes.successes, 2);
  EXPECT_EQ(SuccessfulText(),
            QStringLiteral("Successful!\n\rReboot the card or insert the following."));
  EXPECT_TRUE(m_prompts.errors.empty());
}

TEST_F(CardTools, AFixedDriveIsRefusedAndNothingIsWritten) {
  const QString folder = FakeCard(false, 100000);
  TForm1& form = MakeForm();
  Commands(form);
  m_prompts.drive_to_open = folder;
  Item("InitSD1")->trigger();
  ASSERT_EQ(m_boxes.refusals.size(), 1u);
  EXPECT_TRUE(m_boxes.refusals[0].contains(m_card)) << m_boxes.refusals[0].toStdString();
  EXPECT_TRUE(m_boxes.refusals[0].contains(QStringLiteral("несъемный")))
      << m_boxes.refusals[0].toStdString();
  EXPECT_EQ(m_boxes.successes, 0);
  EXPECT_TRUE(Bytes(m_card) == OldCard(100000));
}

TEST_F(CardTools, AMountedCardIsWrittenOnlyOnceUnmounted) {
  const struct {
    const char* name;
    bool answer;
    bool unmounted;
    bool written;
  } cases[] = {
      {"declined", false, true, false},
      {"unmounting failed", true, false, false},
      {"unmounted", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t size = InitialisedStart(true).size() + 3000;
    const QString folder = FakeCard(true, size, "/media/u/CARD");
    TForm1& form = MakeForm();
    Commands(form);
    m_prompts.questions.clear();
    m_prompts.errors.clear();
    m_prompts.answer_yes = c.answer;
    m_unmounter.succeed = c.unmounted;
    m_unmounter.asked.clear();
    m_boxes.successes = 0;
    m_prompts.drive_to_open = folder;
    Item("InitSD1")->trigger();
    ASSERT_EQ(m_prompts.questions.size(), 1u);
    EXPECT_TRUE(m_prompts.questions[0].contains(QStringLiteral("sdb1 в /media/u/CARD")))
        << m_prompts.questions[0].toStdString();
    EXPECT_EQ(m_unmounter.asked.size(), c.answer ? 1u : 0u);
    EXPECT_EQ(m_prompts.errors.size(), c.answer && !c.unmounted ? 1u : 0u);
    EXPECT_EQ(m_boxes.successes, c.written ? 1 : 0);
    auto expected = OldCard(size);
    if (c.written) {
      const auto start = InitialisedStart(true);
      std::copy(start.begin(), start.end(), expected.begin());
    }
    EXPECT_TRUE(Bytes(m_card) == expected);
    DestroyForm();
    fs::remove_all(m_dir.filePath(QStringLiteral("tree")).toStdString());
  }
}

TEST_F(CardTools, CopyWithoutMarksWritesTheWholeRecordingAndKeepsItOpen) {
  std::vector<TestFrame> frames;
  for (int i = 0; i < 6; ++i) frames.push_back({i % 2, 40 + 20 * i, 200 - 20 * i});
  const auto recording = BuildRecording(frames);
  const QString source = WriteFile(QStringLiteral("rec.wq"), recording);
  const auto old = OldCard(recording.size() + 7000);
  m_prompts.drive_to_open = WriteFile(QStringLiteral("card.img"), old);
  TForm1& form = MakeForm();
  Commands(form);
  ASSERT_TRUE(form.OpenRecording(source, false));
  form.Engine().ResetMarks();
  Item("SaveCard1")->trigger();
  auto expected = old;
  std::copy(recording.begin(), recording.end(), expected.begin());
  EXPECT_TRUE(Bytes(m_prompts.drive_to_open) == expected);
  EXPECT_TRUE(Bytes(source) == recording);
  EXPECT_TRUE(form.Source().IsOpen());
  // No message at the end; the status box says what was written.
  EXPECT_TRUE(m_prompts.errors.empty());
  EXPECT_TRUE(m_prompts.warnings.empty());
  EXPECT_EQ(m_boxes.successes, 0);
  EXPECT_TRUE(form.StatusText().contains(QStringLiteral("кадров: 6")))
      << form.StatusText().toStdString();

  // The recording itself is never a target.
  m_prompts.drive_to_open = source;
  Item("SaveCard1")->trigger();
  EXPECT_EQ(m_prompts.errors.size(), 1u);
  EXPECT_TRUE(Bytes(source) == recording);
}

TEST_F(CardTools, StopEndsTheCopyWithWhatWasWrittenKept) {
  const std::vector<TestFrame> frames(300, TestFrame{0, 90, 90});
  const auto recording = BuildRecording(frames);
  const QString source = WriteFile(QStringLiteral("long.wq"), recording);
  const auto old = OldCard(recording.size());
  m_prompts.drive_to_open = WriteFile(QStringLiteral("card.img"), old);
  TForm1& form = MakeForm();
  Commands(form);
  ASSERT_TRUE(form.OpenRecording(source, false));
  form.Engine().ResetMarks();
  QTimer::singleShot(0, &form, [this] { Item("StopPlay")->trigger(); });
  Item("SaveCard1")->trigger();
  const auto after = Bytes(m_prompts.drive_to_open);
  ASSERT_EQ(after.size(), old.size());
  std::size_t written = 0;
  while (written < after.size() && after[written] == recording[written]) ++written;
  const std::size_t record = static_cast<std::size_t>(RecordBytes(false, false));
  const std::size_t records = written / record;
  EXPECT_GT(records, 0u);
  EXPECT_LT(records, 300u);
  // Whole records, then the card's old bytes.
  EXPECT_TRUE(
      std::equal(after.begin() + records * record, after.end(), old.begin() + records * record));
  EXPECT_TRUE(form.StatusText().contains(QStringLiteral("прервано")));
}

TEST(UDisksPaths, KernelNamesBecomeObjectPaths) {
  const struct {
    const char* name;
    const char* path;
  } cases[] = {
      {"sdb1", "/org/freedesktop/UDisks2/block_devices/sdb1"},
      {"mmcblk0p1", "/org/freedesktop/UDisks2/block_devices/mmcblk0p1"},
      {"dm-0", "/org/freedesktop/UDisks2/block_devices/dm_2d0"},
      {"md_127.x", "/org/freedesktop/UDisks2/block_devices/md_127_2ex"},
  };
  for (const auto& c : cases) EXPECT_EQ(UDisksBlockPath(c.name), QString::fromLatin1(c.path));
}

}  // namespace
}  // namespace wq::test
