#pragma once
// A hand-built recording of known records for the recording export and the
// cut subcommand: which records a block or a view holds, and their bytes.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/recording/layout.h"
#include "recording_builder.h"

namespace wq::test {

inline std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A hand-built recording: records of cameras 1 and 2 in turn, every third in
// colour, each filled with its own random bytes behind the header's sector
// words, and an erased Unit after every fourth record.
struct Mixed {
  bool unpacked = false;
  std::vector<std::uint8_t> bytes;
  struct Record {
    std::int64_t offset;
    int bytes;
    int channel;
  };
  std::vector<Record> records;

  std::int32_t UnitOf(int record) const {
    return static_cast<std::int32_t>(records[static_cast<std::size_t>(record)].offset /
                                     UnitSize(unpacked));
  }
  std::vector<std::uint8_t> Slice(int record) const {
    const Record& r = records[static_cast<std::size_t>(record)];
    return {bytes.begin() + r.offset, bytes.begin() + r.offset + r.bytes};
  }
  std::vector<std::uint8_t> Concat(const std::vector<int>& which) const {
    std::vector<std::uint8_t> out;
    for (int k : which) {
      const auto s = Slice(k);
      out.insert(out.end(), s.begin(), s.end());
    }
    return out;
  }
};

inline Mixed MakeMixed(int count, bool unpacked = false) {
  Mixed m;
  m.unpacked = unpacked;
  const int unit = UnitSize(unpacked);
  std::mt19937 random(7);
  for (int k = 0; k < count; ++k) {
    const bool colour = k % 3 == 0;
    const int channel = k % 2;
    const std::int64_t at = static_cast<std::int64_t>(m.bytes.size());
    const int size = RecordBytes(colour, unpacked);
    for (int i = 0; i < size; ++i) m.bytes.push_back(static_cast<std::uint8_t>(random()));
    std::uint8_t flags = static_cast<std::uint8_t>(channel);
    if (colour) flags |= flag::kColour;
    if (unpacked) flags |= flag::kUnpacked;
    test::PutHeader(m.bytes, at, test::MakeHeader(flags, 5, static_cast<std::uint32_t>(100 + k)));
    m.records.push_back({at, size, channel});
    if (k % 4 == 3) m.bytes.insert(m.bytes.end(), static_cast<std::size_t>(unit), 0xFF);
  }
  return m;
}

inline std::vector<int> Seq(int from, int to) {
  std::vector<int> v;
  for (int k = from; k < to; ++k) v.push_back(k);
  return v;
}

inline std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline std::vector<int> Only(std::vector<int> v, int channel, const Mixed& m) {
  std::erase_if(v,
                [&](int k) { return m.records[static_cast<std::size_t>(k)].channel != channel; });
  return v;
}

}  // namespace wq::test
