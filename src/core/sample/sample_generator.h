#pragma once
// Synthetic sample Recordings: moving test scenes of one to four cameras,
// encoded with our own encoder, with headers that behave like a recorder's
// (clock, frame counter, causes, a GPS route with speed, course and
// odometer, or counters), optionally with invalid Units between records and
// as a cyclic card image whose newest frame lies mid-card.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "core/recording/date_time.h"
#include "core/sample/encoder.h"

namespace wq {

/// Options that cannot make a Recording (out of range, card too small...).
class SampleOptionsError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct SampleOptions {
  bool unpacked = false;                 ///< layout: packed block code or raw samples
  int cameras = 4;                       ///< 1..4, records interleaved 0, 1, 2, 3, 0, ...
  bool colour = true;                    ///< colour records (3 Units) or monochrome (2)
  int seconds = 10;                      ///< length of the recording; unused with `wrap`
  int fps = 5;                           ///< frames per second of each camera, 1..99
  DateTime start{2012, 3, 7, 14, 5, 0};  ///< time of the first frame, 2000..2099
  bool counter_view = false;             ///< bytes 20-29 carry five counters instead of GPS
  bool gaps = false;                     ///< invalid Units between some records
  /// 0: the image is just the recording. Otherwise a card image of this many
  /// bytes rounded down to whole Units: without `wrap` the recording stands
  /// at its start and the rest is erased (0xFF); it must fit.
  std::int64_t card_size = 0;
  /// With `card_size`: the recorder went round the card and on to about its
  /// middle, overwriting its oldest frames; the length follows from the card.
  bool wrap = false;
  std::uint64_t seed = 1;  ///< same options and seed, same bytes
};

/// What GenerateSample wrote.
struct SampleSummary {
  std::int64_t bytes = 0;           ///< size of the image
  std::int64_t records = 0;         ///< frame records written (some overwritten on a wrapped card)
  std::int64_t gap_units = 0;       ///< invalid Units written between records
  std::uint32_t first_counter = 0;  ///< FrameCounter of the first record written
  std::uint32_t last_counter = 0;   ///< FrameCounter of the newest record
  std::int32_t newest_unit = 0;     ///< Unit index of the newest record
};

/// Where the image goes. A wrapped card writes some offsets twice; the
/// bytes of a later write replace the earlier ones.
class SampleSink {
 public:
  virtual ~SampleSink() = default;
  virtual void WriteAt(std::int64_t offset, const std::uint8_t* data, std::size_t size) = 0;
};

/// Keeps the image in memory (tests, small tools).
class MemorySampleSink : public SampleSink {
 public:
  void WriteAt(std::int64_t offset, const std::uint8_t* data, std::size_t size) override;
  std::vector<std::uint8_t>& Bytes() { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
};

/// Checks the options; SampleOptionsError names the first one that is wrong.
void ValidateSampleOptions(const SampleOptions& options);

/// Writes the sample Recording described by `options` into `sink`, from
/// offset 0 up to the summary's `bytes`. `progress`, when given, hears the
/// fraction done (0..1) now and then. Raises SampleOptionsError for bad
/// options, and passes on what the sink raises.
SampleSummary GenerateSample(const SampleOptions& options, SampleSink& sink,
                             const std::function<void(double)>& progress = {});

/// The picture of one camera: luma 340 x 256, Cb and Cr at 170 x 128.
struct ScenePicture {
  std::vector<std::uint8_t> luma = std::vector<std::uint8_t>(kEncoderWidth * kEncoderHeight);
  std::vector<std::uint8_t> cb =
      std::vector<std::uint8_t>(kStoredChromaWidth * kStoredChromaHeight);
  std::vector<std::uint8_t> cr =
      std::vector<std::uint8_t>(kStoredChromaWidth * kStoredChromaHeight);
  PicturePlanes Planes() const { return {luma.data(), cb.data(), cr.data()}; }
};

/// What a scene shows at one moment.
struct SceneMoment {
  int camera = 0;       ///< 0..3, shown as 1..4
  double seconds = 0;   ///< time since the recording started
  DateTime clock;       ///< the frame's date and time, drawn as text
  double odometer = 0;  ///< metres driven; the kerb scrolls with it
  int speed_kmh = 0;    ///< drawn as text
  bool colour = true;   ///< false: chroma stays neutral (128)
};

/// Draws the test scene: a sky in bands of the camera's colours, a kerb on
/// the horizon that scrolls with the distance driven, a bouncing ball, the
/// camera number large, the date, the speed and a running clock.
void RenderScene(const SceneMoment& moment, ScenePicture& picture);

}  // namespace wq
