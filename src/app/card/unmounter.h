#pragma once
// Unmounting the file systems of a card before it is written: through the
// UDisks2 service where it runs (a desktop user may unmount removable media
// there without being root), else with the system's unmount call.

#include <QString>

#include "core/card/device_use.h"

namespace wq {

class Unmounter {
 public:
  virtual ~Unmounter() = default;
  /// Unmounts every file system of `use`; false with `reason` (Russian, the
  /// service's or system's own words inside) at the first that stays mounted.
  virtual bool Unmount(const DeviceUse& use, QString& reason) = 0;
};

/// UDisks2 over the system bus when the service runs or can be started,
/// else umount2(2).
class SystemUnmounter : public Unmounter {
 public:
  bool Unmount(const DeviceUse& use, QString& reason) override;
};

/// The object path UDisks2 gives the block device of kernel name `name`:
/// every character but letters, digits and '_' written as '_' and two hex
/// digits ("dm-0" → "/org/freedesktop/UDisks2/block_devices/dm_2d0").
QString UDisksBlockPath(const std::string& name);

}  // namespace wq
