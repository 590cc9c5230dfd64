/*
 * Finds removable whole disks by reading the kernel's sysfs tree and udev's database under roots.
 * FindRemovableDevices walks the block folder, keeps the names IsRemovableDisk accepts and fills
 * each entry from sysfs attributes through ReadSysfsLine. WholeDeviceForPath goes the other way,
 * from a mounted path to its disk node.
 */
#include "core/platform/removable_drives.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace wq {

namespace fs = std::filesystem;

namespace {


// The udev record of a block device is the file "b" plus its major:minor numbers, and a property
// line reads "E:NAME=1". A missing file gives no lines, so false.
bool UdevSays(const DeviceRoots& roots, const std::string& dev_numbers,
              const std::string& property) {
  std::ifstream in(fs::path(roots.udev_data) / ("b" + dev_numbers));
  std::string line;
  while (std::getline(in, line))
    if (line == "E:" + property + "=1") return true;
  return false;
}

// The first check that decides wins. An mmcblk card answers from its type alone, so udev is asked
// only about other devices and about eMMC boot and rpmb areas.
bool IsRemovable(const DeviceRoots& roots, const fs::path& block, const std::string& name) {
  if (ReadSysfsLine(block / "removable") == "1") return true;
  // A card in an SD slot; an eMMC soldered to the board says "MMC" and is fixed.
  if (name.rfind("mmcblk", 0) == 0 && name.find("boot") == std::string::npos &&
      name.find("rpmb") == std::string::npos)
    return ReadSysfsLine(block / "device" / "type") != "MMC";
  const std::string numbers = ReadSysfsLine(block / "dev");
  if (numbers.empty()) return false;
  return UdevSays(roots, numbers, "ID_DRIVE_FLASH_SD") || UdevSays(roots, numbers, "ID_HOTPLUG");
}

}  // namespace

std::vector<RemovableDevice> FindRemovableDevices(const DeviceRoots& roots) {
  std::vector<RemovableDevice> devices;
  const fs::path block_dir = fs::path(roots.sysfs) / "block";
  std::error_code ec;
  // On an error, ec is set and the loop runs no times, giving an empty list.
  for (const auto& entry : fs::directory_iterator(block_dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (!IsRemovableDisk(name, roots)) continue;
    RemovableDevice device;
    device.name = name;
    device.path = (fs::path(roots.dev) / name).string();
    const std::string vendor = ReadSysfsLine(entry.path() / "device" / "vendor");
    std::string model = ReadSysfsLine(entry.path() / "device" / "model");
    if (model.empty()) model = ReadSysfsLine(entry.path() / "device" / "name");  // MMC cards
    // Example: vendor "Generic" and model "Card Reader" give "Generic Card Reader"; either one
    // alone is used as it is.
    device.model = vendor.empty() ? model : model.empty() ? vendor : vendor + " " + model;
    const std::string sectors = ReadSysfsLine(entry.path() / "size");
    // Example: 62333952 sectors give 31914983424 bytes.
    device.size = sectors.empty() ? 0 : std::stoll(sectors) * 512;  // always 512-byte units
    devices.push_back(device);
  }
  std::sort(devices.begin(), devices.end(),
            [](const RemovableDevice& a, const RemovableDevice& b) { return a.name < b.name; });
  return devices;
}

bool IsRemovableDisk(const std::string& name, const DeviceRoots& roots) {
  // Loop, RAM, device-mapper and optical devices never hold a recorder card.
  if (name.empty() || name.rfind("loop", 0) == 0 || name.rfind("ram", 0) == 0 ||
      name.rfind("dm-", 0) == 0 || name.rfind("sr", 0) == 0 || name.rfind("zram", 0) == 0)
    return false;
  const fs::path block = fs::path(roots.sysfs) / "block" / name;
  std::error_code ec;
  // Only whole disks sit directly under block, so a partition name such as "sdb1" finds no folder
  // here.
  if (!fs::is_directory(block, ec)) return false;
  return IsRemovable(roots, block, name);
}

std::optional<std::string> WholeDeviceForPath(const std::string& path, const DeviceRoots& roots) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  // For a device node, stat names the device it stands for (st_rdev); for any other file, it names
  // the device holding its file system (st_dev).
  const dev_t dev = S_ISBLK(st.st_mode) ? st.st_rdev : st.st_dev;
  const std::string numbers = std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
  std::error_code ec;
  // The major:minor link leads into the device's own folder, e.g. .../block/sdb/sdb1; canonical
  // fails when no entry has those numbers.
  fs::path node = fs::canonical(fs::path(roots.sysfs) / "dev" / "block" / numbers, ec);
  if (ec) return std::nullopt;
  // A partition's folder lies inside its disk's folder and carries a "partition" file.
  if (fs::exists(node / "partition")) node = node.parent_path();
  return (fs::path(roots.dev) / node.filename()).string();
}

std::string DeviceLabel(const RemovableDevice& device) {
  char size[32];
  // Decimal gigabytes: 31914983424 bytes give "31.9 GB", in a label such as "/dev/sdb  Generic
  // Card Reader  (31.9 GB)".
  std::snprintf(size, sizeof size, "%.1f GB", static_cast<double>(device.size) / 1e9);
  const std::string model = device.model.empty() ? "Removable device" : device.model;
  return device.path + "  " + model + "  (" + (device.size > 0 ? size : "no medium") + ")";
}

// A missing file leaves line empty, so "" comes back; the trailing trim also drops a CR or LF.
std::string ReadSysfsLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  const auto first = line.find_first_not_of(" \t");
  const auto last = line.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? std::string{} : line.substr(first, last - first + 1);
}

}  // namespace wq
