// Where a card tool may write: devices examined on a fake sysfs tree with a
// fake mount table and swap list, every refusal, a folder deep on a mounted
// card standing for its whole device, and image files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/card/card_target.h"
#include "core/card/device_use.h"
#include "mixed_recording.h"
#include "temp_files.h"

namespace wq {
namespace {

namespace fs = std::filesystem;

class CardTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(::testing::TempDir()) / ("wq_card_" + std::to_string(::getpid()));
    fs::remove_all(root);
    roots.sysfs = (root / "sys").string();
    roots.udev_data = (root / "udev").string();
    roots.proc = (root / "proc").string();
    roots.dev = "/dev";
    fs::create_directories(root / "udev");
    Write(root / "proc" / "self" / "mountinfo", "");
    Write(root / "proc" / "swaps", "Filename\tType\tSize\tUsed\tPriority");
  }
  void TearDown() override { fs::remove_all(root); }

  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
  }
  void Disk(const std::string& name, bool removable, const std::string& dev) {
    Write(root / "sys" / "block" / name / "removable", removable ? "1" : "0");
    Write(root / "sys" / "block" / name / "dev", dev);
  }
  fs::path Partition(const std::string& disk, const std::string& name, const std::string& dev) {
    const fs::path folder = root / "sys" / "block" / disk / name;
    Write(folder / "partition", "1");
    Write(folder / "dev", dev);
    return folder;
  }
  void Mounts(const std::string& lines) { Write(root / "proc" / "self" / "mountinfo", lines); }
  void Swaps(const std::string& lines) {
    Write(root / "proc" / "swaps", "Filename\tType\tSize\tUsed\tPriority\n" + lines);
  }
  CardTargetInfo Device(const std::string& name) {
    return {"/dev/" + name, true, ExamineDevice(name, roots)};
  }

  fs::path root;
  DeviceRoots roots;
};

TEST_F(CardTarget, EveryRefusalOfADevice) {
  Disk("sda", false, "8:0");  // the fixed system disk
  Partition("sda", "sda1", "8:1");
  Partition("sda", "sda2", "8:2");
  Disk("sdb", true, "8:16");  // a card with a mounted file system
  Partition("sdb", "sdb1", "8:17");
  Disk("sdc", true, "8:32");  // a card nobody uses
  Partition("sdc", "sdc1", "8:33");
  Disk("sdd", true, "8:48");  // a stick the system swaps on
  Partition("sdd", "sdd1", "8:49");
  Disk("sde", true, "8:64");  // an encrypted card, mounted through the device mapper
  Write(Partition("sde", "sde1", "8:65") / "holders" / "dm-0" / ".keep", "");
  Write(root / "sys" / "block" / "dm-0" / "dev", "254:0");
  Write(root / "sys" / "block" / "dm-0" / "dm" / "name", "cardcrypt");
  Disk("sdf", true, "8:80");  // a stick the system runs from
  Partition("sdf", "sdf1", "8:81");
  Disk("mmcblk0", false, "179:0");  // an SD slot: removable by its kind
  Disk("mmcblk1", false, "179:8");  // an eMMC soldered to the board
  Write(root / "sys" / "block" / "mmcblk1" / "device" / "type", "MMC");
  Mounts(
      "22 1 8:2 / / rw,relatime - ext4 /dev/sda2 rw\n"
      "30 22 8:1 / /boot/efi rw - vfat /dev/sda1 rw\n"
      "40 22 8:17 / /media/u/CARD\\040ONE rw,nosuid - vfat /dev/sdb1 rw\n"
      "41 22 254:0 / /mnt/secret rw - ext4 /dev/mapper/cardcrypt rw\n"
      "42 22 8:81 / /run/live rw - ext4 /dev/sdf1 rw\n"
      "43 1 8:81 / / rw - overlay overlay rw");
  Swaps("/dev/sdd1\tpartition\t1048572\t0\t-2");

  const struct {
    const char* disk;
    std::optional<CardRefusalKind> refusal;
    const char* reason_holds;
  } cases[] = {
      {"sda", CardRefusalKind::NotRemovable, "removable"},
      {"mmcblk1", CardRefusalKind::NotRemovable, "removable"},
      {"sdf", CardRefusalKind::SystemDevice, "/ is mounted from sdf1"},
      {"sdd", CardRefusalKind::SystemDevice, "swap on sdd1"},
      {"sdb", CardRefusalKind::Mounted, "sdb1 on /media/u/CARD ONE"},
      {"sde", CardRefusalKind::Mounted, "dm-0 on /mnt/secret"},
      {"sdc", std::nullopt, ""},
      {"mmcblk0", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.disk);
    const CardTargetInfo info = Device(c.disk);
    EXPECT_EQ(info.path, std::string("/dev/") + c.disk);
    if (!c.refusal) {
      EXPECT_NO_THROW(CheckCardTarget(info));
      continue;
    }
    try {
      CheckCardTarget(info);
      ADD_FAILURE() << "not refused";
    } catch (const CardRefusal& refusal) {
      EXPECT_EQ(refusal.kind, *c.refusal);
      EXPECT_EQ(refusal.target, info.path);
      EXPECT_NE(refusal.reason.find(c.reason_holds), std::string::npos) << refusal.reason;
    }
  }
  // A mounted card passes when its file systems are to be unmounted first;
  // the system's disks never do.
  EXPECT_NO_THROW(CheckCardTarget(Device("sdb"), true));
  EXPECT_THROW(CheckCardTarget(Device("sdf"), true), CardRefusal);
  EXPECT_THROW(CheckCardTarget(Device("sda"), true), CardRefusal);
  const DeviceUse sdb = ExamineDevice("sdb", roots);
  ASSERT_EQ(sdb.mounts.size(), 1u);
  EXPECT_EQ(sdb.mounts[0].device, "sdb1");
  EXPECT_EQ(sdb.mounts[0].mount_point, "/media/u/CARD ONE");
}

