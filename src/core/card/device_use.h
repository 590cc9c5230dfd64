#pragma once
// What a whole disk is used for right now: which of its partitions (and the
// mapped or RAID devices built on them) are mounted where, and whether it
// holds the running system (the root, /boot, /usr or /var file system, or
// swap). Read from sysfs, the mount table and the swap list, so that a card
// tool never writes over a disk the system or a mounted file system uses.

#include <sys/types.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/platform/removable_drives.h"

namespace wq {

/// A file system mounted from the disk or from a device built on it.
struct MountedFilesystem {
  std::string device;       ///< kernel name of the mounted device, e.g. "sdb1"
  std::string mount_point;  ///< where it is mounted, e.g. "/media/user/CARD"
};

/// A part of the running system the disk holds: a file system mounted at a
/// system place (the root, /boot, /usr, /var), or swap.
struct SystemUse {
  bool swap = false;
  std::string device;       ///< kernel name (or swap file) it lives on
  std::string mount_point;  ///< where it is mounted; empty for swap
  /// "/ is mounted from sda2", "swap on sda3".
  std::string Text() const;
};

struct DeviceUse {
  std::string name;     ///< kernel name of the whole disk, e.g. "sdb"
  std::string path;     ///< its device node, e.g. "/dev/sdb"
  std::string numbers;  ///< its "major:minor" as the kernel lists it; empty when unlisted
  bool removable = false;
  /// What of the running system it holds.
  std::vector<SystemUse> system_uses;
  /// Every file system mounted from it, in the mount table's order.
  std::vector<MountedFilesystem> mounts;
};

/// Examines the whole disk `name` under `roots`.
DeviceUse ExamineDevice(const std::string& name, const DeviceRoots& roots = {});

/// The kernel name of the whole disk whose device node `path` is (a
/// partition's node gives its disk), or empty when `path` is no block device.
std::string WholeDiskName(const std::string& path, const DeviceRoots& roots = {});

/// "major:minor" of a device number, as sysfs and the mount table write it.
std::string DeviceNumbers(dev_t dev);

/// Unmounts every file system of `use` with the system's unmount call, the
/// ones mounted last first; UnmountError at the first that stays mounted.
void UnmountWithSystemCall(const DeviceUse& use);

/// A file system could not be unmounted.
class UnmountError : public std::runtime_error {
 public:
  UnmountError(const std::string& mount_point, int error_number);
  std::string mount_point;
  int error_number;
};

}  // namespace wq
