#include "core/card/device_use.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace wq {

namespace fs = std::filesystem;

namespace {

// The mount table and the swap list write blanks, tabs, newlines and
// backslashes in names as three octal digits after a backslash.
std::string Unescape(const std::string& text) {
  auto octal = [&](std::size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '7';
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The devices whose use makes the disk busy: the disk, its partitions and
// every device built on any of them (device mapper, RAID), by kernel name,
// with their "major:minor" numbers.
struct DeviceSet {
  std::set<std::string> names;
  std::map<std::string, std::string> numbers;       // "major:minor" -> kernel name
  std::map<std::string, std::string> mapper_names;  // name under /dev/mapper -> kernel name
};

void AddWithHolders(const DeviceRoots& roots, const fs::path& folder, const std::string& name,
                    DeviceSet& set) {
  if (!set.names.insert(name).second) return;
  const std::string numbers = ReadSysfsLine(folder / "dev");
  if (!numbers.empty()) set.numbers.emplace(numbers, name);
  const std::string mapper = ReadSysfsLine(folder / "dm" / "name");
  if (!mapper.empty()) set.mapper_names.emplace(mapper, name);
  std::error_code ec;
  for (const auto& holder : fs::directory_iterator(folder / "holders", ec)) {
    const std::string holder_name = holder.path().filename().string();
    AddWithHolders(roots, fs::path(roots.sysfs) / "block" / holder_name, holder_name, set);
  }
}

DeviceSet DevicesOf(const std::string& disk, const DeviceRoots& roots) {
  DeviceSet set;
  const fs::path folder = fs::path(roots.sysfs) / "block" / disk;
  AddWithHolders(roots, folder, disk, set);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (fs::exists(entry.path() / "partition", ec))
      AddWithHolders(roots, entry.path(), entry.path().filename().string(), set);
  }
  return set;
}

// The kernel name a mount source or swap file names, when it is one of the set.
std::string MatchingName(const std::string& source, const DeviceSet& set) {
  if (source.rfind("/dev/", 0) != 0) return {};
  std::error_code ec;
  // Links such as /dev/disk/by-uuid/... lead to the kernel's node.
  const fs::path resolved = fs::canonical(source, ec);
  const std::string name = (ec ? fs::path(source) : resolved).filename().string();
  if (set.names.count(name)) return name;
  // Where /dev/mapper holds nodes rather than links to the kernel's, the
  // kernel name (which the unmount service addresses) comes from sysfs.
  if (source.rfind("/dev/mapper/", 0) == 0 && set.mapper_names.count(name))
    return set.mapper_names.at(name);
  return {};
}

bool IsSystemMountPoint(const std::string& point) {
  return point == "/" || point == "/boot" || point.rfind("/boot/", 0) == 0 || point == "/usr" ||
         point == "/var";
}

void ReadMounts(const DeviceRoots& roots, const DeviceSet& set, DeviceUse& use) {
  std::ifstream in(fs::path(roots.proc) / "self" / "mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    // id parent major:minor root mount-point options [optional...] - type source options
    std::istringstream fields(line);
    std::string id, parent, numbers, root, point;
    fields >> id >> parent >> numbers >> root >> point;
    const auto dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream tail(line.substr(dash + 3));
    std::string type, source;
    tail >> type >> source;
    source = Unescape(source);
    std::string name = MatchingName(source, set);
    // A file system without a /dev source still tells its device by number.
    if (name.empty() && set.numbers.count(numbers)) name = set.numbers.at(numbers);
    if (name.empty()) continue;
    point = Unescape(point);
    use.mounts.push_back({name, point});
    if (IsSystemMountPoint(point)) use.system_uses.push_back({false, name, point});
  }
}

void ReadSwaps(const DeviceRoots& roots, const DeviceSet& set, DeviceUse& use) {
  std::ifstream in(fs::path(roots.proc) / "swaps");
  std::string line;
  std::getline(in, line);  // the column titles
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string file, type;
    fields >> file >> type;
    file = Unescape(file);
    std::string name = MatchingName(file, set);
    if (name.empty() && type == "file") {
      // A swap file lives on a file system of some device.
      struct stat st {};
      if (::stat(file.c_str(), &st) == 0 && set.numbers.count(DeviceNumbers(st.st_dev)))
        name = file;
    }
    if (!name.empty()) use.system_uses.push_back({true, name, {}});
  }
}

}  // namespace

std::string DeviceNumbers(dev_t dev) {
  return std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
}

std::string SystemUse::Text() const {
  return swap ? "swap on " + device : mount_point + " is mounted from " + device;
}

UnmountError::UnmountError(const std::string& point, int number)
    : std::runtime_error("cannot unmount " + point + ": " + std::strerror(number)),
      mount_point(point),
      error_number(number) {}

DeviceUse ExamineDevice(const std::string& name, const DeviceRoots& roots) {
  DeviceUse use;
  use.name = name;
  use.path = (fs::path(roots.dev) / name).string();
  use.numbers = ReadSysfsLine(fs::path(roots.sysfs) / "block" / name / "dev");
  use.removable = IsRemovableDisk(name, roots);
  const DeviceSet set = DevicesOf(name, roots);
  ReadMounts(roots, set, use);
  ReadSwaps(roots, set, use);
  return use;
}

std::string WholeDiskName(const std::string& path, const DeviceRoots& roots) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) return {};
  const auto device = WholeDeviceForPath(path, roots);
  return device ? fs::path(*device).filename().string() : std::string{};
}

void UnmountWithSystemCall(const DeviceUse& use) {
  // File systems mounted inside others go first.
  for (auto it = use.mounts.rbegin(); it != use.mounts.rend(); ++it) {
    if (::umount2(it->mount_point.c_str(), 0) != 0) throw UnmountError(it->mount_point, errno);
  }
}

}  // namespace wq
