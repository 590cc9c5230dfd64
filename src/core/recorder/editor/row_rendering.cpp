/*
 * Turns Settings block bytes and editor state into the exact text of each menu row. RenderValueRow
 * builds a SettingsOffsets from the description's layout offset, reads the bytes of the current
 * channel or input where a row is per-channel or per-input, and formats an 18-character line,
 * either padded by MenuLine or with the spacing written into literal strings. A byte that has no
 * text for its code yields nullopt, and the caller keeps the row's earlier text. Text rows of
 * СВЯЗЬ and E-mail are looked up by group and code and converted from CP1251 to UTF-8.
 */
#include "core/recorder/editor/row_rendering.h"

#include <string_view>

#include "core/platform/cp1251.h"
#include "core/recorder/editor/settings_offsets.h"
#include "core/recorder/editor/text_row_codes.h"

namespace wq {
namespace {

// Line width in characters; MenuLine counts code points, not bytes, because each Cyrillic letter
// takes two UTF-8 bytes.
constexpr int kMenuLineLength = 18;

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), giving the code point count
// of well-formed UTF-8: "ЯРКОСТЬ" is 14 bytes but 7 code points.
int CodePoints(std::string_view utf8) {
  int count = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

std::string Number(int value) { return std::to_string(value); }

// At least two digits.
std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + Number(value); }

// m:ss of a number of seconds: 75 reads 1:15.
std::string MinutesSeconds(int seconds) {
  // A one-byte value of 255 seconds reads 4:15.
  return Number(seconds / 60) + ":" + TwoDigits(seconds % 60);
}

// hh:t0 of a time byte (hour * 8 + tens of minutes).
std::string HourTens(int value) { return TwoDigits(value / 8) + ":" + Number(value % 8) + "0"; }

// Zero shows ОТКЛ; under an hour the row shows minutes and seconds, from an hour up hours and
// minutes with the seconds dropped: 90 reads 01м30, 3700 reads 01ч01.
std::string Period(std::uint32_t seconds) {
  if (seconds == 0) return "ПЕРИОД        ОТКЛ";
  if (seconds < 3600)
    return "ПЕРИОД       " + TwoDigits(static_cast<int>(seconds / 60)) + "м" +
           TwoDigits(static_cast<int>(seconds % 60));
  return "ПЕРИОД       " + TwoDigits(static_cast<int>(seconds / 3600)) + "ч" +
         TwoDigits(static_cast<int>(seconds % 3600 / 60));
}

// "the value has the all-channels bit": bit 1 of a 2-channel layout, bit 2 of
// a 4-channel one.
bool AllChannels(int value, const SettingsOffsets& at) { return (value & at.AllChannels()) != 0; }

using Text = std::optional<std::string>;

// A two-state recorder shows + for any nonzero byte; a four-state one has texts for 0 to 3 only
// and gives nothing for other bytes.
Text Duplet(int value, bool four_state) {
  if (!four_state) return value == 0 ? "ДУПЛЕТ           -" : "ДУПЛЕТ           +";
  switch (value) {
    case 0:
      return "ДУПЛЕТ           -";
    case 1:
      return "ДУПЛЕТ           +";
    case 2:
      return "ДУПЛЕТ         40+";
    case 3:
      return "ДУПЛЕТ         60+";
    default:
      return std::nullopt;
  }
}

// Only the low nibble selects the colour system; the high nibble is the palette, which code 27
// shows as (byte >> 4) + 1. Low nibbles above 2 have no text.
Text Colour(int value) {
  switch (value & 0x0F) {
    case 0:
      return "ЦВЕТ           Ч/Б";
    case 1:
      return "ЦВЕТ           PAL";
    case 2:
      return "ЦВЕТ         SECAM";
    default:
      return std::nullopt;
  }
}

// WQ-GSM input 7 has its own set of five types. WQ-Auto gives nothing past input 2, and its value
// 3 shows << on input 0 and >> on the others. WQ-GPS gives nothing past input 3.
Text InputType(RecorderVariant variant, int input, int value) {
  switch (variant) {
    case RecorderVariant::Gsm:
      if (input == 7) {
        switch (value) {
          case 0:
            return "ТИП           ОТКЛ";
          case 1:
            return "ТИП         NC_All";
          case 2:
            return "ТИП         NO_All";
          case 3:
            return "ТИП         NC_GSM";
          case 4:
            return "ТИП         NO_GSM";
          default:
            return std::nullopt;
        }
      }
      switch (value) {
        case 0:
          return "ТИП           ОТКЛ";
        case 1:
          return "ТИП             NC";
        case 2:
          return "ТИП             NO";
        case 3:
          return "ТИП          КАМ-1";
        case 4:
          return "ТИП          КАМ-2";
        default:
          return std::nullopt;
      }
    case RecorderVariant::Auto:
      if (input > 2) return std::nullopt;
      switch (value) {
        case 0:
          return "ТИП           ОТКЛ";
        case 1:
          return "ТИП             NC";
        case 2:
          return "ТИП             NO";
        case 3:
          return input == 0 ? "ТИП             <<" : "ТИП             >>";
        case 4:
          return "ТИП          КАМ-1";
        case 5:
          return "ТИП          КАМ-2";
        default:
          return std::nullopt;
      }
    case RecorderVariant::Gps:
      if (input > 3) return std::nullopt;
      switch (value) {
        case 0:
          return "ТИП           ОТКЛ";
        case 1:
          return "ТИП             NC";
        case 2:
          return "ТИП             NO";
        default:
          return std::nullopt;
      }
  }
  return std::nullopt;
}

// On WQ-GPS the byte selects a Navia receiver mode, and any value other than 11 to 13 shows ОТКЛ;
// on the other variants 0 and 255 have their own texts and every other byte is shown as a number.
Text PulsesPerMetre(RecorderVariant variant, int value) {
  if (variant == RecorderVariant::Gps) {
    switch (value) {
      case 11:
        return "Navia      ГЛО+GPS";
      case 12:
        return "Navia          GPS";
      case 13:
        return "Navia      ГЛОНАСС";
      default:
        return "Navia         ОТКЛ";
    }
  }
  if (value == 0) return "ИМП/МЕТР      ОТКЛ";
  if (value == 255) return "ИМП/МЕТР       GPS";
  return "ИМП/МЕТР      " + Number(value);
}

// Outside WQ-GPS the minutes and seconds bytes form m:ss, so 2 and 5 read 2:05; on WQ-GPS only the
// seconds byte counts, as a mode 0 to 3.
Text SpeedActive(RecorderVariant variant, int minutes, int seconds) {
  if (variant != RecorderVariant::Gps)
    return "АКТИВ.        " + Number(minutes) + ":" + TwoDigits(seconds);
  switch (seconds) {
    case 0:
      return "АКТИВ.        ОТКЛ";
    case 1:
      return "АКТИВ.      ВСЕГДА";
    case 2:
      return "АКТИВ.      <3км/ч";
    case 3:
      return "АКТИВ.      >3км/ч";
    default:
      return std::nullopt;
  }
}

// Bit k of the trigger byte gives + or -, and bits 2k and 2k+1 of alarm_output[0] index kAction:
// for k = 1 and alarm_output[0] = 8, (8 >> 2) & 3 = 2 gives "@". Action 3 appends nothing.
std::string AlarmOutputRow(int k, const SettingsBlock& block, const SettingsOffsets& at) {
  static constexpr const char* kPrefix[3] = {"ДТ.ДВИЖЕНИЯ    ", "ДТ.АЛАРМ       ",
                                             "ДТ.ТАЙМЕР      "};
  static constexpr const char* kAction[4] = {"-", "T", "@", ""};
  const bool trigger = (block.bytes[at.Triggers()] >> k) & 1;
  const int action = (block.alarm_output[0] >> (2 * k)) & 3;
  return std::string(kPrefix[k]) + (trigger ? "+ " : "- ") + kAction[action];
}

// The User operator shows only USER, without the Оператор: label.
std::string OperatorRow(Operator op) {
  switch (op) {
    case Operator::Mts:
      return "Оператор: MTS";
    case Operator::BeeLine:
      return "Оператор: BeeLine";
    case Operator::Megafon:
      return "Оператор: Megafon";
    case Operator::User:
      return "USER";
  }
  return "USER";
}

}  // namespace

