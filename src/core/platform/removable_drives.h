#pragma once
// Discovery of removable block devices (card readers, SD slots, USB sticks)
// on Linux, read from sysfs and udev's database.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wq {

struct RemovableDevice {
  std::string name;       ///< kernel name, e.g. "sdb" or "mmcblk0"
  std::string path;       ///< device node, e.g. "/dev/sdb"
  std::string model;      ///< vendor and model as the kernel reports them; may be empty
  std::int64_t size = 0;  ///< bytes; 0 when no medium is inserted
};

/// Where the kernel's and udev's views are read from; tests point these at a
/// fake tree.
struct DeviceRoots {
  std::string sysfs = "/sys";
  std::string udev_data = "/run/udev/data";
  std::string dev = "/dev";
  /// Where the mount table (self/mountinfo) and the swap list (swaps) live.
  std::string proc = "/proc";
};

/// Whole disks that are removable: the kernel's removable flag, an MMC/SD
/// device, or udev marking it an SD card or hot-pluggable. Sorted by name.
std::vector<RemovableDevice> FindRemovableDevices(const DeviceRoots& roots = {});

/// Whether the whole disk `name` (a kernel name such as "sdb") counts as
/// removable by the rule FindRemovableDevices lists with. Loop, RAM,
/// device-mapper and optical devices never do.
bool IsRemovableDisk(const std::string& name, const DeviceRoots& roots = {});

/// The whole-disk device node that holds the file system of `path` (a folder
/// on a mounted card), or nothing when it is not on a block device.
std::optional<std::string> WholeDeviceForPath(const std::string& path,
                                              const DeviceRoots& roots = {});

/// The first line of a sysfs attribute file without the blanks around it; ""
/// when the file is missing.
std::string ReadSysfsLine(const std::filesystem::path& file);

/// "Generic Card Reader  (31.9 GB)"-style label for choosers.
std::string DeviceLabel(const RemovableDevice& device);

}  // namespace wq
