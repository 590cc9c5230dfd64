#pragma once
// The one open Recording: a file or a whole removable card read as a raw
// volume. Opening finds the size (probing raw volumes), detects the layout
// from the first valid frame header and leaves that frame record in the Unit
// buffer for the player to show.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/byte_stream.h"
#include "core/recording/frame_header.h"
#include "core/recording/layout.h"

namespace wq {

/// Size text of the caption: above 1 GiB "x Gb", above 1 MiB "x Mb", above
/// 1 KiB "x Kb" (3 significant digits, general format), else the exact count
/// and " b". `decimal` is the system decimal separator.
std::string SizeText(std::int64_t bytes, char decimal = '.');

/// A number in general format with `digits` significant digits: fixed when it
/// has at most `digits` integer digits, else scientific ("1.02E3").
std::string GeneralFormat(double value, int digits, char decimal = '.');

class RecordingSource {
 public:
  /// Opens the stream for a path; tests and tools may replace it.
  using StreamFactory = std::function<std::unique_ptr<ByteStream>(const std::string& path)>;

  RecordingSource();
  explicit RecordingSource(StreamFactory factory);

  /// Opens `path` as the source. Closes the previous stream first; raises
  /// OpenError when the path cannot be opened (the source is closed then).
  /// `disk` marks a raw volume, whose size is found by probing with the layout
  /// in force; the first valid header then decides the layout. When one is
  /// found its frame record is left in the Unit buffer and the position
  /// stands behind it.
  void Open(const std::string& path, bool disk);
  void Close();

  bool IsOpen() const { return m_open; }
  bool Disk() const { return m_disk; }
  const std::string& Path() const { return m_path; }
  /// Bytes readers may use: measured when opened (probed for a raw volume).
  std::int64_t Size() const { return m_size; }
  bool HeaderFound() const { return m_header_found; }
  /// A valid frame header was met while opening (HeaderFound is set for any
  /// nonempty source).
  bool ValidHeaderMet() const { return m_first_frame_offset.has_value(); }
  /// Byte offset of the frame record shown at opening, if one was found.
  std::optional<std::int64_t> FirstFrameOffset() const { return m_first_frame_offset; }

  /// The global layout switch: true for the unpacked layout.
  bool Unpacked() const { return m_unpacked; }
  /// Sets the layout by hand ("Time" / "Picture", or the settings at start).
  void SetUnpacked(bool unpacked) { m_unpacked = unpacked; }
  int UnitSize() const { return wq::UnitSize(m_unpacked); }
  /// Source size in Units: the maximum of the main progress bar.
  std::int64_t SizeInUnits() const { return UnitsIn(m_size, m_unpacked); }
  std::string SizeText(char decimal = '.') const { return wq::SizeText(m_size, decimal); }
  /// The window caption of an open source: path, two blanks, size text.
  std::string Caption(char decimal = '.') const { return m_path + "  " + SizeText(decimal); }

  /// Current byte position of the stream (0 when closed).
  std::int64_t Position() const { return m_stream ? m_stream->Position() : 0; }
  void SetPosition(std::int64_t position);
  /// True when `position` is at or beyond the source size measured at opening.
  bool AtEnd(std::int64_t position) const { return position >= m_size; }
  bool AtEnd() const { return AtEnd(Position()); }

  /// Reads one Unit at the current position into the start of the Unit buffer;
  /// returns the bytes read (fewer at the end; the rest of the buffer keeps
  /// its previous contents).
  std::size_t ReadUnit();
  /// Positions at `unit` x Unit size and reads one Unit.
  std::size_t ReadUnitAt(std::int32_t unit);
  /// Reads the remaining `units` Units of a frame record behind the first one,
  /// exactly; ReadError when the source ends first.
  void ReadRecordRest(int units);
  /// Checks the header of the Unit buffer into the current header.
  bool CheckHeader() { return CheckFrameHeader(m_buffer.data(), m_header); }

  std::uint8_t* UnitBuffer() { return m_buffer.data(); }
  const std::uint8_t* UnitBuffer() const { return m_buffer.data(); }
  /// The current frame header: overwritten by every header check.
  const FrameHeader& Header() const { return m_header; }
  FrameHeader& Header() { return m_header; }

  /// The recording start name: the date-time of the first valid header within
  /// 100 Units of `block_start`, as "yyyy-mm-dd hh-nn-ss"; empty without one.
  /// Never raises for an impossible date: the fields are shown as they stand.
  /// Leaves the position at the start of that frame record.
  std::string RecordingStartName(std::int32_t block_start);

  /// Direct access for readers that need the stream (exports, tools).
  ByteStream* Stream() { return m_stream.get(); }

 private:
  void ProbeVolumeSize();
  bool ScanForHeader(bool unpacked, int positions);
  bool TryHeaderAt(std::int64_t position);
  void LoadFirstRecord(std::int64_t position);

  StreamFactory m_factory;
  std::unique_ptr<ByteStream> m_stream;
  std::string m_path;
  std::int64_t m_size = 0;
  bool m_disk = false;
  bool m_open = false;
  bool m_header_found = false;
  bool m_unpacked = true;
  std::optional<std::int64_t> m_first_frame_offset;
  std::vector<std::uint8_t> m_buffer;
  FrameHeader m_header;
};

}  // namespace wq
