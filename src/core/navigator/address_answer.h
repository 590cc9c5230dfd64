#pragma once
// The address lookup's requests and answers, for both reverse geocoding
// services: the request URL for a position text, and the address an answer
// body holds. Answers come from the network: any bytes at all give either an
// address in valid UTF-8 or nothing.

#include <optional>
#include <string>
#include <string_view>

namespace wq {

/// The Google geocoding request: `host` (a scheme is added when missing, a
/// final '/' dropped), "/maps/api/geocode/xml?latlng=", the position text,
/// "&sensor=true_or_false&language=ru", and "&key=" with the key when one is
/// given (percent-encoded).
std::string GeocodeRequestUrl(std::string_view host, std::string_view position_text,
                              std::string_view key);

/// The Nominatim request "/reverse?format=xml&lat=..&lon=..&accept-language=ru"
/// on `host`; empty when `position_text` is not "latitude,longitude" (no
/// position: nothing to ask).
std::string NominatimRequestUrl(std::string_view host, std::string_view position_text);

/// The address of a Google answer. Only the 255 bytes from byte 80 on are
/// looked at (a body shorter than 256 bytes has none); the address is what
/// follows "<formatted_address>" up to "</formatted_address>" or the end of
/// those bytes, so it may end inside a character, which is dropped. XML
/// entities are decoded. An address holding "Unnamed Road" becomes
/// "Адрес не определён. ", a tab, the longitude, a tab and the latitude of
/// `position_text`. Nothing when the tag is missing.
std::optional<std::string> GeocodeAddress(std::string_view body, std::string_view position_text);

/// The address of a Nominatim answer: the text of its <result> element, XML
/// entities decoded. Nothing when there is no complete <result> (an <error>
/// answer, a cut body).
std::optional<std::string> NominatimAddress(std::string_view body);

/// `bytes` as valid UTF-8: an incomplete character at the end is dropped,
/// any other byte that is not part of a well-formed character becomes U+FFFD.
std::string ValidUtf8(std::string_view bytes);

/// The five named XML entities and numeric character references replaced by
/// their characters; anything else, a malformed reference included, stays.
std::string DecodeXmlEntities(std::string_view text);

}  // namespace wq
