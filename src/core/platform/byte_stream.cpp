#include "core/platform/byte_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace wq {

namespace {

std::string OpenErrorMessage(OpenErrorKind kind, const std::string& path, int error_number) {
  const std::string reason = kind == OpenErrorKind::System
                                 ? std::string(std::strerror(error_number))
                                 : std::string("not a regular file or block device");
  return "Cannot open \"" + path + "\": " + reason;
}

bool Readable(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISBLK(st.st_mode); }

}  // namespace

OpenError::OpenError(OpenErrorKind k, const std::string& p, int e)
    : std::runtime_error(OpenErrorMessage(k, p, e)), kind(k), path(p), error_number(e) {}

void ByteStream::ReadExact(void* buffer, std::size_t count) {
  const std::int64_t at = m_position;
  const std::size_t got = Read(buffer, count);
  if (got != count) {
    throw ReadError("Read error at byte " + std::to_string(at) + ": " + std::to_string(count) +
                    " bytes needed, " + std::to_string(got) + " available");
  }
}

FileStream::FileStream(const std::string& path) : m_path(path) {
  // A FIFO would block the open itself until a writer comes; the type is
  // looked at first, and the open does not wait should it change meanwhile.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw OpenError(OpenErrorKind::System, path, errno);
  if (!Readable(st)) throw OpenError(OpenErrorKind::NotReadable, path, 0);
  m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (m_fd < 0) throw OpenError(OpenErrorKind::System, path, errno);
  if (::fstat(m_fd, &st) != 0 || !Readable(st)) {
    const int error = errno;
    ::close(m_fd);
    m_fd = -1;
    if (Readable(st)) throw OpenError(OpenErrorKind::System, path, error);
    throw OpenError(OpenErrorKind::NotReadable, path, 0);
  }
  // Reads of files and devices may wait for the medium as usual.
  const int flags = ::fcntl(m_fd, F_GETFL);
  if (flags >= 0) ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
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
    const ssize_t n =
        ::pread(m_fd, out + total, count - total, m_position + static_cast<off_t>(total));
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
  const auto n = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(count), size - m_position));
  std::memcpy(buffer, m_bytes.data() + m_position, n);
  m_position += static_cast<std::int64_t>(n);
  return n;
}

}  // namespace wq
