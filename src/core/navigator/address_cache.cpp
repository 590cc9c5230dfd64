/*
 * Keeps one answer per position text, a kept "no address" included, and forgets the first-kept
 * position once more than kCapacity are held. Request timing counts from the last RequestSent.
 */
#include "core/navigator/address_cache.h"

namespace wq {

std::optional<std::optional<std::string>> AddressCache::Find(
    const std::string& position_text) const {
  const auto found = m_answers.find(position_text);
  if (found == m_answers.end()) return std::nullopt;
  return found->second;
}

void AddressCache::Keep(const std::string& position_text, std::optional<std::string> address) {
  const auto [it, added] = m_answers.insert_or_assign(position_text, std::move(address));
  // Replacing an answer keeps its old place in m_order, so age counts from first keeping.
  if (!added) return;
  m_order.emplace(m_next++, position_text);
  if (m_order.size() > kCapacity) {
    m_answers.erase(m_order.begin()->second);
    m_order.erase(m_order.begin());
  }
}

std::int64_t AddressCache::WaitBeforeRequest(std::int64_t now_ms) const {
  if (!m_last_request_ms) return 0;
  const std::int64_t since = now_ms - *m_last_request_ms;
  if (since < 0) return kRequestSpacingMs;  // the clock cannot run back; be safe
  return since >= kRequestSpacingMs ? 0 : kRequestSpacingMs - since;
}

}  // namespace wq
