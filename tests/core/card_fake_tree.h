#pragma once
// A stand-in for the kernel's view of one disk, for the card tools' paths:
// sysfs, the udev database, the mount table and the swap list of a fake tree,
// the disk's "device node" a plain file of old bytes the tools may write, and
// a folder whose file system the fake sysfs calls the disk's first partition.
// Where the tests may make device nodes (root), the disk and its partition
// also get real block device nodes with a major number no driver owns: the
// tools resolve them by their numbers, and opening one fails (ENXIO), so a
// fault that wrote the named node instead of the tree's disk would write
// nothing real.

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/platform/removable_drives.h"

namespace wq::test {

/// What the one disk of the tree is, or is used for.
enum class CardUse {
  Unused,            ///< a removable card nobody uses
  Fixed,             ///< the kernel does not call it removable
  Emmc,              ///< an eMMC soldered to the board ("mmcblk1", type MMC)
  RootFs,            ///< its partition is the root file system
  RootThroughDm,     ///< the root file system lives on a mapped device on it
  Swap,              ///< the system swaps on its partition
  SwapFile,          ///< the system swaps on a file of its file system
  Mounted,           ///< its partition is mounted on the tree's card folder
  MountedThroughDm,  ///< a mapped device on it is mounted (an encrypted card)
};

class FakeCardTree {
 public:
  FakeCardTree(const std::filesystem::path& root, CardUse use, std::size_t size) : m_root(root) {
    namespace fs = std::filesystem;
    fs::remove_all(m_root);
    m_disk = use == CardUse::Emmc ? "mmcblk1" : "sdb";
    m_partition = use == CardUse::Emmc ? "mmcblk1p1" : "sdb1";
    fs::create_directories(Folder());
    struct stat st {};
    ::stat(Folder().c_str(), &st);
    const std::string folder_numbers = Numbers(major(st.st_dev), minor(st.st_dev));
    const unsigned free_major = FreeBlockMajor();

    const fs::path block = m_root / "sys" / "block" / m_disk;
    Write(block / "removable", use == CardUse::Fixed || use == CardUse::Emmc ? "0" : "1");
    Write(block / "dev", Numbers(free_major, 0));
    if (use == CardUse::Emmc) Write(block / "device" / "type", "MMC");
    Write(block / m_partition / "partition", "1");
    Write(block / m_partition / "dev", folder_numbers);
    Link(Numbers(free_major, 0), "../../block/" + m_disk);
    Link(Numbers(free_major, 1), "../../block/" + m_disk + "/" + m_partition);
    Link(folder_numbers, "../../block/" + m_disk + "/" + m_partition);
    const bool mapped = use == CardUse::RootThroughDm || use == CardUse::MountedThroughDm;
    if (mapped) {
      fs::create_directories(block / m_partition / "holders" / "dm-0");
      Write(m_root / "sys" / "block" / "dm-0" / "dev", Numbers(free_major, 5));
      Write(m_root / "sys" / "block" / "dm-0" / "dm" / "name", "cardmap");
    }
    fs::create_directories(m_root / "run" / "udev" / "data");

    std::string mounts;
    std::string swaps;
    switch (use) {
      case CardUse::RootFs:
        mounts = "22 1 " + folder_numbers + " / / rw - ext4 /dev/" + m_partition + " rw\n";
        break;
      case CardUse::RootThroughDm:
        mounts = "22 1 " + Numbers(free_major, 5) + " / / rw - ext4 /dev/mapper/cardmap rw\n";
        break;
      case CardUse::Swap:
        swaps = "/dev/" + m_partition + "\tpartition\t1048572\t0\t-2\n";
        break;
      case CardUse::SwapFile:
        Write(SwapFilePath(), "");
        swaps = SwapFilePath() + "\tfile\t1020\t0\t-3\n";
        break;
      case CardUse::Mounted:
        mounts = "40 22 " + folder_numbers + " / " + MountPoint() + " rw - vfat /dev/" +
                 m_partition + " rw\n";
        break;
      case CardUse::MountedThroughDm:
        mounts = "41 22 " + Numbers(free_major, 5) + " / " + MountPoint() +
                 " rw - ext4 /dev/mapper/cardmap rw\n";
        break;
      default:
        break;
    }
    Write(m_root / "proc" / "self" / "mountinfo", mounts);
    Write(m_root / "proc" / "swaps", "Filename\tType\tSize\tUsed\tPriority\n" + swaps);

    m_old.resize(size);
    for (std::size_t i = 0; i < size; ++i) m_old[i] = static_cast<std::uint8_t>(i * 7 + 3);
    fs::create_directories(m_root / "dev");
    std::ofstream(Device(), std::ios::binary)
        .write(reinterpret_cast<const char*>(m_old.data()), static_cast<std::streamsize>(size));

    fs::create_directories(m_root / "nodes");
    m_nodes = free_major != 0 &&
              ::mknod(Node(false).c_str(), S_IFBLK | 0600, makedev(free_major, 0)) == 0 &&
              ::mknod(Node(true).c_str(), S_IFBLK | 0600, makedev(free_major, 1)) == 0;
  }
  ~FakeCardTree() {
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }
  FakeCardTree(const FakeCardTree&) = delete;
  FakeCardTree& operator=(const FakeCardTree&) = delete;

