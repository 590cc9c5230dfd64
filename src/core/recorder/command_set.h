#pragma once
// The recorder's command bytes and their fixed request and reply lengths.
// Every request starts with its command byte; a reply has a fixed length.

#include <cstdint>

namespace wq::cmd {

inline constexpr std::uint8_t kIdentify = 0x04;   ///< reply 2: model code, one more byte
inline constexpr std::uint8_t kModelText = 0xBB;  ///< reply 20: model text at 5..18
inline constexpr std::uint8_t kReadBase = 0x5A;   ///< reply 254 + L: base settings, zone cells
inline constexpr std::uint8_t kReadAlarmOutput = 0x70;   ///< reply 16
inline constexpr std::uint8_t kReadExtra = 0xA0;         ///< reply 49 (WQ-Auto) or 621 (WQ-GSM)
inline constexpr std::uint8_t kReadLines = 0xA4;         ///< reply 128: access point, server, DNS
inline constexpr std::uint8_t kReadSender = 0xC4;        ///< reply 60
inline constexpr std::uint8_t kWriteBase = 0xA5;         ///< 63: base bytes 0..61
inline constexpr std::uint8_t kWriteBaseRest = 0xAA;     ///< 15: base bytes 61..74
inline constexpr std::uint8_t kWriteAutoExtra = 0xA1;    ///< 50: extra bytes 0..48
inline constexpr std::uint8_t kWritePhones1 = 0x81;      ///< 49: extra bytes 0..47
inline constexpr std::uint8_t kWritePhones2 = 0x82;      ///< 49: extra bytes 48..95
inline constexpr std::uint8_t kWriteCodes = 0x83;        ///< 14: extra bytes 96..108
inline constexpr std::uint8_t kWriteAlarmOutput = 0x71;  ///< 17: the alarm-output block
inline constexpr std::uint8_t kWriteMail = 0x84;         ///< 62: k, 60 address bytes; reply 1
inline constexpr std::uint8_t kWriteServer = 0x73;       ///< 47
inline constexpr std::uint8_t kWriteDns = 0x74;          ///< 19
inline constexpr std::uint8_t kWriteAccessPoint = 0xA3;  ///< 64: the first 63 line bytes
inline constexpr std::uint8_t kWriteSender = 0xC3;       ///< 61
inline constexpr std::uint8_t kSelectChannel = 0x80;     ///< 2: channel
inline constexpr std::uint8_t kWriteZones = 0xA6;        ///< 25: 24 bytes of zone bits
inline constexpr std::uint8_t kReadZones = 0x5B;         ///< reply 192
inline constexpr std::uint8_t kReadPicture = 0x41;       ///< reply 1 status, then 87040 or 130560
inline constexpr std::uint8_t kSetClock = 0x88;          ///< 7: day, month, year-2000, h, m, s
inline constexpr std::uint8_t kStartStream = 0x10;
inline constexpr std::uint8_t kEndStream = 0x20;
inline constexpr std::uint8_t kLockButtons = 0xD0;
inline constexpr std::uint8_t kUnlockButtons = 0xD1;

inline constexpr int kIdentifyReply = 2;
inline constexpr int kModelTextReply = 20;
inline constexpr int kModelTextStart = 5;
inline constexpr int kModelTextMax = 14;
/// The base-settings reply: 254 + L; a reply of 225 bytes is accepted too.
inline constexpr int kBaseReply2Channel = 254;
inline constexpr int kBaseReplyShort = 225;
inline constexpr int kLinesReply = 128;
inline constexpr int kMailRequest = 62;
inline constexpr int kMailSentBytes = 60;
inline constexpr int kZoneRequest = 25;
inline constexpr int kZoneBitBytes = 24;
inline constexpr int kClockRequest = 7;
inline constexpr int kMonochromePicture = 87040;
inline constexpr int kColourPicture = 130560;

/// Request length of a command, data included; 0 for a byte that is no command.
int RequestLength(std::uint8_t command);

}  // namespace wq::cmd
