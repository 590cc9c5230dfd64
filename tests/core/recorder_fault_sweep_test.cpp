// Every settings exchange against every fault the simulated recorder can
// show, at every point it can show it: no device, the device gone after each
// link operation of the exchange, every reply cut (all replies, the first long
// one stalling, or one command's reply alone) at its edges, and each mail
// address unacknowledged. Whatever happens, the exchange ends within its
// waits and a few read time-outs; when it reports success the result is
// exactly that of the exchange without a fault; when it fails it says so once,
// with an error, and what it read is either all there or not there at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/recorder/command_set.h"
#include "core/recorder/ftdi_link.h"
#include "recorder_fixture.h"

namespace wq::test {
namespace {

using K = SimulatorFault::Kind;
using M = RecorderMessage;

struct Model {
  const char* name;
  std::uint8_t code;
  const char* text;
};
const Model kModels[] = {
    {"2-channel WQ-GSM", 0x12, "KTD Time_G 1.0"},
    {"4-channel WQ-GSM", 0xA2, "KTD Time_G 4"},
    {"4-channel WQ-Auto", 0xA1, "KTD-WQ4 Auto"},
};

std::string Bytes(const std::uint8_t* bytes, std::size_t count) {
  return std::string(reinterpret_cast<const char*>(bytes), count);
}

std::string Rows(const GsmTextRows& rows) {
  std::string out;
  for (const auto& r : rows.phones) out += r.Str() + '\n';
  for (const auto& r : rows.codes) out += r.Str() + '\n';
  out += std::to_string(rows.letter_flags) + '\n';
  for (const auto& r : rows.mails) out += r.Str() + '\n';
  for (const auto* r : {&rows.access_point, &rows.server, &rows.dns, &rows.sender})
    out += r->Str() + '\n';
  return out;
}

/// What an exchange can change, part by part, on either side of the link.
struct Snapshot {
  std::vector<std::pair<const char*, std::string>> parts;

  explicit Snapshot(RecorderRig& rig) {
    const SettingsBlock& b = rig.block;
    parts.emplace_back("base settings", Bytes(b.bytes.data(), kExtraAreaOffset));
    parts.emplace_back("extra area", Bytes(b.bytes.data() + kExtraAreaOffset,
                                           b.bytes.size() - kExtraAreaOffset));
    parts.emplace_back("alarm output", Bytes(b.alarm_output.data(), b.alarm_output.size()));
    parts.emplace_back("working zones", Bytes(b.working_zones.data(), b.working_zones.size()));
    parts.emplace_back("zone stores", Bytes(b.zone_stores[0].data(), b.zone_stores[0].size()) +
                                          Bytes(b.zone_stores[1].data(), b.zone_stores[1].size()));
    parts.emplace_back("rows", Rows(rig.rows));
    const RecorderDescription& d = rig.description;
    parts.emplace_back("description", std::to_string(static_cast<int>(d.product)) + ' ' +
                                          std::to_string(d.layout_offset) + ' ' +
                                          std::to_string(d.gps) + std::to_string(d.offline));
    const RecorderIdentity& id = rig.transfer.Identity();
    parts.emplace_back("identity", std::to_string(id.model_code) + id.model_text.Str());
    const SettingsBlock& r = rig.recorder.Settings();
    parts.emplace_back("recorder's block", Bytes(r.bytes.data(), r.bytes.size()));
    parts.emplace_back("recorder's alarm output",
                       Bytes(r.alarm_output.data(), r.alarm_output.size()));
    std::string zones;
    for (int c = 0; c < 4; ++c) zones += Bytes(rig.recorder.Zones(c).data(), kZoneCells);
    parts.emplace_back("recorder's zones", zones);
    parts.emplace_back("recorder's channel", std::to_string(rig.recorder.CurrentChannel()));
    const auto clock = rig.recorder.Clock();
    parts.emplace_back("recorder's clock", clock ? Bytes(clock->data(), clock->size()) : "none");
    parts.emplace_back("recorder's buttons", rig.recorder.ButtonsLocked() ? "locked" : "free");
  }

  const std::string& Part(const std::string& name) const {
    for (const auto& [n, value] : parts)
      if (name == n) return value;
    throw std::logic_error("no part " + name);
  }

