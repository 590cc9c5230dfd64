#include "core/navigator/navigator_settings.h"

#include "core/platform/ini_file.h"

namespace wq {

namespace {

// A value emptied by hand would leave the map without tiles or the lookup
// without a host: it means the default. The key may be empty on purpose.
std::string NonBlank(const IniFile& ini, std::string_view key, std::string_view fallback) {
  std::string value = ini.ReadString(navigator_keys::kSection, key, fallback);
  if (value.find_first_not_of(" \t") == std::string::npos) return std::string(fallback);
  return value;
}

}  // namespace

NavigatorSettings NavigatorSettings::Read(const IniFile& ini) {
  using namespace navigator_keys;
  NavigatorSettings s;
  s.tile_url = NonBlank(ini, kTileUrl, kDefaultTileUrl);
  s.tile_attribution = ini.ReadString(kSection, kTileAttribution, kDefaultTileAttribution);
  s.provider = static_cast<AddressProvider>(kAddressProvider.Read(ini));
  s.nominatim_host = NonBlank(ini, kNominatimHost, kDefaultNominatimHost);
  s.geocode_host = NonBlank(ini, kGeocodeHost, kDefaultGeocodeHost);
  s.geocode_key = ini.ReadString(kSection, kGeocodeKey, "");
  return s;
}

void NavigatorSettings::Write(IniFile& ini) const {
  using namespace navigator_keys;
  ini.WriteString(kSection, kTileUrl, tile_url);
  ini.WriteString(kSection, kTileAttribution, tile_attribution);
  kAddressProvider.Write(ini, static_cast<int>(provider));
  ini.WriteString(kSection, kNominatimHost, nominatim_host);
  ini.WriteString(kSection, kGeocodeHost, geocode_host);
  ini.WriteString(kSection, kGeocodeKey, geocode_key);
}

}  // namespace wq
