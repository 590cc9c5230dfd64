/*
 * Writes one prepared initialisation Unit repeatedly from the card's first byte through a
 * CardWriter, counting Units and bytes, and stops early when the next whole Unit would not fit.
 */
#include "core/card/card_init.h"

#include <vector>

#include "core/card/card_header.h"
#include "core/card/card_target.h"
#include "core/recording/layout.h"

namespace wq {

CardInitResult InitialiseCard(CardWriter& card, bool unpacked) {
  CardInitResult result;
  // A bounded target of zero bytes is reported as empty, not as zero Units written.
  if (card.Bounded() && card.Capacity() == 0) {
    result.empty = true;
    return result;
  }
  // One Unit prepared once, written again and again.
  const std::vector<std::uint8_t> unit = InitialisationUnit(unpacked);
  // Fits is checked before each write, so a partial Unit is never written; an unbounded new image
  // takes all of them.
  for (int i = 0; i < kInitialisationUnits && card.Fits(UnitSize(unpacked)); ++i) {
    card.Write(unit.data(), unit.size());
    ++result.units;
    result.bytes += static_cast<std::int64_t>(unit.size());
  }
  return result;
}

}  // namespace wq
