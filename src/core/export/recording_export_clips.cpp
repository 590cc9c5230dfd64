/*
 * Turns the selected clip-list rows into their clips' positions, keeping row order.
 */
#include "core/export/recording_export_clips.h"

namespace wq {

std::vector<std::int64_t> SelectedClipPositions(const ClipIndex& index,
                                                std::span<const std::int64_t> selected_rows) {
  std::vector<std::int64_t> positions;
  positions.reserve(selected_rows.size());
  // Rows below 0 or past the index's end are skipped, so fewer positions than rows may return.
  for (const std::int64_t row : selected_rows)
    if (row >= 0 && row < static_cast<std::int64_t>(index.size()))
      positions.push_back(index[static_cast<std::size_t>(row)].Position);
  return positions;
}

}  // namespace wq