TEST_F(CardTarget, AFolderDeepOnAMountedCardStandsForItsWholeDevice) {
  const fs::path folder = root / "card" / "DCIM" / "100" / "deep";
  fs::create_directories(folder);
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  const std::string numbers =
      std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  // The file system of the folder is the card's first partition.
  Disk("sdb", true, "8:16");
  Partition("sdb", "sdb1", numbers);
  fs::create_directories(root / "sys" / "dev" / "block");
  fs::create_symlink("../../block/sdb/sdb1", root / "sys" / "dev" / "block" / numbers);
  Mounts("40 22 " + numbers + " / " + (root / "card").string() + " rw - vfat /dev/sdb1 rw");

  const CardTargetInfo info = ResolveCardTarget(folder.string(), roots);
  EXPECT_TRUE(info.device);
  EXPECT_EQ(info.path, "/dev/sdb");
  EXPECT_EQ(info.use.name, "sdb");
  ASSERT_EQ(info.use.mounts.size(), 1u);
  EXPECT_EQ(info.use.mounts[0].mount_point, (root / "card").string());
  try {
    CheckCardTarget(info);
    ADD_FAILURE() << "a mounted card was not refused";
  } catch (const CardRefusal& refusal) {
    EXPECT_EQ(refusal.kind, CardRefusalKind::Mounted);
  }
  // A recording on the card is never overwritten by its own copy.
  const std::string recording = (folder / "rec.wq").string();
  test::WriteFile(recording, {1, 2, 3});
  try {
    CheckNotSource(info, recording, roots);
    ADD_FAILURE() << "the card holding the recording was not refused";
  } catch (const CardRefusal& refusal) {
    EXPECT_EQ(refusal.kind, CardRefusalKind::Source);
  }
}

TEST_F(CardTarget, WhatIsNoCardIsRefused) {
  // No fake sysfs entry for the file system of the temporary folder: it lies
  // on no block device the kernel lists.
  const fs::path folder = root / "plain";
  fs::create_directories(folder);
  // In the device folder a name is a device node or nothing: a missing card's
  // name must not become a new file that takes the bytes, nor a plain file
  // left there by such a write be written again as if it were the card.
  roots.dev = (root / "dev").string();
  Write(root / "dev" / "sdc", "stale");
  const struct {
    std::string target;
    const char* reason_holds;
  } cases[] = {
      {folder.string(), "no block device"},
      {"/dev/null", "neither a block device"},
      {(root / "dev" / "sdz").string(), "no such device"},
      {(root / "dev" / "sdc").string(), "plain file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    try {
      ResolveCardTarget(c.target, roots);
      ADD_FAILURE() << "not refused";
    } catch (const CardRefusal& refusal) {
      EXPECT_EQ(refusal.kind, CardRefusalKind::NotACard);
      EXPECT_NE(refusal.reason.find(c.reason_holds), std::string::npos) << refusal.reason;
    }
  }
  EXPECT_FALSE(fs::exists(root / "dev" / "sdz"));
  // The shared-memory folder under it holds files like any other folder.
  fs::create_directories(root / "dev" / "shm");
  EXPECT_FALSE(ResolveCardTarget((root / "dev" / "shm" / "card.img").string(), roots).device);
}

