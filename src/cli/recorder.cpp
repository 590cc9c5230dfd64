// wqtool recorder: the recorder's settings over its USB bridge, or rehearsed
// against the simulated recorder.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <set>

#include "cli/commands.h"
#include "cli/common.h"
#include "cli/json_writer.h"
#include "cli/recorder_live.h"
#include "cli/recorder_session.h"
#include "cli/recorder_show.h"
#include "core/recorder/editor/editor_exchanges.h"
#include "core/recorder/wqs_file.h"

namespace wqtool {
namespace {

using wq::RecorderMessage;

// Printed by PrintHelpIfAsked before any subcommand is looked at, so help works even when no
// subcommand is given.
constexpr const char* kHelp =
    "Usage: wqtool recorder SUBCOMMAND [--simulated [SIMULATOR OPTIONS]] [--trace FILE]\n"
    "Talks to the recorder over the first FTDI USB bridge, or with --simulated to a\n"
    "simulated recorder.\n\n"
    "Subcommands:\n"
    "  info [--json]                  identify the recorder: model code and text, product,\n"
    "                                 channels, GPS, four-state ДУПЛЕТ\n"
    "  read -o FILE.wqs               read every setting and save them as a *.wqs file\n"
    "  write FILE.wqs                 load a *.wqs file and write it to the recorder\n"
    "  factory [--product auto|gsm] [--channels 2|4] -o FILE.wqs\n"
    "                                 save the factory settings of such a recorder\n"
    "  clock [--time \"YYYY-MM-DD HH:MM:SS\"]\n"
    "                                 set the recorder's clock (default: local time now)\n"
    "  zones --channel N (--read -o FILE | --write FILE)\n"
    "                                 read or send the zone map of channel N (1..4);\n"
    "                                 FILE holds 192 bytes, 0 or 1 per cell\n"
    "  lock, unlock                   lock or unlock the recorder's buttons\n"
    "  show FILE.wqs [--gps] [--four-state] [--channel N] [--input N] [--json]\n"
    "                                 print the settings editor's rows for a *.wqs file,\n"
    "                                 group by group, without a recorder; --gps makes a\n"
    "                                 WQ-Auto file a WQ-GPS recorder, --four-state sets the\n"
    "                                 four-state ДУПЛЕТ, --channel and --input (1-based,\n"
    "                                 default 1) choose the current channel and alarm input\n"
    "  live --frames N -o DIR         the live view: N picture requests, the picture of\n"
    "                                 request k written as DIR/live-NNNN.bmp (340 x 256)\n\n"
    "Simulator options (with --simulated only):\n"
    "  --sim-model HEX          model code (default 0x12)\n"
    "  --sim-text TEXT          model text, 14 characters at most (default \"KTD Time_G 1.0\")\n"
    "  --sim-settings FILE.wqs  its settings, alarm-output block and channel 1/2 zones\n"
    "                           (default: the factory settings of its product and layout)\n"
    "  --sim-recording REC      the pictures it serves\n"
    "  --sim-fault F            absent | short:N | stall:N | no-mail-ack:K | unplug:N |\n"
    "                           cut:CC:N (the reply to command byte CC, hex)\n\n"
    "--trace FILE writes one line per link operation. Errors (\"Не подключено\",\n"
    "\"Потеряна связь с устройством\") go to stderr with exit status 1.\n";

// These options stand alone, while every option in kValued takes a value. RunRecorder builds Args
// from both sets, so any option a subcommand reads must be listed in one of them.
const std::set<std::string> kFlags = {"--simulated", "--json", "--read", "--gps", "--four-state"};
const std::set<std::string> kValued = {
    "--trace", "--sim-model", "--sim-text", "--sim-settings", "--sim-recording", "--sim-fault",
    "-o",      "--product",   "--channels", "--time",         "--channel",       "--write",
    "--input",
    "--frames"};

/// Subcommand name and its one file argument, if it takes one.
void ExpectPositionals(const Args& args, std::size_t count) {
  // The count includes the subcommand name at position 0. RunWrite passes 2 so that "write
  // FILE.wqs" passes and a third word is rejected; the other subcommands pass 1. Only too many
  // words are caught here, so a missing file is each caller's own check.
  if (args.Positional().size() > count)
    throw UsageError("unexpected argument '" + args.Positional()[count] + "'");
}

std::string OutputOption(const Args& args) {
  // An -o given with an empty value counts as missing, the same as no -o at all.
  const auto out = args.Value("-o");
  if (!out || out->empty()) throw UsageError("-o FILE is missing");
  return *out;
}

// Identify must succeed before the identity and the description are read. The text form prints the
// channel count, where the JSON form gives the raw layout offset.
int RunInfo(const Args& args) {
  ExpectPositionals(args, 1);
  RecorderSession session(args);
  if (!session.Transfer().Identify()) return session.Fail(RecorderMessage::NotConnected);
  const auto& identity = session.Transfer().Identity();
  const auto& d = session.description;
  if (args.Has("--json")) {
    JsonWriter json(stdout);
    json.BeginObject();
    json.Field("model_code", static_cast<int>(identity.model_code));
    json.Field("model_text", identity.model_text.Str());
    json.Field("product", wq::ProductName(d.product));
    json.Field("layout_offset", static_cast<int>(d.layout_offset));
    json.Field("gps", d.gps);
    json.Field("four_state_duplet", d.four_state_duplet);
    json.EndObject();
    json.Finish();
    return 0;
  }
  std::printf("model_code: 0x%02X\n", identity.model_code);
  std::printf("model_text: %s\n", identity.model_text.Str().c_str());
  std::printf("product: %s\n", wq::ProductName(d.product));
  std::printf("channels: %d\n", d.Channels());
  std::printf("gps: %s\n", d.gps ? "yes" : "no");
  std::printf("four_state_duplet: %s\n", d.four_state_duplet ? "yes" : "no");
  return 0;
}

int RunRead(const Args& args) {
  ExpectPositionals(args, 1);
  // The output name is worked out and checked before the session is built, so a missing -o fails
  // without touching the link.
  const std::string path = wq::WqsFileName(OutputOption(args));
  RecorderSession session(args);
  // Any outcome other than Succeeded fails. NotConnected is only the fallback, because Fail prints
  // the first error the UI noted, if there was one.
  if (session.Transfer().Read() != wq::ReadOutcome::Succeeded)
    return session.Fail(RecorderMessage::NotConnected);
  session.Transfer().SaveFile(path);
  std::printf("saved: %s\n", path.c_str());
  return 0;
}

int RunWrite(const Args& args) {
  ExpectPositionals(args, 2);
  // ExpectPositionals caps the count from above only, so the missing file needs its own check
  // here.
  if (args.Positional().size() < 2) throw UsageError("the *.wqs file to write is missing");
  RecorderSession session(args);
  session.Transfer().LoadFile(args.Positional()[1]);
  // A failed write reports LinkLost unless the UI already noted another error.
  if (!session.Transfer().Write()) return session.Fail(RecorderMessage::LinkLost);
  return 0;
}

int RunFactory(const Args& args) {
  ExpectPositionals(args, 1);
  const std::string path = wq::WqsFileName(OutputOption(args));
  // Without options this saves the factory settings of a two-channel WQ-GSM recorder. Both values
  // are checked before the session is built.
  const std::string product = args.ValueOr("--product", "gsm");
  if (product != "auto" && product != "gsm")
    throw UsageError("--product must be auto or gsm, not '" + product + "'");
  const std::string channels = args.ValueOr("--channels", "2");
  if (channels != "2" && channels != "4")
    throw UsageError("--channels must be 2 or 4, not '" + channels + "'");
  RecorderSession session(args);
  auto& d = session.description;
  d.product = product == "auto" ? wq::Product::WqAuto : wq::Product::WqGsm;
  d.layout_offset = channels == "4" ? wq::kLayout4Channel : wq::kLayout2Channel;
  // As the editor has it after going offline: the factory table applied, then
  // the rows drawn, which puts a preset operator's lines in them.
  d.offline = true;
  session.Transfer().ApplyFactorySettings();
  // Works on the session's block and rows, the same objects the transfer was handed when the
  // session was built.
  wq::ApplyOperatorPreset(session.block, d.layout_offset, session.rows);
  session.Transfer().SaveFile(path);
  std::printf("saved: %s\n", path.c_str());
  return 0;
}

wq::ClockTime ParseTime(const std::string& text) {
  wq::ClockTime t;
  char tail = 0;
  // The trailing %c catches anything after the seconds: such text fills a seventh field, so the
  // count becomes 7 and the text is rejected.
  const int fields = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month,
                                 &t.day, &t.hour, &t.minute, &t.second, &tail);
  // The accepted ranges are year 2000..2255, month 1..12, day 1..31, hour 0..23, and minutes and
  // seconds 0..59. Anything outside them, or a short match, is a UsageError that quotes the text.
  if (fields != 6 || t.year < 2000 || t.year > 2255 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 59 || t.hour < 0 || t.minute < 0 ||
      t.second < 0)
    throw UsageError("--time must read \"YYYY-MM-DD HH:MM:SS\" (years 2000..2255), not '" + text +
                     "'");
  return t;
}

int RunClock(const Args& args) {
  ExpectPositionals(args, 1);
  const auto text = args.Value("--time");
  // Without --time the recorder gets the local time read at this moment, before the link is
  // opened.
  const wq::ClockTime time = text ? ParseTime(*text) : wq::LocalClockNow();
  RecorderSession session(args);
  if (!session.Transfer().SetClock(time)) return session.Fail(RecorderMessage::NotConnected);
  return 0;
}

// A zone map file must hold exactly kZoneCells bytes, each 0 or 1. Any other size or value throws
// runtime_error naming the file.
wq::ZoneMap ReadZoneFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.size() != wq::kZoneCells)
    throw std::runtime_error(path + " holds " + std::to_string(bytes.size()) +
                             " bytes, not 192 (one per zone cell)");
  wq::ZoneMap map{};
  // Every byte is checked, and the first bad one is reported with its 0-based cell index and its
  // value as an unsigned number.
  for (int c = 0; c < wq::kZoneCells; ++c) {
    if (bytes[c] != 0 && bytes[c] != 1)
      throw std::runtime_error(path + ": cell " + std::to_string(c) + " is " +
                               std::to_string(static_cast<unsigned char>(bytes[c])) +
                               ", not 0 or 1");
    map[c] = static_cast<std::uint8_t>(bytes[c]);
  }
  return map;
}

