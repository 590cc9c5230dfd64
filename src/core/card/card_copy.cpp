#include "core/card/card_copy.h"

#include "core/card/card_target.h"
#include "core/export/block_walk.h"
#include "core/player/playback_engine.h"
#include "core/player/read_step.h"
#include "core/recording/layout.h"
#include "core/recording/source.h"

namespace wq {

CardCopyResult CopyBlockToCard(PlaybackEngine& engine, PlaybackHost& host, CardWriter& card,
                               std::int32_t block_start, std::int32_t block_end) {
  CardCopyResult result;
  if (card.Bounded() && card.Capacity() == 0) {
    result.empty = true;
    return result;
  }
  // A playback tick inside the message pump would read on from the walk's
  // position and the copy would skip records.
  engine.DisableTimer();
  RecordingSource& source = engine.Source();
  const CameraLayout layout = engine.MainLayout();
  BlockRangeWalk(engine, block_start, block_end, [&] {
    const std::int64_t start = source.Position();
    ReadStep(engine, host);
    if (!source.CheckHeader()) return;
    // Showing lets the host look at other headers; keep what decides the copy.
    const bool colour = source.Header().Colour();
    const int channel = source.Header().ChannelIndex();
    engine.ShowFrame();
    if (!LayoutAccepts(layout, channel)) return;
    const int bytes = RecordBytes(colour, source.Unpacked());
    // The rest of a record cut short by the end of the source would be an
    // earlier record's bytes: never written. The end is where the reads
    // stopped, earlier than the size measured at opening when the card was
    // pulled or the file cut meanwhile.
    if (start + bytes > source.Size() || source.Position() - start < bytes) {
      ++result.incomplete;
      return;
    }
    if (!card.Fits(bytes)) {
      result.full = true;
      engine.SetSearchStop(true);  // ends the walk
      return;
    }
    card.Write(source.UnitBuffer(), static_cast<std::size_t>(bytes));
    ++result.records;
    result.bytes += bytes;
  });
  result.stopped = engine.SearchStop() && !result.full;
  return result;
}

}  // namespace wq
