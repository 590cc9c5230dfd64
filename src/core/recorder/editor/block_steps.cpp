/*
 * Applies one up or down step of a menu row to the bytes of a SettingsBlock. StepBlockValue builds
 * SettingsOffsets from the description's layout offset and derives the recorder variant. It then
 * dispatches on the row code to a bounded step through Wrap, to an XOR toggle, or to the helpers
 * for input types and alarm outputs. Channel and input select which per-channel or per-input byte
 * a row touches. The timer period and operator rows also write through references that the caller
 * holds in StepTarget.
 */
#include "core/recorder/editor/block_steps.h"

#include "core/recorder/editor/menu_model.h"
#include "core/recorder/editor/settings_offsets.h"
#include "core/recorder/editor/value_steps.h"

namespace wq {
namespace {

void WrapByte(std::uint8_t& byte, bool up, int low, int high) {
  // StepDelta(up) gives the step, and Wrap keeps the result within low..high, both bounds
  // included.
  byte = static_cast<std::uint8_t>(Wrap(byte, StepDelta(up), low, high));
}

// A mask of 0xFF flips all bits, so a byte of 0 becomes 0xFF and back.
void Toggle(std::uint8_t& byte, int mask) { byte = static_cast<std::uint8_t>(byte ^ mask); }

void StepInputType(std::uint8_t& type, bool up, RecorderVariant variant, int input) {
  switch (variant) {
    case RecorderVariant::Gps:
      // On the GPS variant, the speed input has its own type range, 10..13; other inputs use 0..2.
      if (input == SpeedInput(variant))
        WrapByte(type, up, 10, 13);
      else
        WrapByte(type, up, 0, 2);
      return;
    case RecorderVariant::Auto:
      switch (input) {
        case 0:
          WrapByte(type, up, 0, 3);
          return;
        case 1:
          WrapByte(type, up, 0, 5);
          return;
        case 2:
          // Input 2 has no type 3: a step landing there is taken once more.
          WrapByte(type, up, 0, 5);
          // Example: from type 2 stepping up gives 3, which is stepped again to 4. Down from 4
          // gives 3, then 2.
          if (type == 3) WrapByte(type, up, 0, 5);
          return;
        default:
          WrapByte(type, up, 0, 255);
          return;
      }
    case RecorderVariant::Gsm:
      // On WQ-GSM, input 7 allows types 0..4 and every other input allows 0..2.
      WrapByte(type, up, 0, input == 7 ? 4 : 2);
      return;
  }
}

// АЛАРМ ВЫХОД rows: the spin's up half steps the action field k of the
// alarm-output block upward whatever its direction; the down half toggles the
// trigger bit k.
void StepAlarmOutput(int k, bool up, SettingsBlock& block, const SettingsOffsets& at) {
  // The down half flips bit k of the Triggers byte and leaves the action field alone.
  if (!up) {
    Toggle(block.bytes[at.Triggers()], 1 << k);
    return;
  }
  const int shift = 2 * k;
  // The delta is fixed at +1, so the action cycles within 0..2 whichever way the row is stepped.
  // Example: k=1 works on bits 2..3 of alarm_output[0].
  const int action = Wrap((block.alarm_output[0] >> shift) & 3, 1, 0, 2);
  block.alarm_output[0] =
      static_cast<std::uint8_t>((block.alarm_output[0] & ~(3 << shift)) | (action << shift));
}

}  // namespace

bool StepBlockValue(int code, bool up, const StepTarget& target) {
  const RecorderDescription& d = target.description;
  // Every offset below except TimeZone depends on the layout offset.
  const SettingsOffsets at(d.layout_offset);
  const RecorderVariant variant = VariantOf(d);
  auto& b = target.block.bytes;
  const int ch = target.channel;
  const int in = target.input;
  // The speed input is the one input whose ranges differ on the Auto and GPS variants.
  const bool at_speed_input = in == SpeedInput(variant);
  switch (code) {
    case 1:
      // The bounds run from 0 to Channels(), so the step has one value more than the channel
      // count.
      WrapByte(b[at.MainChannel()], up, 0, at.Channels());
      break;
    case 2:
      // With four_state_duplet the byte steps through 0..3; otherwise it flips between 0 and 0xFF.
      if (d.four_state_duplet)
        WrapByte(b[at.Duplet()], up, 0, 3);
      else
        Toggle(b[at.Duplet()], 0xFF);
      break;
    case 3:
      Toggle(b[at.Flags()], 0x01);
      break;
    case 4:
      WrapByte(b[at.GuardDelay()], up, 0, 180);
      break;
    case 5:
      b[at.Start()] = TimeStep(b[at.Start()], up);
      break;
    case 6:
      b[at.End()] = TimeStep(b[at.End()], up);
      break;
    case 7:
      WrapByte(b[at.Brightness(ch)], up, 0, 98);
      break;
    case 8:
      WrapByte(b[at.Contrast(ch)], up, 0, 98);
      break;
    case 9:
      // The speed bound depends on the duplet byte: 1..12 while it is nonzero, 1..25 while it is
      // zero.
      WrapByte(b[at.Speed(ch)], up, 1, b[at.Duplet()] != 0 ? 12 : 25);
      break;
    case 10:
      WrapByte(b[at.Length(ch)], up, 1, 60);
      break;
    case 11: {
      auto& colour = b[at.Colour(ch)];
      colour =
          static_cast<std::uint8_t>((colour & 0xF0) | Wrap(colour & 0x0F, StepDelta(up), 0, 2));
      break;
    }
    case 12:
      WrapByte(b[at.Sensitivity(ch)], up, 0, 9);
      break;
    case 13:
      WrapByte(b[at.MotionWait(ch)], up, 0, 180);
      break;
    case 15:
      StepInputType(b[at.InputType(in)], up, variant, in);
      break;
    case 16:
      if (at_speed_input && variant == RecorderVariant::Auto)
        WrapByte(b[at.InputDelay(in)], up, 1, 12);
      else if (at_speed_input && variant == RecorderVariant::Gps)
        WrapByte(b[at.InputWaitSeconds(in)], up, 1, 25);
      else
        WrapByte(b[at.InputDelay(in)], up, 0, 5);
      break;
    case 17:
      if (at_speed_input && variant == RecorderVariant::Gps)
        WrapByte(b[at.InputWaitSeconds(in)], up, 0, 3);
      else
        WaitStep(b[at.InputWaitMinutes(in)], b[at.InputWaitSeconds(in)], up);
      break;
    case 18:
      if (variant == RecorderVariant::Gsm)
        WrapByte(b[at.AlarmDuration()], up, 0, 180);
      else
        Toggle(b[at.VideoDetector(ch)], 0xFF);
      break;
    case 20:
      // The new period is kept in the caller's variable and also stored into the block, so the two
      // agree.
      target.timer_period = PeriodStep(target.timer_period, up);
      target.block.SetTimerPeriod(d.layout_offset, target.timer_period);
      break;
    case 24:
      WrapByte(b[at.TimerChannel()], up, 0, at.Channels());
      break;
    case 25:
      // The recorder's menu has the row on WQ-GSM too, but stepping it there
      // changes nothing.
      if (variant != RecorderVariant::Gsm) Toggle(b[at.Flags()], 0x80);
      break;
    case 26:
      // Channel 0 uses bit 1, because bit 0 of the flags byte is row 3's toggle.
      Toggle(b[at.Flags()], 1 << (ch + 1));
      break;
    case 27: {
      auto& colour = b[at.Colour(ch)];
      colour = static_cast<std::uint8_t>((colour & 0x0F) |
                                         (Wrap(colour >> 4, StepDelta(up), 0, 3) << 4));
      break;
    }
    case 50:
    case 51:
    case 52:
      // Rows 50..52 map to alarm outputs 0..2.
      StepAlarmOutput(code - 50, up, target.block, at);
      break;
    case 67: {
      const int op =
          Wrap(static_cast<int>(target.block.OperatorField(d.layout_offset)), StepDelta(up), 0, 3);
      target.block.SetOperatorField(d.layout_offset, static_cast<Operator>(op));
      // The operator field is stepped within 0..3, and the caller learns of the change through
      // operator_changed.
      target.operator_changed = true;
      break;
    }
    case 84:
      // The time zone sits at a fixed offset that does not depend on layout_offset.
      WrapByte(b[SettingsOffsets::TimeZone()], up, 0, 12);
      break;
    default:
      // Unlisted codes return before any byte is touched.
      return false;
  }
  return true;
}

}  // namespace wq
