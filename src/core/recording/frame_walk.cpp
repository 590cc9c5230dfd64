/*
 * Steps through a source one record at a time, handing each record with a valid header to a
 * callback.
 */
#include "core/recording/frame_walk.h"

namespace wq {

void WalkFrames(RecordingSource& source,
                const std::function<bool(std::int32_t unit, RecordingSource& source)>& visit) {
  const std::int64_t units = source.SizeInUnits();
  std::int64_t unit = 0;
  while (unit < units) {
    source.ReadUnitAt(static_cast<std::int32_t>(unit));
    if (!source.CheckHeader()) {
      ++unit;
      continue;
    }
    if (!visit(static_cast<std::int32_t>(unit), source)) return;
    // This reads the header just checked, so the step matches that record's length.
    unit += source.Header().RecordUnits();
  }
}

}  // namespace wq