  /// The tree's views, as the tools take them.
  DeviceRoots Roots() const {
    DeviceRoots roots;
    roots.sysfs = (m_root / "sys").string();
    roots.udev_data = (m_root / "run" / "udev" / "data").string();
    roots.dev = (m_root / "dev").string();
    roots.proc = (m_root / "proc").string();
    return roots;
  }
  const std::filesystem::path& Root() const { return m_root; }
  const std::string& Disk() const { return m_disk; }
  const std::string& Partition() const { return m_partition; }
  /// The plain file standing for the disk: what the tools write.
  std::string Device() const { return (m_root / "dev" / m_disk).string(); }
  /// A block device node of the disk, or of its first partition.
  std::string Node(bool partition) const {
    return (m_root / "nodes" / (partition ? m_partition : m_disk)).string();
  }
  /// Block device nodes could be made (the tests run as root).
  bool HasNodes() const { return m_nodes; }
  /// A folder deep on the card's file system.
  std::string Folder() const { return (m_root / "card" / "DCIM" / "100").string(); }
  /// Where the Mounted kinds are mounted: a folder that is no mount point,
  /// so that a real unmount call fails (EINVAL) and unmounts nothing.
  std::string MountPoint() const { return (m_root / "card").string(); }
  /// The swap file of the SwapFile kind, on the card's file system.
  std::string SwapFilePath() const { return (m_root / "card" / "swapfile").string(); }
  std::string MountTable() const { return (m_root / "proc" / "self" / "mountinfo").string(); }
  std::string SwapList() const { return (m_root / "proc" / "swaps").string(); }
  const std::vector<std::uint8_t>& OldBytes() const { return m_old; }
  std::vector<std::uint8_t> DeviceBytes() const {
    std::ifstream in(Device(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  static void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

 private:
  static std::string Numbers(unsigned major_number, unsigned minor_number) {
    return std::to_string(major_number) + ":" + std::to_string(minor_number);
  }
  void Link(const std::string& numbers, const std::string& to) const {
    const std::filesystem::path links = m_root / "sys" / "dev" / "block";
    std::filesystem::create_directories(links);
    std::filesystem::create_symlink(to, links / numbers);
  }
  // A block major of the range kept for local use that no driver registered.
  static unsigned FreeBlockMajor() {
    std::ifstream in("/proc/devices");
    std::set<unsigned> taken;
    std::string line;
    bool block = false;
    while (std::getline(in, line)) {
      if (line.rfind("Block", 0) == 0) block = true;
      unsigned number = 0;
      if (block && std::sscanf(line.c_str(), "%u", &number) == 1) taken.insert(number);
    }
    for (unsigned m = 240; m <= 254; ++m)
      if (!taken.count(m)) return m;
    return 0;
  }

  std::filesystem::path m_root;
  std::string m_disk;
  std::string m_partition;
  std::vector<std::uint8_t> m_old;
  bool m_nodes = false;
};

}  // namespace wq::test
