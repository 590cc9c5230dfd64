#pragma once
// The card tools' messages in Russian, worded from the facts the core
// reports: why a device is refused, which file systems would be unmounted,
// and what the system refused while writing.

#include <QString>

#include "core/card/card_target.h"

namespace wq {

/// The detail of "DRIVE not removable!": which device, and that the system
/// does not call it removable or what of the running system it holds.
QString RefusalDetail(const CardRefusal& refusal);

/// The message for a target that is no card, holds the recording copied, or
/// is still mounted when it is opened.
QString NoCardText(const CardRefusal& refusal);

/// The question before the file systems of `use` are unmounted.
QString UnmountQuestion(const DeviceUse& use);

/// The message when unmounting failed; nothing was written.
QString UnmountFailedText(const DeviceUse& use, const QString& reason);

/// A refused open, write or close, a lack of rights said as such.
QString CardWriteErrorText(const CardWriteError& error);

}  // namespace wq
