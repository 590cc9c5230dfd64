#pragma once
// Read-only byte streams over files, raw block devices and memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace wq {

/// Why a path could not be opened as a source.
enum class OpenErrorKind {
  /// The system refused the open; `error_number` holds its errno.
  System,
  /// The path names something that is neither a regular file nor a block
  /// device (a folder, a FIFO, a socket, a character device): reading it
  /// could block forever or bring nothing.
  NotReadable,
};

/// A path could not be opened; the message names the path and the reason in
/// English, the fields carry the facts for the program to word.
class OpenError : public std::runtime_error {
 public:
  OpenError(OpenErrorKind kind, const std::string& path, int error_number);
  OpenErrorKind kind;
  std::string path;
  /// errno of a System error; 0 for the other kinds.
  int error_number;
};

/// An exact read found fewer bytes than it needed, or the device failed.
class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A byte stream with a 64-bit position that may stand beyond the end.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  /// The size the platform reports (for a block device, its capacity).
  virtual std::int64_t Size() = 0;
  /// Reads up to `count` bytes at the position and advances it by what was
  /// read; fewer bytes (possibly 0) at the end of the data, without error.
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;

  std::int64_t Position() const { return m_position; }
  void Seek(std::int64_t position) { m_position = position; }
  /// Reads exactly `count` bytes or raises ReadError.
  void ReadExact(void* buffer, std::size_t count);

 protected:
  std::int64_t m_position = 0;
};

/// A file or block device opened read-only.
class FileStream : public ByteStream {
 public:
  /// Opens `path` read-only; OpenError on failure, and for anything that is
  /// neither a regular file nor a block device (never waits on a FIFO).
  explicit FileStream(const std::string& path);
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  std::int64_t Size() override;
  std::size_t Read(void* buffer, std::size_t count) override;
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  int m_fd = -1;
};

/// Bytes held in memory; a stand-in for files and devices in tests and fuzzing.
class MemoryStream : public ByteStream {
 public:
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  std::int64_t Size() override { return static_cast<std::int64_t>(m_bytes.size()); }
  std::size_t Read(void* buffer, std::size_t count) override;
  std::vector<std::uint8_t>& Bytes() { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
};

}  // namespace wq
