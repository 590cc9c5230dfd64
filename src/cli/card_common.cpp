/*
 * Opens and checks the target a card tool writes, and reports what goes wrong with it.
 * OpenCardTarget gets its device roots from CardDeviceRoots: the system's, or a tree named by
 * WQTOOL_DEVICE_TREE. It then resolves the target, refuses the recording being read, checks the
 * target, unmounts its file systems when it may, and returns a CardWriter. A CardRefusal or
 * CardWriteError on the way is printed with a hint and gives null instead of an exception.
 * CloseCardTarget likewise turns a write failure found at closing into false.
 */
#include "cli/card_common.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/card/device_use.h"

namespace wqtool {

const char* const kCardTargetHelp =
    "TARGET is a card's block device (/dev/sdX, /dev/mmcblkN; a partition or a\n"
    "folder on a mounted card stands for its whole device) or an image file\n"
    "standing for a card: an existing image keeps its size and every byte after\n"
    "what is written, a new image file holds what is written; a name in /dev\n"
    "that is no block device (no card in the reader) is refused. A device that\n"
    "the kernel does not report removable (an eMMC on the board included), or\n"
    "that holds the running system (root, /boot, swap), is refused with \"DRIVE\n"
    "not removable!\" and the reason; a device with mounted file systems is\n"
    "refused unless --unmount is given, and again if they are still mounted when\n"
    "it is opened.\n"
    "Writing to a device needs write access to it (see the README: the disk\n"
    "group or a udev rule).\n"
    "\n"
    "  --unmount       unmount the device's file systems first (needs the right\n"
    "                  to unmount them, usually root; else unmount them with\n"
    "                  'udisksctl unmount -b /dev/sdX1' first)\n";

namespace {

// "DRIVE not removable!" comes first only for the not-removable and system-device kinds. For a
// mounted device, the hint depends on whether --unmount was already given: the user learns either
// to retry with it or that unmounting did not hold.
void PrintRefusal(const wq::CardRefusal& refusal, bool unmount) {
  using Kind = wq::CardRefusalKind;
  if (refusal.kind == Kind::NotRemovable || refusal.kind == Kind::SystemDevice)
    std::fputs("DRIVE not removable!\n", stderr);
  std::fprintf(stderr, "wqtool card: %s: %s", refusal.target.c_str(), refusal.reason.c_str());
  if (refusal.kind == Kind::Mounted)
    std::fputs(
        unmount ? " (still, after unmounting them)" : " (give --unmount to unmount them first)",
        stderr);
  std::fputs("; nothing written\n", stderr);
}

}  // namespace

// Both hints can be added to the same line when the error reports both a lack of rights and a
// device in use; the line always ends with one newline.
void PrintCardWriteError(const wq::CardWriteError& error) {
  std::fprintf(stderr, "wqtool card: %s", error.what());
  if (error.PermissionDenied())
    std::fputs(" (no permission to write it: see the README on giving a user rights to a card)",
               stderr);
  if (error.InUse())
    std::fputs(" (the system uses it: a mounted file system, swap, or a mapped or RAID device)",
               stderr);
  std::fputc('\n', stderr);
}

wq::DeviceRoots CardDeviceRoots() {
  wq::DeviceRoots roots;
  const char* tree = std::getenv("WQTOOL_DEVICE_TREE");
  // An unset or empty variable gives the default roots unchanged.
  if (tree == nullptr || *tree == '\0') return roots;
  const std::filesystem::path root(tree);
  // With WQTOOL_DEVICE_TREE=/tmp/t, this gives /tmp/t/sys, /tmp/t/run/udev/data, /tmp/t/dev and
  // /tmp/t/proc.
  roots.sysfs = (root / "sys").string();
  roots.udev_data = (root / "run" / "udev" / "data").string();
  roots.dev = (root / "dev").string();
  roots.proc = (root / "proc").string();
  return roots;
}

std::unique_ptr<wq::CardWriter> OpenCardTarget(const std::string& target, bool unmount,
                                               const std::string& source) {
  try {
    const wq::DeviceRoots roots = CardDeviceRoots();
    // Every check throws instead of returning, so the first refusal ends the whole sequence and
    // nothing is opened.
    const wq::CardTargetInfo info = wq::ResolveCardTarget(target, roots);
    // Checked before the target itself, so a target that is REC is refused even when it would
    // otherwise pass.
    wq::CheckNotSource(info, source, roots);
    wq::CheckCardTarget(info, unmount);
    // Unmounting is tried only for a device whose mounts the checks let through; an image file is
    // never unmounted.
    if (info.device && !info.use.mounts.empty()) {
      try {
        wq::UnmountWithSystemCall(info.use);
      } catch (const wq::UnmountError& error) {
        // A failed unmount ends here with null; the writer is never created.
        std::fprintf(stderr, "wqtool card: %s; nothing written\n", error.what());
        return nullptr;
      }
      std::fprintf(stderr, "unmounted the file systems of %s\n", info.path.c_str());
    }
    // The writer examines the device once more and refuses what is still,
    // or again, mounted.
    return std::make_unique<wq::CardWriter>(info, roots);
  } catch (const wq::CardRefusal& refusal) {
    PrintRefusal(refusal, unmount);
  } catch (const wq::CardWriteError& error) {
    PrintCardWriteError(error);
  }
  // Only the two kinds caught above become null; any other exception reaches the caller.
  return nullptr;
}

bool CloseCardTarget(wq::CardWriter& card) {
  try {
    // Closing can report an earlier write that failed; callers rely on the false return to set
    // exit status 1.
    card.Close();
    return true;
  } catch (const wq::CardWriteError& error) {
    PrintCardWriteError(error);
    return false;
  }
}

}  // namespace wqtool
