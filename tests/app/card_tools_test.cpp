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
#include "app/common/prompts.h"
#include "app_fixture.h"
#include "card_fake_tree.h"
#include "card_init_bytes.h"
#include "core/recording/layout.h"

namespace wq::test {
namespace {

namespace fs = std::filesystem;

// Stands in for the card boxes, keeping each refusal's detail and counting the successes.
class FakeCardPrompts : public CardPrompts {
 public:
  void NotRemovable(QWidget*, const QString& detail) override { refusals.push_back(detail); }
  void Successful(QWidget*) override { ++successes; }
  std::vector<QString> refusals;
  int successes = 0;
};

// Unmounts by emptying the fake mount table, or fails as told; or says it
// unmounted while the table still lists the file systems, or while the
// card is swapped on meanwhile (`swap_line` into the swap list).
class FakeUnmounter : public Unmounter {
 public:
  bool Unmount(const DeviceUse& use, QString& reason) override {
    asked.push_back(use.name);
    // A failed unmount returns false with a fixed reason and touches neither the mount table nor
    // the swap list.
    if (!succeed) {
      reason = QStringLiteral("/media/card (target is busy)");
      return false;
    }
    // An empty mount table stands for a finished unmount; leave_mounted keeps the table as it was
    // so that the command finds the file systems still listed.
    if (!leave_mounted) std::ofstream(mountinfo) << "";
    // Writing a swap list that names the card stands for the card being swapped on during the
    // unmount.
    if (!swap_line.empty())
      std::ofstream(swaps) << "Filename\tType\tSize\tUsed\tPriority\n" << swap_line << "\n";
    return true;
  }
  fs::path mountinfo;
  fs::path swaps;
  bool succeed = true;
  bool leave_mounted = false;
  std::string swap_line;
  std::vector<std::string> asked;
};

std::vector<std::uint8_t> Bytes(const QString& path) {
  QFile file(path);
  // An unreadable file yields no bytes, which never equals an expected card image, so the
  // comparison then fails.
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray all = file.readAll();
  return {all.begin(), all.end()};
}

std::vector<std::uint8_t> OldCard(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  // Byte i is i*7+3 cut to 8 bits (3, 10, 17, …), so any bytes overwritten by the tools differ
  // from what a card of this content held.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

class CardTools : public AppTest {
 protected:
  // Puts the test's card boxes, unmounter and device roots into the window's card commands, so
  // that every later trigger of a card menu item uses them.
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
    // The fake sysfs, udev, proc and dev roots all lie under a "tree" folder that the mounted-card
    // test deletes between its cases.
    const fs::path root = m_dir.filePath(QStringLiteral("tree")).toStdString();
    m_roots.sysfs = (root / "sys").string();
    m_roots.udev_data = (root / "udev").string();
    m_roots.proc = (root / "proc").string();
    m_roots.dev = (root / "dev").string();
    const fs::path folder = fs::path(m_dir.path().toStdString()) / "card" / "DCIM" / "deep";
    fs::create_directories(folder);
    // The device numbers of the file system holding the card folder become sdb1's numbers, and the
    // symlink under sys/dev/block maps those numbers to sdb1, so a folder chosen on the card
    // resolves to that partition.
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
    // With no mounts given the mount table is empty and the card counts as unmounted; otherwise
    // one vfat line mounts sdb1 at the given point.
    write(m_unmounter.mountinfo,
          mounts.empty() ? "" : "40 22 " + numbers + " / " + mounts + " rw - vfat /dev/sdb1 rw\n");
    write(root / "proc" / "swaps", "Filename\tType\tSize\tUsed\tPriority\n");
    fs::create_directories(root / "dev");
    m_card = QString::fromStdString((root / "dev" / "sdb").string());
    // The device node is a plain file filled with the old card bytes, so each test can compare the
    // whole card afterwards.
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

// An empty chooser answer cancels the choice, yet the open and playing recording must already be
// closed and its playback stopped.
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
  // With no recording open, every save item must be hidden.
  for (const char* item : {"SaveAvi1", "SaveWq1", "SaveCard1", "SaveBmp1", "SaveGpx1"})
    EXPECT_FALSE(Item(item)->isVisible()) << item;
  EXPECT_EQ(m_boxes.successes, 0);
  EXPECT_TRUE(m_prompts.errors.empty());
}

TEST_F(CardTools, InitWritesTheUnitsOfTheCurrentLayoutOntoAnImage) {
  TForm1& form = MakeForm();
  Commands(form);
  // Both layouts are written in turn: Picture1 selects the unpacked one and Time1 the packed one,
  // so two successes are expected in the end.
  for (const bool unpacked : {false, true}) {
    SCOPED_TRACE(unpacked ? "Picture" : "Time");
    Item(unpacked ? "Picture1" : "Time1")->trigger();
    // The card image is 5000 bytes longer than the initialised start, so the check also proves
    // that the bytes past it stay untouched.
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

// Each case builds a fresh tree and window. When the answer is no, the unmounter is never asked; a
// failed unmount shows one error and writes nothing; only a finished unmount lets the card be
// written.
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
    // The prompt double and unmounter live through the whole test, so their answers and records
    // are reset for each case.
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
    // The tree is removed so that the next case's FakeCard can create its symlink again, since
    // std::filesystem::create_symlink throws when the link already exists.
    fs::remove_all(m_dir.filePath(QStringLiteral("tree")).toStdString());
  }
}

TEST_F(CardTools, CopyWithoutMarksWritesTheWholeRecordingAndKeepsItOpen) {
  std::vector<TestFrame> frames;
  // Six frames alternate between channels 0 and 1 and each gets different luma halves, so no two
  // records are alike.
  for (int i = 0; i < 6; ++i) frames.push_back({i % 2, 40 + 20 * i, 200 - 20 * i});
  const auto recording = BuildRecording(frames);
  const QString source = WriteFile(QStringLiteral("rec.wq"), recording);
  const auto old = OldCard(recording.size() + 7000);
  m_prompts.drive_to_open = WriteFile(QStringLiteral("card.img"), old);
  TForm1& form = MakeForm();
  Commands(form);
  ASSERT_TRUE(form.OpenRecording(source, false));
  // Without marks the whole recording is copied; the card is 7000 bytes longer, so its tail must
  // keep the old bytes.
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
  // Choosing the open recording itself as the card must give one error and leave its file intact.
  Item("SaveCard1")->trigger();
  EXPECT_EQ(m_prompts.errors.size(), 1u);
  EXPECT_TRUE(Bytes(source) == recording);
}

TEST_F(CardTools, StopEndsTheCopyWithWhatWasWrittenKept) {
  // 300 records make the copy long enough to be stopped partway; the card image is exactly the
  // recording's size.
  const std::vector<TestFrame> frames(300, TestFrame{0, 90, 90});
  const auto recording = BuildRecording(frames);
  const QString source = WriteFile(QStringLiteral("long.wq"), recording);
  const auto old = OldCard(recording.size());
  m_prompts.drive_to_open = WriteFile(QStringLiteral("card.img"), old);
  TForm1& form = MakeForm();
  Commands(form);
  ASSERT_TRUE(form.OpenRecording(source, false));
  form.Engine().ResetMarks();
  // The zero-delay timer fires only once the event loop runs, so the stop arrives while the copy
  // is under way; the expected count of fewer than 300 records depends on the copy processing
  // events.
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

// Both tools, the card chosen as the disk's node, a partition's node or a
// folder on it, over every kind of disk, and for a mounted card every answer
// and outcome of the unmounting: only a removable card that nothing uses
// when it is opened is written; every refusal is told in Russian and keeps
// every byte.
TEST_F(CardTools, EveryPathWritesOnlyAFreeRemovableCard) {
  // The tree calls the temporary folder's file system the card: the
  // recording copied lies on another, or it would be refused as the card's.
  const std::string rec = "/dev/shm/wqplay_" + std::to_string(::getpid()) + "_card_paths.wq";
  struct stat shm {
  }, temp{};
  // The test is skipped when /dev/shm is missing or shares the temporary folder's file system,
  // because there the recording would be refused as lying on the card.
  if (::stat("/dev/shm", &shm) != 0 || ::stat(m_dir.path().toLocal8Bit().constData(), &temp) != 0 ||
      shm.st_dev == temp.st_dev)
    GTEST_SKIP() << "no file system apart from the temporary folder's for the recording";
  const auto recording = BuildRecording({{0, 40, 200}, {1, 90, 90}, {0, 200, 40}});
  std::ofstream(rec, std::ios::binary)
      .write(reinterpret_cast<const char*>(recording.data()),
             static_cast<std::streamsize>(recording.size()));
  const std::size_t size = InitialisedStart(false).size() + 5000;

  // How the fake unmounter behaves in a case: not asked, declined by the user, failing, reporting
  // success while the table still lists the card, swapped on during the unmount, or truly
  // unmounting.
  enum class Unmounting { NotAsked, Declined, Fails, LeavesMounted, SwappedOnMeanwhile, Unmounts };
  enum class Told { Nothing, Box, Error };
  const QString fixed = QStringLiteral("несъемный");
  const QString system = QStringLiteral("работающая система");
  const struct {
    CardUse use;
    Unmounting unmounting;
    Told told;
    QStringList says;
  } cases[] = {
      {CardUse::Unused, Unmounting::NotAsked, Told::Nothing, {}},
      {CardUse::Fixed, Unmounting::NotAsked, Told::Box, {fixed}},
      {CardUse::Emmc, Unmounting::NotAsked, Told::Box, {fixed}},
      {CardUse::RootFs,
       Unmounting::NotAsked,
       Told::Box,
       {system, QStringLiteral("/ (раздел sdb1)")}},
      {CardUse::RootThroughDm,
       Unmounting::NotAsked,
       Told::Box,
       {system, QStringLiteral("/ (раздел dm-0)")}},
      {CardUse::Swap, Unmounting::NotAsked, Told::Box, {QStringLiteral("файл подкачки на sdb1")}},
      {CardUse::SwapFile,
       Unmounting::NotAsked,
       Told::Box,
       {QStringLiteral("файл подкачки на %1/card/swapfile").arg(m_dir.filePath("paths"))}},
      {CardUse::Mounted, Unmounting::Declined, Told::Nothing, {}},
      {CardUse::Mounted, Unmounting::Fails, Told::Error, {QStringLiteral("Не удалось отключить")}},
      {CardUse::Mounted,
       Unmounting::LeavesMounted,
       Told::Error,
       {QStringLiteral("подключены"), QStringLiteral("ничего не записано")}},
      {CardUse::Mounted,
       Unmounting::SwappedOnMeanwhile,
       Told::Box,
       {QStringLiteral("файл подкачки на sdb1")}},
      {CardUse::Mounted, Unmounting::Unmounts, Told::Nothing, {}},
      {CardUse::MountedThroughDm,
       Unmounting::LeavesMounted,
       Told::Error,
       {QStringLiteral("dm-0 в ")}},
      {CardUse::MountedThroughDm, Unmounting::Unmounts, Told::Nothing, {}},
  };
  // The three ways a target is named: the disk's device node, the partition's node, or a folder on
  // the card.
  enum class Form { DiskNode, PartitionNode, Folder };
  TForm1& form = MakeForm();
  CardCommands& commands = Commands(form);
  const fs::path root = m_dir.filePath(QStringLiteral("paths")).toStdString();
  // Node targets that cannot be made are skipped, and the skip is reported only after all folder
  // targets have run.
  bool skipped_nodes = false;
  for (const auto& c : cases) {
    for (const Form kind_of_target : {Form::DiskNode, Form::PartitionNode, Form::Folder}) {
      for (const bool init : {true, false}) {
        const FakeCardTree tree(root, c.use, size);
        // Where the tree cannot make device nodes, only the folder target is tried.
        if (kind_of_target != Form::Folder && !tree.HasNodes()) {
          skipped_nodes = true;
          continue;
        }
        const std::string target = kind_of_target == Form::Folder
                                       ? tree.Folder()
                                       : tree.Node(kind_of_target == Form::PartitionNode);
        SCOPED_TRACE((init ? "Init SD-card, " : "Сохранить оригинал на карту, ") + target +
                     ", case " + std::to_string(&c - cases));
        commands.SetDeviceRoots(tree.Roots());
        // m_unmounter is reset by assignment, so the commands, which were given its address, keep
        // using the same object with fresh settings.
        m_unmounter = FakeUnmounter{};
        m_unmounter.mountinfo = tree.MountTable();
        m_unmounter.swaps = tree.SwapList();
        m_unmounter.succeed = c.unmounting != Unmounting::Fails;
        m_unmounter.leave_mounted = c.unmounting == Unmounting::LeavesMounted;
        if (c.unmounting == Unmounting::SwappedOnMeanwhile)
          m_unmounter.swap_line = "/dev/sdb1\tpartition\t1024\t0\t-2";
        // Only the Declined case answers the unmount question with no.
        m_prompts.answer_yes = c.unmounting != Unmounting::Declined;
        m_prompts.questions.clear();
        m_prompts.errors.clear();
        m_boxes.refusals.clear();
        m_prompts.drive_to_open = QString::fromStdString(target);
        if (init) {
          // Time1 selects the packed layout, which matches InitialisedStart(false) in the expected
          // bytes.
          Item("Time1")->trigger();  // the packed layout
          Item("InitSD1")->trigger();
        } else {
          // The recording is reopened for every copy, with its marks cleared so that the whole of
          // it is written.
          ASSERT_TRUE(form.OpenRecording(QString::fromStdString(rec), false));
          form.Engine().ResetMarks();
          Item("SaveCard1")->trigger();
        }

        // A question is asked only in the cases that involve unmounting.
        EXPECT_EQ(m_prompts.questions.size(), c.unmounting == Unmounting::NotAsked ? 0u : 1u);
        // Depending on the case, the expected phrases must appear in the card refusal boxes or in
        // the error boxes, and each phrase must be in each message of that list.
        const std::vector<QString>& told =
            c.told == Told::Box ? m_boxes.refusals : m_prompts.errors;
        EXPECT_EQ(m_boxes.refusals.size(), c.told == Told::Box ? 1u : 0u);
        EXPECT_EQ(m_prompts.errors.size(), c.told == Told::Error ? 1u : 0u);
        for (const QString& text : c.says) {
          for (const QString& message : told)
            EXPECT_TRUE(message.contains(text))
                << text.toStdString() << " not in: " << message.toStdString();
        }
        // Bytes are written only for an unused card or after a real unmount; every other outcome
        // must leave the old bytes.
        const bool written = c.use == CardUse::Unused || c.unmounting == Unmounting::Unmounts;
        auto expected = tree.OldBytes();
        if (written) {
          const auto start = init ? InitialisedStart(false) : recording;
          std::copy(start.begin(), start.end(), expected.begin());
        }
        EXPECT_TRUE(tree.DeviceBytes() == expected) << (written ? "not written" : "written");
      }
    }
  }
  std::remove(rec.c_str());
  // The skip comes last, so every folder case has already been checked and counted.
  if (skipped_nodes) GTEST_SKIP() << "device nodes cannot be made here: only folders were tried";
}

// An unattended run opens no chooser and shows no card box: the card tools
// stop before choosing, whatever the chooser would have answered.
TEST_F(CardTools, AnUnattendedRunChoosesNoCard) {
  const QString folder = FakeCard(false, 100000);
  TForm1& form = MakeForm();
  Commands(form);
  m_prompts.drive_to_open = folder;
  // Unattended prompts wrap the test's double, and a separate set of card commands is built over
  // them without an unmounter.
  ProgramPrompts unattended(m_prompts);
  unattended.SetUnattended(true);
  CardCommands commands(form, unattended);
  commands.SetCardPrompts(&m_boxes);
  commands.SetDeviceRoots(m_roots);
  // InitSD1Click returns false without opening the chooser, so the chooser's prepared answer is
  // never used and the card keeps its bytes.
  EXPECT_FALSE(commands.InitSD1Click());
  EXPECT_EQ(m_prompts.drive_dialogs, 0);
  EXPECT_TRUE(m_boxes.refusals.empty());
  EXPECT_TRUE(Bytes(m_card) == OldCard(100000));
}

// Letters, digits and underscores stay as they are in the object path, while '-' and '.' become an
// underscore followed by two hex digits of their character code.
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