// Spaces fill the line to 18 code points: ЯРКОСТЬ (7) and 12 (2) get 9 spaces. When label and
// value already reach 18, one space still separates them and the line runs longer.
std::string MenuLine(std::string_view label, std::string_view value) {
  const int spaces = kMenuLineLength - CodePoints(label) - CodePoints(value);
  std::string line(label);
  line.append(spaces > 0 ? spaces : 1, ' ');
  line += value;
  return line;
}

// Because offsets come from the layout offset, the same code reads different byte positions on
// different layouts. ДТ.СКОРОСТИ rows always read the variant's speed input rather than the
// current input.
std::optional<std::string> RenderValueRow(MenuGroup group, int code, const RenderSource& source) {
  const SettingsOffsets at(source.description.layout_offset);
  const auto& b = source.block.bytes;
  const RecorderVariant variant = VariantOf(source.description);
  const int ch = source.channel;
  const int in = source.input;
  const int speed_input = SpeedInput(variant);
  const bool speed_group = group == MenuGroup::Speed;
  // WQ-GSM has no speed input, so its ДТ.СКОРОСТИ rows have nothing to show.
  if (speed_group && speed_input < 0) return std::nullopt;
  switch (code) {
    // Both channel rows show the zero-based current channel plus one.
    case 0:
    case 22:
      return "№ КАНАЛА         " + Number(ch + 1);
    case 1: {
      // With the all-channels bit set the row shows ВСЕ; otherwise the byte is a zero-based
      // channel shown plus one.
      const int value = b[at.MainChannel()];
      return AllChannels(value, at) ? "ОСН.КАНАЛ      ВСЕ"
                                    : "ОСН.КАНАЛ        " + Number(value + 1);
    }
    case 2:
      return Duplet(b[at.Duplet()], source.description.four_state_duplet);
    case 3: {
      // Bit 0 of the flags byte; WQ-GSM labels it GSM, the other variants АКТИВ.
      const bool always = b[at.Flags()] & 1;
      if (variant == RecorderVariant::Gsm)
        return always ? "GSM         ВСЕГДА" : "GSM          ВРЕМЯ";
      return always ? "АКТИВ.      ВСЕГДА" : "АКТИВ.       ВРЕМЯ";
    }
    case 4:
      return "ЗАДЕРЖКА      " + MinutesSeconds(b[at.GuardDelay()]);
    case 5:
      // A time byte of 83 reads 10:30 (83 / 8 = 10, 83 % 8 = 3).
      return "НАЧАЛО       " + HourTens(b[at.Start()]);
    case 6:
      return "КОНЕЦ        " + HourTens(b[at.End()]);
    case 7:
      // Brightness and contrast bytes are zero-based and shown one-based.
      return MenuLine("ЯРКОСТЬ", Number(b[at.Brightness(ch)] + 1));
    case 8:
      return MenuLine("КОНТРАСТ", Number(b[at.Contrast(ch)] + 1));
    case 9:
      return MenuLine("СКОРОСТЬ", Number(b[at.Speed(ch)]) + "/C");
    case 10:
      return "ДЛИНА         " + MinutesSeconds(b[at.Length(ch)]);
    case 11:
      return Colour(b[at.Colour(ch)]);
    case 12: {
      const int value = b[at.Sensitivity(ch)];
      return value == 0 ? "ЧУВСТВИТ.     ОТКЛ" : "ЧУВСТВИТ.        " + Number(value);
    }
    case 13:
      return "ОЖИДАНИЕ      " + MinutesSeconds(b[at.MotionWait(ch)]);
    case 15:
      // In ДТ.СКОРОСТИ the speed input's type byte holds the pulses per metre, or the receiver
      // mode, instead of an input type.
      if (speed_group) return PulsesPerMetre(variant, b[at.InputType(speed_input)]);
      return InputType(variant, in, b[at.InputType(in)]);
    case 16:
      if (speed_group) {
        // The row shows the byte its step changes: on WQ-Auto the speed
        // input's delay byte (factory value 3), on WQ-GPS its wait-seconds byte.
        const int offset = variant == RecorderVariant::Auto ? at.InputDelay(speed_input)
                                                            : at.InputWaitSeconds(speed_input);
        return MenuLine("ЗАПИСЬ", Number(b[offset]) + "К/C");
      }
      return "ЗАДЕРЖКА      " + MinutesSeconds(b[at.InputDelay(in)]);
    case 17:
      if (speed_group)
        return SpeedActive(variant, b[at.InputWaitMinutes(speed_input)],
                           b[at.InputWaitSeconds(speed_input)]);
      return "ОЖИДАНИЕ      " + Number(b[at.InputWaitMinutes(in)]) + ":" +
             TwoDigits(b[at.InputWaitSeconds(in)]);
    case 18:
      if (group == MenuGroup::Video)
        return b[at.VideoDetector(ch)] == 0 ? "ПОЯВЛЕНИЕ        -" : "ПОЯВЛЕНИЕ        +";
      // Outside ДТ.ВИДЕО, code 18 is the duration row of АЛАРМ ВЫХОД.
      return "ДЛИТ.         " + MinutesSeconds(b[at.AlarmDuration()]);
    case 20:
      // Taken from the editor state, so the row changes only after TakeTimerPeriodFromBlock or a
      // step updates that state.
      return Period(source.timer_period);
    case 23:
      return (speed_group ? "СПИДОМЕТР        " : "№ КАНАЛА         ") + Number(in + 1);
    case 24: {
      const int value = b[at.TimerChannel()];
      return AllChannels(value, at) ? "№ КАНАЛА       ВСЕ"
                                    : "№ КАНАЛА         " + Number(value + 1);
    }
    case 25:
      // Bit 7 of the flags byte.
      return (b[at.Flags()] & 0x80) ? "СКВЗН.КАНАЛ      +" : "СКВЗН.КАНАЛ      -";
    case 26:
      // Mirror uses flags bit ch + 1, past the bit-0 flag of code 3; a set bit shows - and a clear
      // bit +.
      return ((b[at.Flags()] >> (ch + 1)) & 1) ? "ЗЕРКАЛО          -" : "ЗЕРКАЛО          +";
    case 27:
      return "ПАЛИТРА          " + Number((b[at.Colour(ch)] >> 4) + 1);
    case 50:
    case 51:
    case 52:
      return AlarmOutputRow(code - 50, source.block, at);
    case 67:
      return OperatorRow(source.block.OperatorField(source.description.layout_offset));
    case 84:
      // The time zone offset does not depend on the layout.
      return "ЧАСОВОЙ ПОЯС    " + Number(b[SettingsOffsets::TimeZone()]);
    default:
      return std::nullopt;
  }
}

// An empty string when the group and code name no text row.
std::string RenderTextRow(MenuGroup group, int code, const GsmTextRows& rows) {
  const auto id = TextRowIdOf(group, code);
  return id ? Cp1251ToUtf8(RowOf(rows, *id).View()) : std::string();
}

}  // namespace wq
