/*
 * Builds one clip list row from a frame header, copying and reducing the header values the list
 * shows, so that later sorting and display need no header.
 */
#include "core/clips/clip_index.h"

namespace wq {

TAItem MakeClipEntry(const FrameHeader& header, const DateTime& time, std::int32_t number,
                     std::int64_t position, std::int32_t step) {
  TAItem item;
  item.Number = number;
  item.DateTime = time;
  // Only the low three bits are kept; ClipCellText reads bits 0-1 as the channel and bit 2 as the
  // mark.
  item.ChannelFlags = static_cast<std::uint8_t>(header.Flags() & 7);
  item.FpsValue = header.Fps();
  item.ColourText = std::string(header.Colour() ? "RGB" : "B/W");
  item.Position = position;
  item.Length = step;
  // Integer division truncates: a Distance of 12345 gives 1234.
  item.Distance10 = static_cast<std::int32_t>(header.Distance() / 10);
  item.GpsMark = std::string(header.ParseGps().valid ? "+" : "");
  item.CauseCode = header.Cause();
  item.SpeedValue = header.Speed();
  const auto counters = header.Counters();
  // Each counter is copied into the row's fixed five-slot array.
  for (std::size_t i = 0; i < counters.size(); ++i) item.Counters[i] = counters[i];
  return item;
}

}  // namespace wq