  /// Names of the parts that differ from `other`.
  std::string Differences(const Snapshot& other) const {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
      if (parts[i].second != other.parts[i].second) out += std::string(parts[i].first) + "; ";
    return out;
  }
};

/// The longest the exchange could have taken on a bridge: its waits, plus the
/// read time-out in force for every read that came back short.
std::uint64_t WorstCaseMs(const std::vector<std::string>& lines) {
  std::uint64_t total = 0;
  std::uint64_t read_timeout = kFtdiDefaultTimeoutMs;
  for (const auto& line : lines) {
    unsigned a = 0, b = 0;
    if (std::sscanf(line.c_str(), "wait %u", &a) == 1) total += a;
    if (std::sscanf(line.c_str(), "timeouts %u %u", &a, &b) == 2) read_timeout = a;
    if (line == "open OK") read_timeout = kFtdiDefaultTimeoutMs;
    if (std::sscanf(line.c_str(), "read %u %u", &a, &b) == 2 && b < a) total += read_timeout;
  }
  return total;
}

struct Exchange {
  const char* name;
  /// Runs the exchange; true when it reported success.
  std::function<bool(RecorderRig&)> run;
  /// A read: on failure what it read must be all there or not at all.
  bool reads = false;
};

const std::vector<Exchange>& Exchanges() {
  static const std::vector<Exchange> exchanges = {
      {"read", [](RecorderRig& rig) { return rig.transfer.Read() == ReadOutcome::Succeeded; },
       true},
      {"write", [](RecorderRig& rig) { return rig.transfer.Write(); }},
      {"factory settings", [](RecorderRig& rig) { return rig.transfer.ApplyFactorySettings(); }},
      {"send zones", [](RecorderRig& rig) { return rig.transfer.SendZones(); }},
      {"read zones", [](RecorderRig& rig) { return rig.transfer.ReadZones(); }, true},
      {"select channel", [](RecorderRig& rig) { return rig.transfer.SelectChannel(1); }},
      {"set clock",
       [](RecorderRig& rig) { return rig.transfer.SetClock({2031, 12, 31, 23, 59, 58}); }},
      {"lock buttons", [](RecorderRig& rig) { return rig.transfer.LockButtons(true); }},
      {"identify", [](RecorderRig& rig) { return rig.transfer.Identify(); }, true},
  };
  return exchanges;
}

/// A recorder and an editor holding different, recognisable settings, the
/// receive area full of a byte no reply brings.
void Prepare(RecorderRig& rig, const Model& model) {
  rig.recorder.SetModel(model.code, model.text);
  SettingsBlock& r = rig.recorder.Settings();
  for (int i = 0; i < 76; ++i) r.bytes[i] = static_cast<std::uint8_t>(0x40 + i);
  for (int i = 0; i < kAlarmOutputSize; ++i) r.alarm_output[i] = static_cast<std::uint8_t>(i + 1);
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i < kZoneCells; ++i) rig.recorder.Zones(c)[i] = (i + c) % 3 == 0;
  GsmTextRows on_recorder;
  on_recorder.mails[2].Assign("depot@fleet.example");
  on_recorder.sender.Assign("car 17");
  on_recorder.access_point.Assign("internet.example");
  on_recorder.phones[0] = PhoneRow("79001234567", 'S');
  AssembleGsmFields(on_recorder, r);  // a WQ-Auto's extra area gets these bytes too

