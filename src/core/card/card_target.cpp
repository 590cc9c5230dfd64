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

// The device folder holds device nodes only, but for the shared-memory
// scratch folder inside it.
bool InDeviceFolder(const std::string& target, const DeviceRoots& roots) {
  std::error_code ec;
  const fs::path dev = fs::weakly_canonical(roots.dev, ec);
  if (ec) return false;
  const fs::path parent = fs::weakly_canonical(fs::absolute(target, ec).parent_path(), ec);
  if (ec) return false;
  const fs::path inside = parent.lexically_relative(dev);
  return !inside.empty() && *inside.begin() != ".." && *inside.begin() != "shm";
}

// A tree standing in for the kernel's (the tests build one) has plain files
// for device nodes; under the system's device folder a card is a block
// device node and nothing else.
bool PlainFileNodes(const DeviceRoots& roots) { return roots.dev != DeviceRoots{}.dev; }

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

bool CardWriteError::InUse() const { return error_number == EBUSY; }

CardTargetInfo ResolveCardTarget(const std::string& target, const DeviceRoots& roots) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) throw CardWriteError(target, CardWriteStep::Open, errno);
    if (InDeviceFolder(target, roots))
      throw CardRefusal(CardRefusalKind::NotACard, target,
                        "there is no such device (is the card in the reader?)");
    return {target, false, {}};  // a new image file
  }
  if (S_ISREG(st.st_mode)) {
    if (InDeviceFolder(target, roots))
      throw CardRefusal(CardRefusalKind::NotACard, target,
                        "it is a plain file where a device node belongs, no card");
    return {target, false, {}};
  }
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

CardWriter::CardWriter(const CardTargetInfo& info, const DeviceRoots& roots) : m_path(info.path) {
  if (info.device) {
    OpenDevice(info, roots);
  } else if (OpenImage()) {
    return;  // a new image file grows with what is written
  }
  const off_t size = ::lseek(m_fd, 0, SEEK_END);
  if (size < 0) {
    const int error = errno;
    ::close(m_fd);
    m_fd = -1;
    throw CardWriteError(m_path, CardWriteStep::Open, error);
  }
  m_capacity = size;
}

void CardWriter::OpenDevice(const CardTargetInfo& info, const DeviceRoots& roots) {
  // Examined again right before the open: what was mounted when the card was
  // chosen may still be (an unmount that failed without saying so), or be
  // again, and a card may have been swapped on meanwhile.
  const CardTargetInfo now{info.path, true, ExamineDevice(info.use.name, roots)};
  CheckCardTarget(now);
  m_path = now.use.path;
  // O_EXCL on a block device: the kernel refuses while anything holds it (a
  // mounted file system, swap, a mapped or RAID device), so nothing can
  // take it between the examination and the open.
  m_fd = ::open(m_path.c_str(), O_WRONLY | O_EXCL | O_CLOEXEC);
  if (m_fd < 0) throw CardWriteError(m_path, CardWriteStep::Open, errno);
  // The node opened must be the disk examined: another disk may have been
  // given its name when the card was pulled, or a plain file left where the
  // node belongs would take the bytes while the card got none.
  struct stat st {};
  std::string wrong;
  if (::fstat(m_fd, &st) != 0)
    wrong = std::string("the system cannot tell what it is: ") + std::strerror(errno);
  else if (S_ISBLK(st.st_mode) && DeviceNumbers(st.st_rdev) != now.use.numbers)
    wrong = "the node is device " + DeviceNumbers(st.st_rdev) + ", not " + now.use.name + " (" +
            now.use.numbers + ") as examined";
  else if (!S_ISBLK(st.st_mode) && !(S_ISREG(st.st_mode) && PlainFileNodes(roots)))
    wrong = "the node is no block device";
  if (wrong.empty()) return;
  ::close(m_fd);
  m_fd = -1;
  throw CardRefusal(CardRefusalKind::NotACard, m_path, wrong, now.use);
}

bool CardWriter::OpenImage() {
  // Never truncated: an existing image keeps its size and its bytes.
  m_fd = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
  if (m_fd < 0 && errno == ENOENT) {
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd >= 0) return true;
  }
  if (m_fd < 0) throw CardWriteError(m_path, CardWriteStep::Open, errno);
  // Resolved as a file: a device put under its name since is not written.
  struct stat st {};
  if (::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode)) return false;
  ::close(m_fd);
  m_fd = -1;
  throw CardRefusal(CardRefusalKind::NotACard, m_path, "it is no longer an image file");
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
