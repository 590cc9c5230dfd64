#pragma once
#include <cstdint>
#include <functional>

#include "core/recording/source.h"

namespace wq {

/// Walks the source from Unit 0 as forward stepping does: a valid header at
/// Unit u starts a record of 2 or 3 Units and the next check is at u+2 or u+3;
/// an invalid Unit moves on by one. Stops at the source size. `visit` gets
/// the record's first Unit and the source, whose Unit buffer holds the first
/// Unit and whose current header is the record's; it returns false to stop.
void WalkFrames(RecordingSource& source,
                const std::function<bool(std::int32_t unit, RecordingSource& source)>& visit);

}  // namespace wq
