#pragma once
// Opening the file a video export (AVI or MP4) writes. The same refusals
// hold for every container: a target that may not be replaced is left
// alone, the open recording is never deleted or written whatever the
// spelling, and an existing regular file is deleted and the file created
// exclusively, so the export never writes into a file someone else holds.

#include <string>

#include "core/export/avi_writer.h"

namespace wq {

/// The descriptor of the created file (-1 on a refusal) and the refusal.
struct VideoTargetFile {
  int fd = -1;
  AviError error;
};

/// Creates `file_name` for writing. Refused, with nothing touched: an empty
/// name (kFileOpen, NoFileName); an existing read-only file, block device,
/// pipe or socket (TargetRefused, code 0); the file of `protected_path`
/// under any spelling (kFileOpen, TargetIsRecording); a folder. A character
/// device (/dev/null) is written as it is. The caller owns the descriptor.
VideoTargetFile OpenVideoTarget(const std::string& file_name, const std::string& protected_path);

}  // namespace wq
