/*
 * Decides what each play-back tick does: it first counts down the current clip's remaining frames,
 * then starts the next playable row, or spends one idle tick stepping ahead to it.
 */
#include "app/clips/selected_clips.h"

namespace wq {

ClipTick SelectedClipsPlayback::Tick(int row_count, const ClipIndex& index,
                                     const std::function<bool(int)>& selected) {
  // The row count may have shrunk since the last tick; wrapping here also restarts play at row 0
  // after the last row.
  if (m_next_row >= row_count) m_next_row = 0;
  if (m_frames_left > 0) {
    --m_frames_left;
    return {ClipTick::Kind::NextFrame, -1, 0};
  }
  if (row_count <= 0) return {};
  const auto playable = [&](int row) {
    return selected(row) && row < static_cast<int>(index.size());
  };
  if (playable(m_next_row)) {
    const TAItem& item = index[static_cast<std::size_t>(m_next_row)];
    ClipTick tick{ClipTick::Kind::StartClip, m_next_row, item.Position};
    // The first frame is shown by this tick.
    m_frames_left = item.Length - 1;
    ++m_next_row;
    return tick;
  }
  do {
    ++m_next_row;
  } while (m_next_row < row_count && !playable(m_next_row));
  return {};
}

}  // namespace wq
