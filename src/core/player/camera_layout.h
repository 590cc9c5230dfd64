#pragma once
// The six-way camera choice of a window: "Все", "Канал 1".."Канал 4", "QUAD".
// The numbering is the index of the camera combo `cboxCANEL`.

namespace wq {

enum class CameraLayout {
  All = 0,
  Channel1 = 1,
  Channel2 = 2,
  Channel3 = 3,
  Channel4 = 4,
  Quad = 5
};

/// Whether a frame of camera `channel_index` (0..3) is shown in `layout`:
/// always in "Все" and Quad, otherwise only by its own single-camera choice.
constexpr bool LayoutAccepts(CameraLayout layout, int channel_index) {
  return layout == CameraLayout::All || layout == CameraLayout::Quad ||
         static_cast<int>(layout) == channel_index + 1;
}

}  // namespace wq
