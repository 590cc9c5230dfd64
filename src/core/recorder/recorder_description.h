#pragma once
// What the program knows about the attached recorder: filled by the identify
// exchange or by the device dialog, read by the settings transfer and editor.

#include <cstdint>

namespace wq {

enum class Product : std::uint8_t { WqAuto, WqGsm };

/// Layout offsets of the base settings: the 2-channel layout and the 4-channel
/// one, whose per-channel rows are 14 bytes longer in all.
inline constexpr int kLayout2Channel = 0;
inline constexpr int kLayout4Channel = 14;

struct RecorderDescription {
  Product product = Product::WqGsm;
  /// 0 for the 2-channel settings layout, 14 for the 4-channel one.
  std::uint8_t layout_offset = kLayout2Channel;
  /// A recorder with a GPS module (WQ-GPS).
  bool gps = false;
  /// ДУПЛЕТ takes four values instead of two.
  bool four_state_duplet = false;
  /// The editor works without a recorder.
  bool offline = false;

  int Channels() const { return layout_offset == kLayout4Channel ? 4 : 2; }
  bool Gsm() const { return product == Product::WqGsm; }
};

/// "WQ-Auto" or "WQ-GSM".
inline const char* ProductName(Product product) {
  return product == Product::WqGsm ? "WQ-GSM" : "WQ-Auto";
}

}  // namespace wq
