/*
 * Converts between a SettingsBlock, with its product and layout, and the flat .wqs file image, and
 * saves or loads that image. WqsBytes and ReadWqsBytes walk the same pieces at the same offsets,
 * so a change to one must be made in the other. Reading goes through PieceReader, which copies
 * each piece whole or throws. SaveWqsFile writes the image with stdio, and LoadWqsFile reads up to
 * kWqsFileSize bytes and hands them to ReadWqsBytes.
 */
#include "core/recorder/wqs_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace wq {
namespace {

// Each offset is the previous one plus its piece: 78 = 2 + 76, 270 = 78 + 192, 462 = 270 + 192,
// 1271 = 462 + 809, and 1271 + 16 = 1287.
constexpr int kZoneStore1At = 78;
constexpr int kZoneStore2At = 270;
constexpr int kBlockRestAt = 462;
constexpr int kBlockRestSize = kSettingsBlockSize - kExtraAreaOffset;  // 809
constexpr int kAlarmOutputAt = 1271;

// Reads the file image piece by piece, each piece whole or not at all.
class PieceReader {
 public:
  PieceReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  void Take(std::uint8_t* to, int count, const char* piece) {
    // Compares the bytes that remain, which cannot underflow because m_at never passes m_size. In
    // a 100-byte file the base settings at 2..77 fit, but the store of channel 1 at 78..269
    // throws.
    if (m_size - m_at < static_cast<std::size_t>(count)) {
      throw WqsFileError("settings file is " + std::to_string(m_size) + " bytes, shorter than " +
                         std::to_string(kWqsFileSize) + ": it ends inside the " + piece +
                         " (bytes " + std::to_string(m_at) + ".." +
                         std::to_string(m_at + count - 1) + ")");
    }
    std::memcpy(to, m_data + m_at, count);
    m_at += count;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

}  // namespace

void WqsBytes(const RecorderDescription& description, const SettingsBlock& block,
              std::uint8_t* out) {
  // Any product other than WqAuto is written as 0.
  out[0] = description.product == Product::WqAuto ? 1 : 0;
  out[1] = description.layout_offset;
  std::memcpy(out + 2, block.bytes.data(), kBaseSettingsMax);
  std::memcpy(out + kZoneStore1At, block.zone_stores[0].data(), kZoneCells);
  std::memcpy(out + kZoneStore2At, block.zone_stores[1].data(), kZoneCells);
  std::memcpy(out + kBlockRestAt, block.bytes.data() + kExtraAreaOffset, kBlockRestSize);
  std::memcpy(out + kAlarmOutputAt, block.alarm_output.data(), kAlarmOutputSize);
}

void ReadWqsBytes(const std::uint8_t* data, std::size_t size, RecorderDescription& description,
                  SettingsBlock& block) {
  // The product and layout bytes decide every later offset and length: a file
  // that names neither known value is refused before anything changes.
  if (size >= 1 && data[0] > 1)
    throw WqsFileError("not a settings file: product byte " + std::to_string(data[0]) +
                       " is neither 0 nor 1");
  // A file of zero or one byte passes these checks, and PieceReader then reports where it ends.
  if (size >= 2 && data[1] != kLayout2Channel && data[1] != kLayout4Channel)
    throw WqsFileError("not a settings file: layout byte " + std::to_string(data[1]) +
                       " is neither 0 nor 14");
  PieceReader in(data, size);
  std::uint8_t byte = 0;
  in.Take(&byte, 1, "product byte");
  // A product byte that passed the check and is not 1 is 0, which reads as WqGsm.
  description.product = byte == 1 ? Product::WqAuto : Product::WqGsm;
  in.Take(&byte, 1, "layout byte");
  description.layout_offset = byte;
  in.Take(block.bytes.data(), kBaseSettingsMax, "base settings");
  in.Take(block.zone_stores[0].data(), kZoneCells, "zone store of channel 1");
  in.Take(block.zone_stores[1].data(), kZoneCells, "zone store of channel 2");
  in.Take(block.bytes.data() + kExtraAreaOffset, kBlockRestSize, "extra area and text lines");
  in.Take(block.alarm_output.data(), kAlarmOutputSize, "alarm-output block");
}

void SaveWqsFile(const std::string& path, const RecorderDescription& description,
                 const SettingsBlock& block) {
  std::uint8_t image[kWqsFileSize];
  WqsBytes(description, block, image);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) throw std::system_error(errno, std::generic_category(), "cannot create " + path);
  const bool written = std::fwrite(image, 1, kWqsFileSize, out) == kWqsFileSize;
  // errno is saved right after fwrite because fclose may change it; a short write reports its own
  // errno, and otherwise a failed close reports the close's errno.
  const int write_errno = errno;
  // The file is closed even after a short write.
  if (std::fclose(out) != 0 || !written)
    throw std::system_error(written ? errno : write_errno, std::generic_category(),
                            "cannot write " + path);
}

void LoadWqsFile(const std::string& path, RecorderDescription& description, SettingsBlock& block) {
  FileStream stream(path);
  // One byte more than a file holds tells nothing new: bytes beyond 1287 are
  // not read, as the file is read piece by piece.
  std::uint8_t image[kWqsFileSize];
  std::size_t size = 0;
  // A read may return fewer bytes than asked, so reading repeats until the image is full or a read
  // returns 0.
  while (size < sizeof image) {
    const std::size_t got = stream.Read(image + size, sizeof image - size);
    if (got == 0) break;
    size += got;
  }
  // A short size is passed on, and ReadWqsBytes turns it into an error naming the piece where the
  // file ends.
  ReadWqsBytes(image, size, description, block);
}

std::string WqsFileName(const std::string& chosen) {
  constexpr std::string_view kExtension = ".wqs";
  const std::size_t slash = chosen.find_last_of('/');
  const std::size_t dot = chosen.find_last_of('.');
  // A dot counts only after the last slash, so "dir.v/file" becomes "dir.v/file.wqs".
  const bool has_extension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash);
  // The match is exact, so "a.wqsx" becomes "a.wqsx.wqs".
  if (has_extension && std::string_view(chosen).substr(dot) == kExtension) return chosen;
  return chosen + std::string(kExtension);
}

}  // namespace wq
