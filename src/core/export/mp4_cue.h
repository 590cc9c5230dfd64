#pragma once
// The subtitle cue of one MP4 frame: the texts the presentation draws over
// the picture, so that a viewer can switch them on in any player, also when
// they were not drawn into the picture.

#include <string>

#include "core/player/titles.h"
#include "core/recording/frame_header.h"

namespace wq {

/// Which texts the picture shows besides its title line.
struct CueView {
  bool quad = false;          ///< the Quad layout's title line (no "Ch N" in front)
  bool counter_view = false;  ///< "Счетчик": the counter line at the top
  bool ll_view = true;        ///< `LLView`: the GPS position at the top
};

/// Builds the cue of `header` into `out`: on its first line the title line
/// drawn at the bottom right (channel, date, time, cause, speed); on its
/// second line the text drawn at the top when the picture shows one (the
/// counter line in the counter view, else the GPS position with LLView on).
/// `texts` keeps the camera text from frame to frame.
void BuildMp4Cue(std::string& out, TitleTexts& texts, const FrameHeader& header,
                 const CueView& view);

}  // namespace wq
