#pragma once
// The pictures the simulated recorder sends for 0x41: frame records of the
// unpacked layout, as the recorder sends them. A Recording's unpacked records
// are served as they stand; packed ones are decoded and encoded again as
// unpacked records, so any Recording will do. Without a Recording (or without
// a valid record in it) a flat grey monochrome picture is served.

#include <cstdint>
#include <memory>
#include <string>

namespace wq {

class Decoder;
class RecordingSource;

class PictureServer {
 public:
  /// Allocates every buffer once; no picture allocates afterwards.
  PictureServer();
  ~PictureServer();

  /// Opens the Recording (the platform's error when it cannot).
  void Open(const std::string& path);

  /// Writes the next picture into `record` (room for 130560 bytes) and returns
  /// its length: 87040 for a monochrome record, 130560 for a colour one.
  int Next(std::uint8_t* record);

 private:
  bool NextFromRecording(std::uint8_t* record, int& length);
  int Grey(std::uint8_t* record);

  std::unique_ptr<RecordingSource> m_source;
  std::unique_ptr<Decoder> m_decoder;
  std::unique_ptr<std::uint8_t[]> m_picture;  // decoder output
  std::unique_ptr<std::uint8_t[]> m_planes;   // luma, Cb, Cr in the encoder's form
  std::int64_t m_next_unit = 0;
};

}  // namespace wq
