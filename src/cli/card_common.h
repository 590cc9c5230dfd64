#pragma once
// What "wqtool card init" and "wqtool card write" share: the target a card
// tool writes, checked and opened as the program checks and opens it.

#include <memory>
#include <string>

#include "core/card/card_target.h"

namespace wqtool {

/// Resolves TARGET (a block device, a folder on a mounted card, or an image
/// file), refuses it as the program does, unmounts its file systems first
/// when `unmount` is set, and opens it for writing. A refusal or failure is
/// printed to stderr with its reason ("DRIVE not removable!" first for a
/// device that is not removable or holds the running system) and gives
/// nothing. `source` is the recording a copy reads (never written), or empty.
std::unique_ptr<wq::CardWriter> OpenCardTarget(const std::string& target, bool unmount,
                                               const std::string& source = {});

/// Where the card tools read the kernel's view of devices, mounts and swap:
/// the system's, or, when the environment names one in WQTOOL_DEVICE_TREE, a
/// tree standing in for it (with sys/, run/udev/data/, dev/ and proc/ inside;
/// the tests build one with fake cards whose device nodes are plain files).
wq::DeviceRoots CardDeviceRoots();

/// Closes the target; prints the failure and returns false when closing
/// reports a failed write.
bool CloseCardTarget(wq::CardWriter& card);

/// Prints a write failure, saying so when it is a lack of rights.
void PrintCardWriteError(const wq::CardWriteError& error);

/// The --unmount option's help line and the README section it points to.
extern const char* const kCardTargetHelp;

}  // namespace wqtool
