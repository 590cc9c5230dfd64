// Every text the picture and the status box show, built from arbitrary
// header bytes: the camera text, the title line in the Quad and the other
// layouts, the distance line in both views, the position, course and counter
// texts, and the status box lines, through the presentation as the windows
// use it and through the builders one by one. Every text must be UTF-8 of a
// bounded length, whatever the bytes.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/player/presentation.h"
#include "core/player/titles.h"
#include "core/recording/frame_header.h"
#include "core/recording/decoder.h"
#include "damaged_checks.h"

namespace {

void CheckText(const std::string& text, const char* what) {
  if (!wq::test::ValidUtf8(text) || text.size() > 200) {
    std::fprintf(stderr, "titles_fuzz: %s is not a bounded UTF-8 text\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static std::vector<std::uint8_t> picture(4 * wq::kPictureWidth * wq::kPictureHeight);
  static wq::Presentation presentation;

  // The first byte picks the window's choices, the rest are the header.
  const std::uint8_t choice = data[0];
  wq::FrameHeader::Bytes raw{};
  std::memcpy(raw.data(), data + 1, std::min(raw.size(), size - 1));
  const wq::FrameHeader header(raw);

  wq::PresentationSettings settings;
  settings.layout = static_cast<wq::CameraLayout>(choice % 6);
  settings.counter_view = choice & 0x08;
  settings.ll_view = choice & 0x10;
  settings.titles = !(choice & 0x20);
  presentation.DrawFrame(picture.data(), header, settings, 64 + (choice >> 6), 48, nullptr);
  const wq::FrameInfo& info = presentation.ShowFrameInfo(header, settings);
  if (info.count < 0 || info.count > static_cast<int>(info.lines.size())) std::abort();
  for (int i = 0; i < info.count; ++i)
    CheckText(info.lines[static_cast<std::size_t>(i)], "a status line");
  CheckText(presentation.CameraText(), "the camera text");
  CheckText(presentation.TitleLine(), "the title line");
  CheckText(presentation.DistanceLine(), "the distance line");
  CheckText(presentation.PositionText(), "the position text");
  CheckText(presentation.AzimuthText(), "the azimuth text");
  CheckText(presentation.CounterLine(), "the counter line");

  wq::TitleTexts texts;
  wq::UpdateCameraText(texts, header);
  CheckText(texts.camera_text, "the camera text");
  for (const bool quad : {false, true}) {
    wq::BuildTitleLine(texts.title_line, header, quad, texts.camera_text);
    CheckText(texts.title_line, "the title line");
    (void)wq::TitleLineX(64, texts.title_line, quad);
  }
  for (const bool counter_view : {false, true}) {
    wq::BuildDistanceLine(texts.distance_line, header, counter_view);
    CheckText(texts.distance_line, "the distance line");
  }
  wq::BuildPositionText(texts.position_text, header);
  CheckText(texts.position_text, "the position text");
  wq::BuildAzimuthText(texts.azimuth_text, header);
  CheckText(texts.azimuth_text, "the azimuth text");
  wq::BuildCounterLine(texts.counter_line, header);
  CheckText(texts.counter_line, "the counter line");
  return 0;
}
