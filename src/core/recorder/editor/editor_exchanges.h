#pragma once
// The short exchanges a step in the settings editor starts: make a channel
// current on the recorder, send and read the working zone map, set the clock.
// The editor calls them through this interface, so tests can watch them; the
// program and wqtool run them over the settings transfer, which does nothing
// on the recorder while it is offline and shows its own failures.

#include <functional>

#include "core/recorder/settings_transfer.h"

namespace wq {

class EditorExchanges {
 public:
  virtual ~EditorExchanges() = default;
  /// Channel `channel` (0..3) is the editor's current channel now.
  virtual void SelectChannel(int channel) = 0;
  /// The working zone map goes to the current channel (offline: into its store).
  virtual void SendZones() = 0;
  /// The working zone map of the current channel comes from the recorder.
  virtual void ReadZones() = 0;
  /// The recorder's clock is set to the computer's local time.
  virtual void SetClock() = 0;
};

/// The computer's local date and time.
ClockTime LocalClockNow();

/// The exchanges over the settings transfer.
class TransferExchanges final : public EditorExchanges {
 public:
  using ClockSource = std::function<ClockTime()>;
  /// `transfer` outlives this; `now` gives the time the clock is set to.
  explicit TransferExchanges(SettingsTransfer& transfer, ClockSource now = LocalClockNow)
      : m_transfer(transfer), m_now(std::move(now)) {}

  void SelectChannel(int channel) override { m_transfer.SelectChannel(channel); }
  void SendZones() override { m_transfer.SendZones(); }
  void ReadZones() override { m_transfer.ReadZones(); }
  void SetClock() override { m_transfer.SetClock(m_now()); }

 private:
  SettingsTransfer& m_transfer;
  ClockSource m_now;
};

/// No recorder at all: nothing is exchanged (wqtool's view of a file).
class NoExchanges final : public EditorExchanges {
 public:
  void SelectChannel(int) override {}
  void SendZones() override {}
  void ReadZones() override {}
  void SetClock() override {}
};

}  // namespace wq
