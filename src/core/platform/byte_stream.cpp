#include "platform/byte_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace wq {

OpenError::OpenError(const std::string& p, const std::string& r)
    : std::runtime_error("Cannot open \"" + p + "\": " + r), path(p), reason(r) {}

void ByteStream::ReadExact(void* buffer, std::size_t count) {
  const std::int64_t at = m_position;
  const std::size_t got = Read(buffer, count);
  if (got != count) {
    throw ReadError("Read error at byte " + std::to_string(at) + ": " + std::to_string(count) +
                    " bytes needed, " + std::to_string(got) + " available");
  }
}

FileStream::FileStream(const std::string& path) : m_path(path) {
  m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (m_fd < 0) throw OpenError(path, std::strerror(errno));
  struct stat st {};
  if (::fstat(m_fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(m_fd);
    m_fd = -1;
    throw OpenError(path, std::strerror(EISDIR));
  }
}

FileStream::~FileStream() {
  if (m_fd >= 0) ::close(m_fd);
}

std::int64_t FileStream::Size() {
  struct stat st {};
  if (::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode)) return st.st_size;
  // Block devices report 0 through stat; seeking to the end gives their capacity.
  const off_t end = ::lseek(m_fd, 0, SEEK_END);
  return end < 0 ? 0 : end;
}

std::size_t FileStream::Read(void* buffer, std::size_t count) {
  std::size_t total = 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (total < count) {
    const ssize_t n = ::pread(m_fd, out + total, count - total, m_position + static_cast<off_t>(total));
    if (n < 0) {
      if (errno == EINTR) continue;
      // A device error (or a read past the end of a raw volume) ends the data here.
      break;
    }
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  m_position += static_cast<std::int64_t>(total);
  return total;
}

std::size_t MemoryStream::Read(void* buffer, std::size_t count) {
  const auto size = static_cast<std::int64_t>(m_bytes.size());
  if (m_position < 0 || m_position >= size) return 0;
  const auto n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), size - m_position));
  std::memcpy(buffer, m_bytes.data() + m_position, n);
  m_position += static_cast<std::int64_t>(n);
  return n;
}

}  // namespace wq
