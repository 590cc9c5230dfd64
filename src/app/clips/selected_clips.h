#pragma once
// The play-back of the selected clips ("Просмотреть") as plain data: which
// row plays next and how many frames of the current clip are still to come.
// The clip list's timer asks it what each tick does; it holds no Qt type so
// that the order of play stays independent of the widgets.

#include <cstdint>
#include <functional>

#include "core/clips/clip_index.h"

namespace wq {

/// What one tick of the play-back timer does.
struct ClipTick {
  enum class Kind {
    Idle,       ///< nothing to show this tick (moving on to the next selected row)
    NextFrame,  ///< show the next frame record from the current source position
    StartClip,  ///< focus `row`, move to its clip's position and show its first frame
  };
  Kind kind = Kind::Idle;
  int row = -1;               ///< the row started (StartClip)
  std::int64_t position = 0;  ///< its clip's byte position (StartClip)
};

/// Plays the selected rows one after another, `Length` frame records each,
/// in row order, starting again at the first after the last selected row.
class SelectedClipsPlayback {
 public:
  /// "Просмотреть": next row 0, no frames left.
  void Start() {
    m_next_row = 0;
    m_frames_left = 0;
  }

  /// One tick over a list of `row_count` rows showing `index`; `selected`
  /// tells whether a row is selected. A selected row beyond the last entry
  /// is blank and is passed over.
  ClipTick Tick(int row_count, const ClipIndex& index, const std::function<bool(int)>& selected);

  int NextRow() const { return m_next_row; }
  std::int32_t FramesLeft() const { return m_frames_left; }

 private:
  int m_next_row = 0;
  std::int32_t m_frames_left = 0;
};

}  // namespace wq
