#pragma once
// The navigator's keys. In `wqplay.ini`, section `Navigator`: where the map's
// tiles come from, and which reverse geocoding service names the address of
// a position. In `wq04play.ini`, section `Form4`: the window's position.

#include <string>
#include <string_view>

#include "core/platform/ini_keys.h"

namespace wq {

class IniFile;

/// The reverse geocoding service of the address lookup.
enum class AddressProvider {
  Nominatim = 0,  ///< OpenStreetMap's Nominatim: no key needed
  Google = 1,     ///< the Google Maps geocoding service (mostly wants a key)
};

namespace navigator_keys {
inline constexpr std::string_view kSection = "Navigator";
/// Leaflet's tile URL template ({z}, {x}, {y}, {s}).
inline constexpr std::string_view kTileUrl = "TileUrl";
inline constexpr std::string_view kDefaultTileUrl =
    "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
/// The tile source's attribution (HTML), shown in the map's corner.
inline constexpr std::string_view kTileAttribution = "TileAttribution";
inline constexpr std::string_view kDefaultTileAttribution =
    "&copy; участники <a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a>";
inline constexpr IntKey kAddressProvider{kSection, "AddressProvider", 0, 0, 1};
/// Scheme and host (and port) of each service; the paths are fixed.
inline constexpr std::string_view kNominatimHost = "NominatimHost";
inline constexpr std::string_view kDefaultNominatimHost = "https://nominatim.openstreetmap.org";
inline constexpr std::string_view kGeocodeHost = "GeocodeHost";
inline constexpr std::string_view kDefaultGeocodeHost = "http://maps.googleapis.com";
/// The Google service's key; none is sent when empty.
inline constexpr std::string_view kGeocodeKey = "GeocodeKey";

/// `wq04play.ini`: the navigator window's screen position (`Left`, `Top`),
/// 100 and 100 when missing.
inline constexpr std::string_view kPlacementSection = "Form4";
inline constexpr int kDefaultLeft = 100;
inline constexpr int kDefaultTop = 100;
}  // namespace navigator_keys

/// The `Navigator` keys. A blank address or template counts as missing.
struct NavigatorSettings {
  std::string tile_url;
  std::string tile_attribution;
  AddressProvider provider = AddressProvider::Nominatim;
  std::string nominatim_host;
  std::string geocode_host;
  std::string geocode_key;

  static NavigatorSettings Read(const IniFile& ini);
  void Write(IniFile& ini) const;
};

}  // namespace wq