TEST_F(CardTarget, TheWriterExaminesTheDeviceAgainRightBeforeTheOpen) {
  // The card sdc was chosen with its file system mounted, to be unmounted
  // first; what the tables say when the writer opens it decides.
  roots.dev = (root / "dev").string();
  fs::create_directories(roots.dev);
  Disk("sdc", true, "8:32");
  Partition("sdc", "sdc1", "8:33");
  const std::string mounted = "40 22 8:33 / " + (root / "mnt").string() + " rw - vfat /dev/sdc1 rw";
  const struct {
    const char* name;
    std::string mounts_at_open;
    std::string swaps_at_open;
    bool node_is_null = false;
    std::optional<CardRefusalKind> refusal;
  } cases[] = {
      {"unmounted", "", "", false, std::nullopt},
      {"the unmount failed without saying so", mounted, "", false, CardRefusalKind::Mounted},
      {"swapped on since", "", "/dev/sdc1\tpartition\t1024\t0\t-2", false,
       CardRefusalKind::SystemDevice},
      {"the node is no block device", "", "", true, CardRefusalKind::NotACard},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(root / "dev" / "sdc");
    if (c.node_is_null) {
      fs::create_symlink("/dev/null", root / "dev" / "sdc");
    } else {
      test::WriteFile((root / "dev" / "sdc").string(), std::vector<std::uint8_t>(50000, 7));
    }
    Mounts(mounted);
    Swaps("");
    const CardTargetInfo chosen{(root / "dev" / "sdc").string(), true, ExamineDevice("sdc", roots)};
    ASSERT_NO_THROW(CheckCardTarget(chosen, true));
    Mounts(c.mounts_at_open);
    Swaps(c.swaps_at_open);
    if (!c.refusal) {
      CardWriter card(chosen, roots);
      EXPECT_EQ(card.Capacity(), 50000);
      continue;
    }
    try {
      CardWriter card(chosen, roots);
      ADD_FAILURE() << "opened for writing";
    } catch (const CardRefusal& refusal) {
      EXPECT_EQ(refusal.kind, *c.refusal) << refusal.what();
    }
  }
}

TEST_F(CardTarget, ImageFilesAndTheRecordingItself) {
  const std::string image = wqtest::TempFile("card.img");
  std::remove(image.c_str());
  const CardTargetInfo fresh = ResolveCardTarget(image, roots);
  EXPECT_FALSE(fresh.device);
  EXPECT_NO_THROW(CheckCardTarget(fresh));
  {
    CardWriter card(fresh);
    EXPECT_FALSE(card.Bounded());
  }
  test::WriteFile(image, std::vector<std::uint8_t>(1000, 7));
  const CardTargetInfo existing = ResolveCardTarget(image, roots);
  CardWriter card(existing);
  EXPECT_EQ(card.Capacity(), 1000);
  EXPECT_TRUE(card.Fits(1000));
  EXPECT_FALSE(card.Fits(1001));
  card.Close();
  EXPECT_THROW(CheckNotSource(existing, image, roots), CardRefusal);
  EXPECT_NO_THROW(CheckNotSource(existing, "", roots));
  std::remove(image.c_str());
}

TEST_F(CardTarget, APermissionFailureIsToldAsSuch) {
  // Root may write any file it owns; a read-only sysfs attribute refuses
  // even root.
  std::string target = wqtest::TempFile("readonly.img");
  test::WriteFile(target, {1});
  ::chmod(target.c_str(), 0444);
  if (::geteuid() == 0) target = "/sys/kernel/uevent_seqnum";
  if (!fs::exists(target)) GTEST_SKIP() << "no read-only file to try";
  try {
    CardWriter card(ResolveCardTarget(target, roots));
    ADD_FAILURE() << "opened for writing";
  } catch (const CardWriteError& error) {
    EXPECT_TRUE(error.PermissionDenied()) << error.what();
    EXPECT_NE(std::string(error.what()).find(target), std::string::npos);
  }
  std::remove(wqtest::TempFile("readonly.img").c_str());
}

}  // namespace
}  // namespace wq
