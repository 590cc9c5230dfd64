// Discovery of removable devices on a fake sysfs and udev tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/platform/removable_drives.h"

namespace wq {
namespace {

namespace fs = std::filesystem;

// Builds a fake sysfs and udev tree in a temp folder named after the process id, removed before
// and after each test. The device root stays /dev, so found paths read /dev/<name>.
class FakeTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("wq_sysfs_" + std::to_string(::getpid()));
    fs::remove_all(root);
    roots.sysfs = (root / "sys").string();
    roots.udev_data = (root / "udev").string();
    roots.dev = "/dev";
    fs::create_directories(root / "udev");
  }
  void TearDown() override { fs::remove_all(root); }

  void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // Each file ends with a newline, as sysfs files do, so the reader must cope with it.
    std::ofstream(file) << text << "\n";
  }
  // Size is written in 512-byte sectors and dev as major:minor. The vendor gets two trailing
  // spaces, and the expected "Generic Card Reader" shows they are trimmed.
  void Disk(const std::string& name, const std::string& removable, std::int64_t sectors,
            const std::string& dev, const std::string& vendor = "", const std::string& model = "") {
    const fs::path d = root / "sys" / "block" / name;
    Write(d / "removable", removable);
    Write(d / "size", std::to_string(sectors));
    Write(d / "dev", dev);
    if (!vendor.empty()) Write(d / "device" / "vendor", vendor + "  ");
    if (!model.empty()) Write(d / "device" / "model", model);
  }

  fs::path root;
  DeviceRoots roots;
};

// Kept: the kernel-removable sdb, sdc flagged by its udev record b8:32, the SD slot mmcblk0 and
// sdd with no medium. Left out: the fixed sda, the eMMC boot area, and loop0 even though it says
// removable. The expected order is by name. The 62333952 sectors of sdb are 31,914,983,424 bytes,
// labelled 31.9 GB.
TEST_F(FakeTree, FindsRemovableDisksOnly) {
  Disk("sda", "0", 1000215216, "8:0", "ATA", "Samsung SSD");       // fixed system disk
  Disk("sdb", "1", 62333952, "8:16", "Generic", "Card Reader");    // kernel says removable
  Disk("sdc", "0", 15523840, "8:32", "Kingston", "DataTraveler");  // udev: hot-pluggable
  Disk("mmcblk0", "0", 31116288, "179:0");                         // SD slot
  Write(root / "sys" / "block" / "mmcblk0" / "device" / "name", "SD32G");
  Disk("mmcblk0boot0", "0", 8192, "179:8");              // eMMC boot area
  Disk("loop0", "1", 100, "7:0");                        // never a card
  Disk("sdd", "1", 0, "8:48", "Generic", "Empty Slot");  // no medium
  Write(root / "udev" / "b8:32", "E:ID_BUS=usb\nE:ID_HOTPLUG=1");

  const auto devices = FindRemovableDevices(roots);
  std::vector<std::string> names;
  for (const auto& d : devices) names.push_back(d.name);
  EXPECT_EQ(names, (std::vector<std::string>{"mmcblk0", "sdb", "sdc", "sdd"}));
  // For an mmc device the model comes from device/name.
  EXPECT_EQ(devices[0].model, "SD32G");
  EXPECT_EQ(devices[0].size, 31116288LL * 512);
  EXPECT_EQ(devices[1].path, "/dev/sdb");
  EXPECT_EQ(devices[1].model, "Generic Card Reader");
  EXPECT_EQ(devices[3].size, 0);
  EXPECT_NE(DeviceLabel(devices[3]).find("no medium"), std::string::npos);
  EXPECT_NE(DeviceLabel(devices[1]).find("31.9 GB"), std::string::npos);
}

// Without sys/block the search returns an empty list rather than failing.
TEST_F(FakeTree, NoBlockFolderMeansNoDevices) { EXPECT_TRUE(FindRemovableDevices(roots).empty()); }

}  // namespace
}  // namespace wq
