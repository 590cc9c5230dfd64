#pragma once
// The Unit read shared by every pass over a recording (searches and exports):
// pending window messages run first, so that Stop and the window stay live,
// then one Unit is read and the progress bars follow the position.

#include <cstddef>

namespace wq {

class PlaybackEngine;
class PlaybackHost;

/// Lets `host` process pending messages, reads one Unit at the source's
/// position into its Unit buffer (a short read at the end leaves the rest of
/// the buffer as it was) and moves the main bar and the block bars to the
/// position after the read. Returns the bytes read.
std::size_t ReadStep(PlaybackEngine& engine, PlaybackHost& host);

}  // namespace wq
