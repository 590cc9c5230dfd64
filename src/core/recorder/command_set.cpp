/*
 * Maps a recorder command byte to the length of its request, command byte included. Read, stream
 * and button commands send the command byte alone. Write commands have fixed lengths, some taken
 * from named constants in the header that callers share for buffer sizes. The 0 result lets a
 * caller reject a byte that is no command.
 */
#include "core/recorder/command_set.h"

namespace wq::cmd {

int RequestLength(std::uint8_t command) {
  switch (command) {
    case kIdentify:
    case kModelText:
    case kReadBase:
    case kReadAlarmOutput:
    case kReadExtra:
    case kReadLines:
    case kReadSender:
    case kReadZones:
    case kReadPicture:
    case kStartStream:
    case kEndStream:
    case kLockButtons:
    case kUnlockButtons:
      // Only the command byte is sent; these requests carry no data.
      return 1;
    case kWriteBase:
      return 63;
    case kWriteBaseRest:
      return 15;
    case kWriteAutoExtra:
      return 50;
    case kWritePhones1:
    case kWritePhones2:
      return 49;
    case kWriteCodes:
      return 14;
    case kWriteAlarmOutput:
      return 17;
    case kWriteMail:
      // The mail, zone and clock lengths come from the header constants, so request builders can
      // use the same value for their buffers.
      return kMailRequest;
    case kWriteServer:
      return 47;
    case kWriteDns:
      return 19;
    case kWriteAccessPoint:
      return 64;
    case kWriteSender:
      return 61;
    case kSelectChannel:
      return 2;
    case kWriteZones:
      return kZoneRequest;
    case kSetClock:
      return kClockRequest;
    default:
      // Zero is never a valid length, so it marks an unknown command.
      return 0;
  }
}

}  // namespace wq::cmd
