#pragma once
// Where a card tool writes: a card's whole block device, or an image file
// standing for a card. A device is checked before anything is written:
// refused unless the kernel calls it removable, refused while it holds the
// running system, and (unless the caller unmounts them first) while any of
// its file systems is mounted. The recording a copy reads is never a target.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/card/device_use.h"
#include "core/platform/removable_drives.h"

namespace wq {

/// What a target names, resolved before anything is opened.
struct CardTargetInfo {
  std::string path;     ///< the device node or image file to write
  bool device = false;  ///< a whole block device (else an image file)
  /// For a device: what it is used for. Empty for an image file.
  DeviceUse use;
};

enum class CardRefusalKind {
  NotRemovable,  ///< the kernel does not report the device removable
  SystemDevice,  ///< it holds the running system
  Mounted,       ///< file systems of it are mounted
  NotACard,      ///< neither a block device, an image file nor a folder on a device
  Source,        ///< it is (or holds) the recording being copied
};

/// A target refused before anything was written; the message says which
/// device and why, in English; the fields carry the facts.
class CardRefusal : public std::runtime_error {
 public:
  CardRefusal(CardRefusalKind kind, const std::string& target, const std::string& reason,
              DeviceUse use = {});
  CardRefusalKind kind;
  std::string target;
  std::string reason;
  DeviceUse use;
};

/// What was being done with the target when the system refused.
enum class CardWriteStep { Open, Write, Close };

/// The target could not be opened, written or closed; `error_number` is the
/// system's errno (0 when the system gave none).
class CardWriteError : public std::runtime_error {
 public:
  CardWriteError(const std::string& path, CardWriteStep step, int error_number);
  std::string path;
  CardWriteStep step;
  int error_number;
  /// The system refused for lack of rights (EACCES, EPERM).
  bool PermissionDenied() const;
  /// The system refused an exclusive open because something uses the device
  /// (EBUSY): a mounted file system, swap, or a mapped or RAID device.
  bool InUse() const;
};

/// Resolves `target`: a folder stands for the whole device that holds it; a
/// block device node (a partition's too) for its whole disk; a regular file,
/// or a name not yet taken, for an image file. CardRefusal (NotACard) for a
/// folder on no block device, for anything else (a character device, a
/// FIFO), and for a name in the device folder that is no block device: a
/// missing node ("/dev/sdc" with no card in the reader) would otherwise
/// become a new file there and the write would look done.
CardTargetInfo ResolveCardTarget(const std::string& target, const DeviceRoots& roots = {});

/// Refuses a device that is not removable or holds the running system
/// (CardRefusal NotRemovable or SystemDevice, "DRIVE not removable!" in the
/// program), and, unless `mounted_allowed`, one with mounted file systems
/// (Mounted). Image files always pass.
void CheckCardTarget(const CardTargetInfo& info, bool mounted_allowed = false);

/// Refuses (CardRefusal Source) a target that is the recording `source_path`
/// itself, or the whole device that holds it (a file on the card, or the
/// card opened as a raw volume). An empty `source_path` passes.
void CheckNotSource(const CardTargetInfo& info, const std::string& source_path,
                    const DeviceRoots& roots = {});

/// A target opened for writing from its first byte. A device is examined
/// again right before the open and refused as CheckCardTarget refuses it
/// with nothing allowed mounted (an unmount that failed silently, or a file
/// system mounted since it was chosen); it is then opened exclusively, so
/// that the kernel refuses while anything mounts, swaps on or maps it, and
/// the node opened must be the disk examined. An existing image file keeps
/// its size and every byte after what is written; a new image file is
/// created and holds what is written.
class CardWriter {
 public:
  /// Opens `info.path`; CardRefusal when the device is refused now or the
  /// node is not the disk examined, CardWriteError with the system's reason
  /// when the system refuses.
  explicit CardWriter(const CardTargetInfo& info, const DeviceRoots& roots = {});
  ~CardWriter();
  CardWriter(const CardWriter&) = delete;
  CardWriter& operator=(const CardWriter&) = delete;

  const std::string& Path() const { return m_path; }
  /// A new image file grows as it is written; a device or an existing image
  /// holds Capacity() bytes.
  bool Bounded() const { return m_capacity >= 0; }
  std::int64_t Capacity() const { return m_capacity; }
  /// `bytes` more fit behind what was written.
  bool Fits(std::int64_t bytes) const { return !Bounded() || m_written + bytes <= m_capacity; }

  /// Writes `size` bytes behind what was written; CardWriteError when the
  /// system refuses them.
  void Write(const void* data, std::size_t size);
  std::int64_t Written() const { return m_written; }

  /// Flushes what was written to the medium and closes; CardWriteError when
  /// the system reports a failed write. The destructor closes silently.
  void Close();

 private:
  void OpenDevice(const CardTargetInfo& info, const DeviceRoots& roots);
  /// True when it created a new image file.
  bool OpenImage();

  std::string m_path;
  int m_fd = -1;
  std::int64_t m_capacity = -1;
  std::int64_t m_written = 0;
};

}  // namespace wq
