// Arbitrary bytes read as a settings file (wqplay.ini, wq04play.ini): the
// text is parsed, every key of every section read as text, integer and
// boolean, the program's typed readers (track, video export, navigator) run
// over it, and the store is written back and read again. The store's text
// must be stable after one round (what it writes it reads back the same),
// every value read through a key must be found again after the round, and
// what the typed readers give must lie in their ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/export/avi_property.h"
#include "core/export/track_settings.h"
#include "core/navigator/navigator_settings.h"
#include "core/platform/ini_file.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "ini_fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  wq::IniFile ini = wq::IniFile::Parse(text);

  for (const std::string& section : ini.Sections()) {
    for (const std::string& key : ini.Keys(section)) {
      Check(ini.Has(section, key), "a listed key is missing");
      (void)ini.ReadInteger(section, key, 0);
      (void)ini.ReadBool(section, key, false);
      (void)ini.ReadString(section, key, "");
    }
  }

  const wq::TrackSettings track = wq::ReadTrackSettings(ini);
  Check(std::isfinite(track.UtcOffset), "the UTC offset is not a number");
  Check(track.TrkValue >= 1 && track.TrkValue <= 10000, "TrkValue outside its range");
  (void)wq::ReadAviSettings(ini, "/program");
  (void)wq::NavigatorSettings::Read(ini);

  // One round through the text makes it stable, and keeps every value.
  const std::string once = ini.Text();
  const wq::IniFile again = wq::IniFile::Parse(once);
  Check(again.Text() == once, "the written text does not read back the same");
  for (const std::string& section : ini.Sections())
    for (const std::string& key : ini.Keys(section))
      Check(again.Value(section, key) == ini.Value(section, key), "a value changed in a round");

  // Writing a value with line breaks keeps the store one line per key.
  wq::IniFile written = again;
  written.WriteString("Fuzz", "Key", text.substr(0, 64));
  const wq::IniFile reread = wq::IniFile::Parse(written.Text());
  Check(reread.Value("Fuzz", "Key") == written.Value("Fuzz", "Key"), "a written value changed");
  return 0;
}
