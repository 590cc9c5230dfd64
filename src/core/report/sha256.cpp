/*
 * Wraps libavutil's SHA-256 context and hashes byte ranges of a stream in reads of 1 MiB.
 * HexDigest finalises the context.
 */
#include "core/report/sha256.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/sha.h>
}

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/platform/byte_stream.h"

namespace wq {

Sha256::Sha256() : m_context(av_sha_alloc()) {
  if (m_context == nullptr || av_sha_init(m_context, 256) < 0)
    throw std::runtime_error("cannot start a SHA-256 digest");
}

Sha256::~Sha256() { av_free(m_context); }

void Sha256::Update(const std::uint8_t* data, std::size_t size) {
  // Older libavutil takes the length as unsigned int: feed it in slices.
  constexpr std::size_t kSlice = 1u << 30;
  // Each slice is at most 1 GiB so its length fits in unsigned int, and a 3 GiB buffer goes in as
  // three calls.
  while (size > 0) {
    const std::size_t n = size < kSlice ? size : kSlice;
    av_sha_update(m_context, data, static_cast<unsigned int>(n));
    data += n;
    size -= n;
  }
}

std::string Sha256::HexDigest() {
  std::uint8_t digest[32];
  av_sha_final(m_context, digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(64);
  // Each byte gives two digits, high nibble first, so 0xA7 becomes "a7".
  for (std::uint8_t b : digest) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

std::string HashRanges(ByteStream& stream, const std::vector<ByteRange>& ranges,
                       const std::function<bool()>& stop) {
  const std::int64_t came_from = stream.Position();
  Sha256 sha;
  std::string buffer(1 << 20, '\0');
  auto* bytes = reinterpret_cast<std::uint8_t*>(buffer.data());
  for (const ByteRange& range : ranges) {
    std::int64_t at = range.from;
    while (at < range.to) {
      // Stop is asked before every read, and stopping restores the position and yields an empty
      // string.
      if (stop && stop()) {
        stream.Seek(came_from);
        return {};
      }
      const auto want = static_cast<std::size_t>(
          std::min<std::int64_t>(range.to - at, static_cast<std::int64_t>(buffer.size())));
      // Seeking before each read lets the ranges come in any order.
      stream.Seek(at);
      const std::size_t got = stream.Read(bytes, want);
      // A zero-byte read before the range ends means the stream is shorter than the range.
      if (got == 0) {
        stream.Seek(came_from);
        throw std::runtime_error("the recording ends at byte " + std::to_string(at) +
                                 ", before the end of the range " + std::to_string(range.from) +
                                 "-" + std::to_string(range.to - 1));
      }
      sha.Update(bytes, got);
      at += static_cast<std::int64_t>(got);
    }
  }
  stream.Seek(came_from);
  return sha.HexDigest();
}

}  // namespace wq
