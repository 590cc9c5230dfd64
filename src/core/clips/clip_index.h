#pragma once
// The clip index: the clips a search pass kept, in Recording order until the
// clip list sorts them. A clip is one examined frame record (its position and
// header values) with the `Step` frame records that follow it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/recording/date_time.h"
#include "core/recording/frame_header.h"

namespace wq {

/// One clip: the row of the clip list.
struct TAItem {
  std::int32_t Number = 0;        ///< running number given by the pass (not shown)
  ::wq::DateTime DateTime;        ///< the frame's date and time
  std::uint8_t ChannelFlags = 0;  ///< header Flags AND 7: ChannelIndex and MultiChannel
  std::uint8_t FpsValue = 0;      ///< header Fps
  std::string ColourText;         ///< "RGB" for a colour record, else "B/W"
  std::int64_t Position = 0;      ///< byte offset of the record's first Unit
  std::int32_t Length = 0;        ///< the Step of the pass that found it
  std::int32_t Distance10 = 0;    ///< header Distance div 10: odometer in 10 m
  std::string GpsMark;            ///< "+" when the GPS position is valid, else empty
  std::uint8_t CauseCode = 0;     ///< header Cause
  std::uint8_t SpeedValue = 0;    ///< header Speed
  /// Counter1..Counter4 and PowerOnCounter, read whatever view the recorder used.
  std::array<std::int32_t, 5> Counters{};
};

/// The clips of the last search; row i of the clip list shows entry i.
using ClipIndex = std::vector<TAItem>;

/// The entry for the frame whose header is `header`, dated `time`, found at
/// byte `position` by a pass with step `step`.
TAItem MakeClipEntry(const FrameHeader& header, const DateTime& time, std::int32_t number,
                     std::int64_t position, std::int32_t step);

}  // namespace wq
