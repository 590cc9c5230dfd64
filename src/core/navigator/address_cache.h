#pragma once
// The usage rules of a public geocoding service that asks for restraint
// (Nominatim's: at most one request a second, and no question asked twice):
// the answers kept per position text, and the wait before the next request.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace wq {

class AddressCache {
 public:
  /// The shortest time between two requests.
  static constexpr std::int64_t kRequestSpacingMs = 1000;
  /// Positions kept; past this the oldest answers are forgotten.
  static constexpr std::size_t kCapacity = 4096;

  /// The answer kept for `position_text`: an address, or a kept "no address"
  /// (an empty optional inside). Nothing when the position was never answered.
  std::optional<std::optional<std::string>> Find(const std::string& position_text) const;
  /// Keeps an answer (failures to get one are not answers and are not kept).
  void Keep(const std::string& position_text, std::optional<std::string> address);

  /// Milliseconds still to wait at `now_ms` (a steady clock) before a request.
  std::int64_t WaitBeforeRequest(std::int64_t now_ms) const;
  /// A request went out at `now_ms`.
  void RequestSent(std::int64_t now_ms) { m_last_request_ms = now_ms; }

 private:
  std::map<std::string, std::optional<std::string>> m_answers;
  std::map<std::uint64_t, std::string> m_order;  // insertion number -> position text
  std::uint64_t m_next = 0;
  std::optional<std::int64_t> m_last_request_ms;
};

}  // namespace wq
