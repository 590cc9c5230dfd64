#pragma once
// SHA-256 of byte ranges of a stream, for the evidence report: the digest a
// reader recomputes with sha256sum (and dd for a part of the file).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct AVSHA;

namespace wq {

class ByteStream;

/// Bytes [from, to) of a source.
struct ByteRange {
  std::int64_t from = 0;
  std::int64_t to = 0;
  std::int64_t Length() const { return to - from; }
};

/// Incremental SHA-256 (libavutil's).
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void Update(const std::uint8_t* data, std::size_t size);
  /// The digest as 64 lower-case hexadecimal digits; the object is spent.
  std::string HexDigest();

 private:
  ::AVSHA* m_context = nullptr;
};

/// The SHA-256 of the bytes of `ranges` of `stream`, one after the other.
/// Leaves the stream's position where it was. std::runtime_error when a
/// range reaches beyond what the stream gives (the digest would be of
/// fewer bytes than it claims). `stop`, when given, is asked between reads
/// and ends the hashing with an empty result when it says so.
std::string HashRanges(ByteStream& stream, const std::vector<ByteRange>& ranges,
                       const std::function<bool()>& stop = {});

}  // namespace wq