  RecorderIdentity identity;
  identity.model_code = model.code;
  identity.model_text.Assign(model.text);
  ApplyIdentity(identity, rig.description);
  for (std::size_t i = 0; i < rig.block.bytes.size(); ++i)
    rig.block.bytes[i] = static_cast<std::uint8_t>(i * 7);
  rig.block.alarm_output.fill(0x5A);
  for (int i = 0; i < kZoneCells; ++i) rig.block.working_zones[i] = i % 5 == 0;
  rig.rows.mails[0].Assign("office@fleet.example");
  rig.rows.sender.Assign("car 9");
  rig.rows.server.Assign("gps.fleet.example");
  std::memset(rig.link.ReceiveArea(), 0xE7, kReceiveAreaSize);
}

struct Fault {
  std::string name;
  SimulatorFault fault;
};

/// The faults to try against an exchange whose fault-free trace is `lines`
/// and which took `operations` link operations.
std::vector<Fault> FaultsFor(const std::vector<std::string>& lines, int operations,
                             bool gsm_write) {
  std::vector<Fault> faults = {{"absent", {K::Absent, 0}}};
  for (int n = 0; n <= operations; ++n)
    faults.push_back({"unplug:" + std::to_string(n), {K::Unplug, n}});
  // Each reply's length and the command that asked for it.
  std::set<int> cuts = {0, 1};
  std::uint8_t last_command = 0;
  std::vector<std::pair<std::uint8_t, int>> replies;
  for (const auto& line : lines) {
    unsigned command = 0, wanted = 0, got = 0;
    if (std::sscanf(line.c_str(), "write %2x", &command) == 1)
      last_command = static_cast<std::uint8_t>(command);
    if (std::sscanf(line.c_str(), "read %u %u", &wanted, &got) == 2) {
      replies.emplace_back(last_command, static_cast<int>(got));
      for (int n : {static_cast<int>(got) / 2, static_cast<int>(got) - 1, static_cast<int>(got)})
        if (n > 0) cuts.insert(n);
    }
  }
  for (int n : cuts) {
    faults.push_back({"short:" + std::to_string(n), {K::Short, n}});
    faults.push_back({"stall:" + std::to_string(n), {K::Stall, n}});
  }
  for (const auto& [command, length] : replies)
    for (int n : {0, 1, length / 2, length - 1})
      if (n >= 0 && n < length) {
        char name[32];
        std::snprintf(name, sizeof name, "cut:%02x:%d", command, n);
        faults.push_back({name, {K::Cut, n, command}});
      }
  if (gsm_write)
    for (int k = 1; k <= 8; ++k)
      faults.push_back({"no-mail-ack:" + std::to_string(k), {K::NoMailAck, k}});
  return faults;
}

/// The 225-byte base reply is taken as whole by the read (an older recorder
/// sends it): the zone cells it does not bring keep the receive area's bytes.
bool AcceptedShortBase(const SimulatorFault& f) {
  return (f.kind == K::Short || (f.kind == K::Cut && f.command == cmd::kReadBase)) &&
         f.n == cmd::kBaseReplyShort;
}

TEST(RecorderFaultSweep, EveryExchangeEndsAndNeverReportsAHalfDoneJobAsDone) {
  for (const Model& model : kModels) {
    for (const Exchange& exchange : Exchanges()) {
      SCOPED_TRACE(std::string(model.name) + ", " + exchange.name);
      RecorderRig clean;
      Prepare(clean, model);
      const Snapshot before(clean);
      ASSERT_TRUE(exchange.run(clean));
      for (M m : clean.ui.messages) ASSERT_FALSE(IsRecorderError(m));
      const Snapshot done(clean);
      const std::uint64_t clean_ms = WorstCaseMs(clean.trace.lines);
      const bool gsm_write = exchange.name == std::string("write") && clean.description.Gsm();

      for (const Fault& f : FaultsFor(clean.trace.lines, clean.recorder.Operations(), gsm_write)) {
        SCOPED_TRACE(f.name);
        RecorderRig rig;
        Prepare(rig, model);
        rig.recorder.SetFault(f.fault);
        const bool succeeded = exchange.run(rig);
        const Snapshot after(rig);

        EXPECT_LE(WorstCaseMs(rig.trace.lines), clean_ms + 3 * kFtdiDefaultTimeoutMs);
        // A link that opened is closed again.
        const auto last_open = std::find_if(rig.trace.lines.rbegin(), rig.trace.lines.rend(),
                                            [](const std::string& l) { return l.starts_with("open"); });
        if (last_open != rig.trace.lines.rend() && *last_open == "open OK") {
          EXPECT_EQ(rig.trace.lines.back(), "close");
        }
        const bool read = exchange.name == std::string("read");
        const bool partial_base = read && AcceptedShortBase(f.fault);
        // A sender's line that ends early is that line (its rest NUL).
        const bool early_sender =
            read && f.fault.kind == K::Cut && f.fault.command == cmd::kReadSender && f.fault.n > 0;
        if (succeeded) {
          EXPECT_EQ(rig.ui.messages, clean.ui.messages);
          if (!partial_base && !early_sender) {
            EXPECT_EQ(after.Differences(done), "");
          }
          continue;
        }
        if (rig.ui.dialogs > 0) {  // the read found no recorder and went offline
          EXPECT_TRUE(rig.ui.messages.empty());
          EXPECT_TRUE(rig.description.offline);
          continue;
        }
        // A failure: one error, nothing that says the job was done.
        std::vector<M> errors;
        for (M m : rig.ui.messages)
          if (IsRecorderError(m)) errors.push_back(m);
        // The button commands give up silently when nothing opens.
        const bool silent = exchange.name == std::string("lock buttons") &&
                            rig.trace.lines == std::vector<std::string>{"open FAIL"};
        EXPECT_EQ(errors.size(), silent ? 0u : 1u);
        EXPECT_EQ(std::count(rig.ui.messages.begin(), rig.ui.messages.end(), M::SettingsWritten), 0);
        EXPECT_TRUE(rig.ui.clock_shown.empty());
        if (!exchange.reads || partial_base) continue;
        for (const char* part : {"base settings", "extra area", "alarm output", "working zones", "rows"}) {
          SCOPED_TRACE(part);
          const std::string& now = after.Part(part);
          EXPECT_TRUE(now == before.Part(part) || now == done.Part(part));
        }
      }
    }
  }
}

TEST(RecorderFaultSweep, FaultsAreNamedAsWqtoolTakesThem) {
  const struct {
    const char* text;
    K kind;
    int n;
    std::uint8_t command;
  } good[] = {
      {"absent", K::Absent, 0, 0},       {"short:0", K::Short, 0, 0},
      {"stall:100", K::Stall, 100, 0},   {"no-mail-ack:8", K::NoMailAck, 8, 0},
      {"unplug:17", K::Unplug, 17, 0},   {"cut:c4:6", K::Cut, 6, 0xC4},
      {"cut:5A:225", K::Cut, 225, 0x5A},
  };
  for (const auto& g : good) {
    SCOPED_TRACE(g.text);
    const SimulatorFault f = ParseSimulatorFault(g.text);
    EXPECT_EQ(f.kind, g.kind);
    EXPECT_EQ(f.n, g.n);
    EXPECT_EQ(f.command, g.command);
  }
  for (const char* bad : {"", "short", "short:-1", "no-mail-ack:9", "cut:c4", "cut:zz:1",
                          "cut:100:1", "cut:c4:x", "cut:03:1", "unplug:1x"}) {
    SCOPED_TRACE(bad);
    try {
      ParseSimulatorFault(bad);
      ADD_FAILURE() << "taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("--sim-fault"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace wq::test
