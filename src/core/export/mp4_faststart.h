#pragma once
// The finishing pass of an MP4 export: the fragmented file written while
// exporting (which plays however it was cut short) becomes a plain MP4 with
// its `moov` in front and one index for the whole file, which every player
// seeks in and streams, and whose subtitle cues keep their exact lengths.

#include <string>

namespace wq {

/// Copies the packets of the fragmented MP4 `path` into a plain MP4 with
/// the `moov` first and puts it in the place of `path`. A frame lasts
/// frame_num / frame_den seconds, and so does every subtitle cue; empty
/// cues are left out. False when anything fails (a full disk, ...): `path`
/// then stays as it was, still a complete fragmented file, and no other
/// file is left behind.
bool RewriteFastStart(const std::string& path, int frame_num, int frame_den);

}  // namespace wq
