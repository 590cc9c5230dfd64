/*
 * Creates and writes a recording export's output file: every failure, including a target that is
 * the open recording, throws ExportFileError with the path and reason, and WithExportExtension
 * supplies the file name.
 */
#include "core/export/recording_export_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/platform/file_identity.h"
#include "core/recording/source.h"

namespace wq {

ExportFileError::ExportFileError(const std::string& p, const std::string& r)
    : std::runtime_error("Cannot write \"" + p + "\": " + r), path(p), reason(r) {}

std::string WithExportExtension(const std::string& name, std::string_view extension) {
  const std::size_t slash = name.find_last_of('/');
  const std::size_t file_part = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t point = name.find_last_of('.');
  // A dot counts only after the last slash: "dir.v1/clip" gets ".wq" appended, "clip.wq" stays,
  // "clip.avi" becomes "clip.avi.wq".
  const bool has_extension = point != std::string::npos && point >= file_part;
  if (has_extension && std::string_view(name).substr(point) == extension) return name;
  return name + std::string(extension);
}

ExportFile::ExportFile(const std::string& path, const RecordingSource* source) : m_path(path) {
  // Creating the file truncates it: a target that is the recording being
  // read would be destroyed before a single record was copied.
  if (source && source->IsOpen() && SameFile(path, source->Path()))
    throw ExportFileError(path, "it is the open recording itself");
  m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (m_fd < 0) throw ExportFileError(path, std::strerror(errno));
}

ExportFile::~ExportFile() {
  if (m_fd >= 0) ::close(m_fd);
}

// Loops until every byte is taken, retrying after EINTR and partial writes; m_written counts what
// reached the file even when a later write throws.
void ExportFile::Write(const void* data, std::size_t size) {
  if (m_fd < 0) throw ExportFileError(m_path, "the file is already closed");
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(m_fd, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw ExportFileError(m_path, std::strerror(errno));
    }
    if (n == 0) throw ExportFileError(m_path, "the system took no bytes");
    done += static_cast<std::size_t>(n);
    m_written += n;
  }
}

void ExportFile::Close() {
  if (m_fd < 0) return;
  const int fd = m_fd;
  // The descriptor is given up before close, so a failed close throws once and the destructor does
  // not close it again.
  m_fd = -1;
  if (::close(fd) != 0) throw ExportFileError(m_path, std::strerror(errno));
}

}  // namespace wq
