// wqtool card init and card write against image files standing for cards:
// the bytes written, the bytes after them kept, the recording never written,
// and the targets refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "card_fake_tree.h"
#include "card_init_bytes.h"
#include "mixed_recording.h"
#include "wqtool_runner.h"

namespace wq {
namespace {

using test::CardUse;
using test::FakeCardTree;
using test::InitialisedStart;
using test::Join;
using test::MakeMixed;
using test::Mixed;
using test::Only;
using test::ReadFile;
using test::Seq;
using test::WriteFile;
using wqtest::RunWqtool;
using wqtest::TempFile;

std::vector<std::uint8_t> OldCard(std::size_t size) {
  std::mt19937 random(5);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

TEST(WqtoolCard, InitWritesTheUnitsOfTheLayout) {
  const std::string image = TempFile("init.img");
  std::remove(image.c_str());
  // A new image holds what was written; unpacked is the default layout.
  auto r = RunWqtool("card init '" + image + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ReadFile(image) == InitialisedStart(true));
  EXPECT_NE(r.out.find("wrote 17 initialisation Units of 43520 bytes"), std::string::npos) << r.out;

  // An existing image keeps its size and what lies after the Units.
  const auto old = OldCard(InitialisedStart(false).size() + 70000);
  WriteFile(image, old);
  r = RunWqtool("card init '" + image + "' --layout packed");
  ASSERT_EQ(r.status, 0) << r.err;
  auto expected = old;
  const auto start = InitialisedStart(false);
  std::copy(start.begin(), start.end(), expected.begin());
  EXPECT_TRUE(ReadFile(image) == expected);

  // Size 0 stands for a reader without a card: nothing happens.
  WriteFile(image, {});
  r = RunWqtool("card init '" + image + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("size 0: nothing written"), std::string::npos) << r.out;
  EXPECT_TRUE(ReadFile(image).empty());
  std::remove(image.c_str());
}

TEST(WqtoolCard, WriteCopiesTheBlockOfTheViewOntoTheStart) {
  const Mixed m = MakeMixed(12);
  const std::string rec = TempFile("card_rec.wq");
  WriteFile(rec, m.bytes);
  const std::string image = TempFile("write.img");
  const struct {
    std::string options;
    std::vector<int> records;
  } cases[] = {
      {"", Seq(0, 12)},  // no marks: the whole recording
      {"--view 2", Only(Seq(0, 12), 1, m)},
      {"--start " + std::to_string(m.UnitOf(9)) + " --end " + std::to_string(m.UnitOf(2)),
       Join(Seq(9, 12), Seq(0, 2))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const auto old = OldCard(m.bytes.size() + 1234);
    WriteFile(image, old);
    const auto r = RunWqtool("card write '" + rec + "' '" + image + "' " + c.options);
    ASSERT_EQ(r.status, 0) << r.err;
    auto expected = old;
    const auto copied = m.Concat(c.records);
    std::copy(copied.begin(), copied.end(), expected.begin());
    EXPECT_TRUE(ReadFile(image) == expected);
    EXPECT_NE(r.out.find("wrote " + std::to_string(c.records.size()) + " frame records"),
              std::string::npos)
        << r.out;
  }
  EXPECT_TRUE(ReadFile(rec) == m.bytes);

  // A card too small for the block takes the records that fit and says so.
  const auto old = OldCard(m.Concat(Seq(0, 2)).size() + 100);
  WriteFile(image, old);
  const auto full = RunWqtool("card write '" + rec + "' '" + image + "'");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("is full"), std::string::npos) << full.err;
  EXPECT_EQ(ReadFile(image).size(), old.size());
  std::remove(image.c_str());
  std::remove(rec.c_str());
}

TEST(WqtoolCard, RefusedTargetsAndUsage) {
  const Mixed m = MakeMixed(3);
  const std::string rec = TempFile("card_self.wq");
  WriteFile(rec, m.bytes);
  const struct {
    std::string args;
    std::string says;
  } cases[] = {
      {"card write '" + rec + "' '" + rec + "'", "holds the recording being copied"},
      {"card init /dev/null", "neither a block device"},
      {"card init", "one TARGET"},
      {"card write '" + rec + "'", "REC and TARGET"},
      {"card init x.img --layout wide", "--layout must be packed or unpacked"},
      {"card erase x.img", "unknown card tool 'erase'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const auto r = RunWqtool(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_TRUE(ReadFile(rec) == m.bytes);
  std::remove(rec.c_str());
}

// wqtool reads the kernel's view from the tree named in the environment
// for as long as this lives.
class DeviceTreeInEnvironment {
 public:
  explicit DeviceTreeInEnvironment(const std::string& root) {
    ::setenv("WQTOOL_DEVICE_TREE", root.c_str(), 1);
  }
  ~DeviceTreeInEnvironment() { ::unsetenv("WQTOOL_DEVICE_TREE"); }
};

// Every way wqtool is told to write a card (init and write; the disk's node,
// a partition's node or a folder on the card; with and without --unmount)
// over every kind of disk: only a removable card nobody uses is written;
// anything else is refused with its reason and keeps every byte.
TEST(WqtoolCard, EveryPathWritesOnlyAFreeRemovableCard) {
  const Mixed m = MakeMixed(3);
  // The tree calls the temporary folder's file system the card: a recording
  // there would be refused as the card's own, so it lies on another.
  const std::string rec = "/dev/shm/wqtool_" + std::to_string(::getpid()) + "_card_paths.wq";
  struct stat shm {
  }, temp{};
  if (::stat("/dev/shm", &shm) != 0 || ::stat(::testing::TempDir().c_str(), &temp) != 0 ||
      shm.st_dev == temp.st_dev)
    GTEST_SKIP() << "no file system apart from the temporary folder's for the recording";
  WriteFile(rec, m.bytes);
  const std::string root = TempFile("tree");
  const std::string mount_point = root + "/card";
  const std::size_t size = InitialisedStart(true).size() + 5000;
  const std::string not_removable = "DRIVE not removable!";
  const struct {
    CardUse use;
    const char* name;
    std::vector<std::string> says;             // without --unmount
    std::vector<std::string> says_unmounting;  // with it; empty: as without
  } kinds[] = {
      {CardUse::Unused, "unused card", {}, {}},
      {CardUse::Fixed, "fixed disk", {not_removable, "does not report it removable"}, {}},
      {CardUse::Emmc, "eMMC", {not_removable, "does not report it removable"}, {}},
      {CardUse::RootFs, "system disk", {not_removable, "/ is mounted from sdb1"}, {}},
      {CardUse::RootThroughDm, "system through dm", {not_removable, "/ is mounted from dm-0"}, {}},
      {CardUse::Swap, "swap", {not_removable, "swap on sdb1"}, {}},
      {CardUse::SwapFile, "swap file", {not_removable, "swap on " + root + "/card/swapfile"}, {}},
      {CardUse::Mounted,
       "mounted partition",
       {"sdb1 on " + mount_point, "give --unmount"},
       {"cannot unmount " + mount_point}},
      {CardUse::MountedThroughDm,
       "mounted through dm",
       {"dm-0 on " + mount_point, "give --unmount"},
       {"cannot unmount " + mount_point}},
  };
  enum class Form { DiskNode, PartitionNode, Folder };
  const DeviceTreeInEnvironment environment(root);
  bool skipped_nodes = false;
  for (const auto& kind : kinds) {
    for (const Form form : {Form::DiskNode, Form::PartitionNode, Form::Folder}) {
      for (const bool unmount : {false, true}) {
        for (const bool init : {true, false}) {
          const FakeCardTree tree(root, kind.use, size);
          if (form != Form::Folder && !tree.HasNodes()) {
            skipped_nodes = true;
            continue;
          }
          const std::string target =
              form == Form::Folder ? tree.Folder() : tree.Node(form == Form::PartitionNode);
          const std::string args = (init ? "card init '" : "card write '" + rec + "' '") + target +
                                   "'" + (unmount ? " --unmount" : "");
          SCOPED_TRACE(std::string(kind.name) + ": wqtool " + args);
          const auto r = RunWqtool(args);
          if (kind.use == CardUse::Unused) {
            ASSERT_EQ(r.status, 0) << r.err;
            auto expected = tree.OldBytes();
            const auto start = init ? InitialisedStart(true) : m.Concat(Seq(0, 3));
            std::copy(start.begin(), start.end(), expected.begin());
            EXPECT_TRUE(tree.DeviceBytes() == expected);
            continue;
          }
          EXPECT_EQ(r.status, 1);
          const auto& says =
              unmount && !kind.says_unmounting.empty() ? kind.says_unmounting : kind.says;
          for (const std::string& text : says)
            EXPECT_NE(r.err.find(text), std::string::npos) << text << " not in: " << r.err;
          EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
          EXPECT_TRUE(tree.DeviceBytes() == tree.OldBytes());
        }
      }
    }
  }
  EXPECT_TRUE(ReadFile(rec) == m.bytes);
  std::remove(rec.c_str());
  if (skipped_nodes) GTEST_SKIP() << "device nodes cannot be made here: only folders were tried";
}

}  // namespace
}  // namespace wq
