#include "clips/clip_index.h"

namespace wq {

bool PassesSpeedAndCamera(const FrameHeader& header, const SearchSettings& settings) {
  if (settings.SpeedFilterOn && (header.Speed() < settings.SpeedFrom || header.Speed() > settings.SpeedTo))
    return false;
  return settings.Cameras[static_cast<std::size_t>(header.ChannelIndex())];
}

bool PassesDateAndTime(const DateTime& t, const SearchSettings& settings) {
  const DateTime day{t.year, t.month, t.day, 0, 0, 0};
  // Whole seconds: a frame exactly at a bound passes it.
  const int time_of_day = (t.hour * 60 + t.minute) * 60 + t.second;
  return settings.DateFrom <= day && day <= settings.DateTo && settings.TimeFrom <= time_of_day &&
         time_of_day <= settings.TimeTo;
}

TAItem MakeClipEntry(const FrameHeader& header, const DateTime& time, std::int32_t number, std::int64_t position,
                     std::int32_t step) {
  TAItem item;
  item.Number = number;
  item.DateTime = time;
  item.ChannelFlags = static_cast<std::uint8_t>(header.Flags() & 7);
  item.FpsValue = header.Fps();
  item.ColourText = std::string(header.Colour() ? "RGB" : "B/W");
  item.Position = position;
  item.Length = step;
  item.Distance10 = static_cast<std::int32_t>(header.Distance() / 10);
  item.GpsMark = std::string(header.ParseGps().valid ? "+" : "");
  item.CauseCode = header.Cause();
  item.SpeedValue = header.Speed();
  const auto counters = header.Counters();
  for (std::size_t i = 0; i < counters.size(); ++i) item.Counters[i] = counters[i];
  return item;
}

}  // namespace wq
