#pragma once
// Where each menu value lives in the base settings. The per-channel rows are
// laid out per layout (two or four bytes each); from the alarm inputs' type
// bytes on every offset moves by the layout offset L (0 or 14). Stepping and
// showing use the same offsets on every product, a WQ-Auto with the 4-channel
// layout included, so a row always shows the byte it steps.

#include "core/recorder/recorder_description.h"
#include "core/recorder/settings_block.h"

namespace wq {

class SettingsOffsets {
 public:
  explicit SettingsOffsets(int layout_offset)
      : m_l(layout_offset), m_n(layout_offset == kLayout4Channel ? 4 : 2) {}

  int Channels() const { return m_n; }
  /// The value of ОСН.КАНАЛ and the timer's № КАНАЛА meaning all channels.
  int AllChannels() const { return m_n; }

  int Brightness(int ch) const { return ch; }
  int Contrast(int ch) const { return m_n + ch; }
  int Length(int ch) const { return 2 * m_n + ch; }
  int Speed(int ch) const { return 3 * m_n + ch; }
  /// ЦВЕТ in bits 0-3, ПАЛИТРА in bits 4-7.
  int Colour(int ch) const { return 4 * m_n + ch; }
  /// ДЛИТ. (WQ-GSM): 13 or 23.
  int AlarmDuration() const { return 5 * m_n + 3; }
  /// ПОЯВЛЕНИЕ (WQ-Auto): the video detector of a channel, from 13 or 23.
  int VideoDetector(int ch) const { return 5 * m_n + 3 + ch; }
  /// The АЛАРМ ВЫХОД trigger bits (WQ-GSM): 14 or 24.
  int Triggers() const { return 5 * m_n + 4; }
  int Sensitivity(int ch) const { return 5 * m_n + 5 + ch; }
  int MotionWait(int ch) const { return 6 * m_n + 5 + ch; }
  int InputType(int in) const { return 19 + m_l + in; }
  int InputDelay(int in) const { return 27 + m_l + in; }
  int InputWaitSeconds(int in) const { return 35 + m_l + in; }
  int InputWaitMinutes(int in) const { return 51 + m_l + in; }
  int MainChannel() const { return 45 + m_l; }
  int Duplet() const { return 46 + m_l; }
  int GuardDelay() const { return 47 + m_l; }
  int Flags() const { return kFlagsOffset + m_l; }
  int Start() const { return 49 + m_l; }
  int End() const { return 50 + m_l; }
  int TimerChannel() const { return 60 + m_l; }
  static constexpr int TimeZone() { return kAutoTimeZoneOffset; }

 private:
  int m_l;
  int m_n;
};

}  // namespace wq
