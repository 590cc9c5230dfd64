/*
 * Builds a frame's subtitle cue from its title line and, when a top text is shown, that text.
 */
#include "core/export/mp4_cue.h"

namespace wq {

void BuildMp4Cue(std::string& out, TitleTexts& texts, const FrameHeader& header,
                 const CueView& view) {
  UpdateCameraText(texts, header);
  BuildTitleLine(out, header, view.quad, texts.camera_text);
  if (view.counter_view) {
    BuildCounterLine(texts.scratch, header);
  } else if (view.ll_view) {
    BuildPositionText(texts.scratch, header);
  } else {
    // With neither view on, the cue is the title line alone.
    return;
  }
  out += '\n';
  out += texts.scratch;
}

}  // namespace wq