int RunZones(const Args& args) {
  ExpectPositionals(args, 1);
  const auto channel = args.Int("--channel", 1, 4);
  if (!channel) throw UsageError("--channel N (1..4) is missing");
  const bool read = args.Has("--read");
  const auto write = args.Value("--write");
  // Exactly one of --read and --write is allowed: giving both or neither makes the two sides
  // equal, and that is refused.
  if (read == write.has_value()) throw UsageError("give either --read -o FILE or --write FILE");
  // The -o name is needed only for reading, and the zone file is read only for writing. Both
  // happen before the session is built, so bad input never reaches the recorder.
  const std::string out = read ? OutputOption(args) : std::string();
  const wq::ZoneMap to_send = write ? ReadZoneFile(*write) : wq::ZoneMap{};

  RecorderSession session(args);
  auto& transfer = session.Transfer();
  // The 1-based channel becomes 0-based here. It is selected first, and a failed selection ends
  // the subcommand before any zone exchange.
  if (!transfer.SelectChannel(static_cast<int>(*channel) - 1))
    return session.Fail(RecorderMessage::NotConnected);
  if (write) {
    session.block.working_zones = to_send;
    if (!transfer.SendZones()) return session.Fail(RecorderMessage::NotConnected);
    return 0;
  }
  // A failed zone read reports LinkLost unless an earlier error was noted. The bytes written below
  // come from the block's working zones.
  if (!transfer.ReadZones()) return session.Fail(RecorderMessage::LinkLost);
  // The file is created only after the zones were read, so a failed read leaves no file behind.
  std::FILE* file = std::fopen(out.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot create " + out + ": " + std::strerror(errno));
  const bool written =
      std::fwrite(session.block.working_zones.data(), 1, wq::kZoneCells, file) == wq::kZoneCells;
  // fclose is checked as well as the byte count, because buffered bytes can still fail to reach
  // the disk when the file is closed.
  if (std::fclose(file) != 0 || !written)
    throw std::runtime_error("cannot write " + out + ": " + std::strerror(errno));
  std::printf("saved: %s\n", out.c_str());
  return 0;
}

// Lock and unlock share this body, and `lock` chooses which one the recorder is sent.
int RunLock(const Args& args, bool lock) {
  ExpectPositionals(args, 1);
  RecorderSession session(args);
  if (!session.Transfer().LockButtons(lock)) return session.Fail(RecorderMessage::NotConnected);
  return 0;
}

// Each subcommand checks its own arguments. Show and live live in their own files and get the same
// parsed Args, with the subcommand name still at position 0.
int RunRecorder(int argc, char** argv) {
  const Args args(argc, argv, kFlags, kValued);
  if (PrintHelpIfAsked(args, kHelp)) return 0;
  if (args.Positional().empty())
    throw UsageError("the recorder subcommand is missing (info, read, write, ...)");
  const std::string& sub = args.Positional()[0];
  if (sub == "info") return RunInfo(args);
  if (sub == "read") return RunRead(args);
  if (sub == "write") return RunWrite(args);
  if (sub == "factory") return RunFactory(args);
  if (sub == "clock") return RunClock(args);
  if (sub == "zones") return RunZones(args);
  if (sub == "lock") return RunLock(args, true);
  if (sub == "unlock") return RunLock(args, false);
  if (sub == "show") return RunRecorderShow(args);
  if (sub == "live") return RunRecorderLive(args);
  throw UsageError("unknown recorder subcommand '" + sub + "'");
}

}  // namespace

// Registers the recorder command under its name, with its one-line summary.
WQTOOL_COMMAND("recorder",
               "the recorder's settings, clock, zones, buttons and live view over USB (or simulated)",
               RunRecorder);

}  // namespace wqtool
