#pragma once
// "Init SD-card": the initialisation Units written from the card's first
// byte.

#include <cstdint>

namespace wq {

class CardWriter;

struct CardInitResult {
  int units = 0;           ///< initialisation Units written
  std::int64_t bytes = 0;  ///< bytes written
  /// The target holds nothing (a reader without a medium, an empty image):
  /// nothing was written.
  bool empty = false;
};

/// Writes kInitialisationUnits Units of the layout (`unpacked`: 43520 bytes
/// each, else 16384) one after the other from the card's first byte. A card
/// smaller than that takes the whole Units that fit; bytes after the last
/// written Unit keep their content. CardWriteError when the system refuses
/// a write. The card is not closed.
CardInitResult InitialiseCard(CardWriter& card, bool unpacked);

}  // namespace wq
