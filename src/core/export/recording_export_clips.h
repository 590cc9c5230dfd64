#pragma once
// The clips the clip exports cover: the positions of the clip list's
// selected rows.

#include <cstdint>
#include <span>
#include <vector>

#include "core/clips/clip_index.h"

namespace wq {

/// The `Position` of each entry of `selected_rows` (the selected rows of the
/// clip list, in row order), for ExportRecordingClips, ExportGpxClips and
/// the video clip export. A selected row beyond the last entry (a blank row
/// left by a search without a mode) has no clip and is passed over.
std::vector<std::int64_t> SelectedClipPositions(const ClipIndex& index,
                                                std::span<const std::int64_t> selected_rows);

}  // namespace wq
