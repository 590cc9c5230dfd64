#include "core/card/card_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/platform/file_identity.h"

namespace wq {

namespace fs = std::filesystem;

namespace {

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "; ") + line;
  return text;
}

std::string MountList(const DeviceUse& use) {
  std::vector<std::string> lines;
  for (const MountedFilesystem& m : use.mounts) lines.push_back(m.device + " on " + m.mount_point);
  return Join(lines);
}

std::string SystemList(const DeviceUse& use) {
  std::vector<std::string> lines;
  for (const SystemUse& part : use.system_uses) lines.push_back(part.Text());
  return Join(lines);
}

CardTargetInfo DeviceTarget(const std::string& disk, const DeviceRoots& roots) {
  CardTargetInfo info;
  info.device = true;
  info.use = ExamineDevice(disk, roots);
  info.path = info.use.path;
  return info;
}

}  // namespace

CardRefusal::CardRefusal(CardRefusalKind k, const std::string& t, const std::string& r, DeviceUse u)
    : std::runtime_error(t + ": " + r), kind(k), target(t), reason(r), use(std::move(u)) {}

namespace {

const char* StepText(CardWriteStep step) {
  switch (step) {
    case CardWriteStep::Open:
      return "open for writing";
    case CardWriteStep::Write:
      return "write to";
    case CardWriteStep::Close:
      return "finish writing to";
  }
  return "";
}

}  // namespace

CardWriteError::CardWriteError(const std::string& p, CardWriteStep s, int number)
    : std::runtime_error(std::string("cannot ") + StepText(s) + " " + p + ": " +
                         (number != 0 ? std::strerror(number) : "the system took no bytes")),
      path(p),
      step(s),
      error_number(number) {}

bool CardWriteError::PermissionDenied() const {
  return error_number == EACCES || error_number == EPERM;
}

CardTargetInfo ResolveCardTarget(const std::string& target, const DeviceRoots& roots) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) throw CardWriteError(target, CardWriteStep::Open, errno);
    return {target, false, {}};  // a new image file
  }
  if (S_ISREG(st.st_mode)) return {target, false, {}};
  if (S_ISDIR(st.st_mode)) {
    const auto device = WholeDeviceForPath(target, roots);
    if (!device)
      throw CardRefusal(CardRefusalKind::NotACard, target, "the folder is on no block device");
    return DeviceTarget(fs::path(*device).filename().string(), roots);
  }
  if (S_ISBLK(st.st_mode)) {
    const std::string disk = WholeDiskName(target, roots);
    if (disk.empty())
      throw CardRefusal(CardRefusalKind::NotACard, target, "the kernel does not list this device");
    return DeviceTarget(disk, roots);
  }
  throw CardRefusal(CardRefusalKind::NotACard, target,
                    "it is neither a block device, an image file nor a folder on a card");
}

void CheckCardTarget(const CardTargetInfo& info, bool mounted_allowed) {
  if (!info.device) return;
  const DeviceUse& use = info.use;
  if (!use.removable)
    throw CardRefusal(CardRefusalKind::NotRemovable, info.path,
                      "the kernel does not report it removable (a fixed disk)", use);
  if (!use.system_uses.empty())
    throw CardRefusal(CardRefusalKind::SystemDevice, info.path,
                      "it holds the running system: " + SystemList(use), use);
  if (!mounted_allowed && !use.mounts.empty())
    throw CardRefusal(CardRefusalKind::Mounted, info.path,
                      "file systems of it are mounted: " + MountList(use), use);
}

void CheckNotSource(const CardTargetInfo& info, const std::string& source_path,
                    const DeviceRoots& roots) {
  if (source_path.empty()) return;
  bool same = SameFile(info.path, source_path);
  if (!same && info.device) {
    // The recording may be a file on the card, or the card (or one of its
    // partitions) opened as a raw volume.
    const auto holder = WholeDeviceForPath(source_path, roots);
    same = holder && fs::path(*holder).filename() == info.use.name;
  }
  if (same)
    throw CardRefusal(CardRefusalKind::Source, info.path,
                      "it holds the recording being copied (" + source_path + ")", info.use);
}

CardWriter::CardWriter(const CardTargetInfo& info) : m_path(info.path) {
  if (info.device) {
    // O_EXCL on a block device: the kernel refuses while it is mounted.
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_EXCL | O_CLOEXEC);
  } else {
    // Never truncated: an existing image keeps its size and its bytes.
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
    if (m_fd < 0 && errno == ENOENT) {
      m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (m_fd >= 0) {
        m_capacity = -1;  // grows with what is written
        return;
      }
    }
  }
  if (m_fd < 0) throw CardWriteError(m_path, CardWriteStep::Open, errno);
  const off_t size = ::lseek(m_fd, 0, SEEK_END);
  if (size < 0) {
    const int error = errno;
    ::close(m_fd);
    m_fd = -1;
    throw CardWriteError(m_path, CardWriteStep::Open, error);
  }
  m_capacity = size;
}

CardWriter::~CardWriter() {
  if (m_fd >= 0) ::close(m_fd);
}

void CardWriter::Write(const void* data, std::size_t size) {
  if (m_fd < 0) throw CardWriteError(m_path, CardWriteStep::Write, EBADF);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(m_fd, bytes + done, size - done, m_written);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw CardWriteError(m_path, CardWriteStep::Write, errno);
    }
    if (n == 0) throw CardWriteError(m_path, CardWriteStep::Write, 0);
    done += static_cast<std::size_t>(n);
    m_written += n;
  }
}

void CardWriter::Close() {
  if (m_fd < 0) return;
  const int fd = m_fd;
  m_fd = -1;
  // A card is pulled out soon after: what was written must be on it.
  const bool synced = ::fsync(fd) == 0;
  const int sync_error = errno;
  if (::close(fd) != 0) throw CardWriteError(m_path, CardWriteStep::Close, errno);
  if (!synced) throw CardWriteError(m_path, CardWriteStep::Close, sync_error);
}

}  // namespace wq
