// The address lookup's requests and answers, against bodies written by hand:
// the Google answer's byte window and its cut, "Unnamed Road", Nominatim's
// <result> with entities, and the answer cache with its request spacing.
#include <gtest/gtest.h>

#include <string>

#include "core/navigator/address_answer.h"
#include "core/navigator/address_cache.h"
#include "core/navigator/navigator_settings.h"
#include "core/platform/ini_file.h"

namespace wq {
namespace {

// Latitude, then longitude, joined by a comma. The Nominatim request splits it into lat and lon,
// and the "Unnamed Road" answer gives the two halves in the other order.
constexpr const char* kPosition = "55.75123,37.61702";

// A Google answer: 80 bytes of XML head, then the body text, padded with
// blanks to `size` bytes.
std::string GoogleBody(const std::string& text, std::size_t size = 400) {
  std::string body =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>\n <status>OK</status>\n";
  // Resizing pads the head with blanks or cuts it, so the text always starts at byte 80, where
  // GeocodeAddress starts looking. A size of 0 leaves the body unpadded.
  body.resize(80, ' ');
  body += text;
  if (body.size() < size) body.resize(size, ' ');
  return body;
}

TEST(AddressRequest, UrlsCarryThePositionAndTheKeys) {
  // A trailing slash on the host is not doubled, and an empty key adds no key parameter.
  EXPECT_EQ(GeocodeRequestUrl("http://geo.example/", kPosition, ""),
            "http://geo.example/maps/api/geocode/xml?latlng=55.75123,37.61702"
            "&sensor=true_or_false&language=ru");
  EXPECT_EQ(GeocodeRequestUrl("geo.example:8080", kPosition, "a b&c"),
            "http://geo.example:8080/maps/api/geocode/xml?latlng=55.75123,37.61702"
            "&sensor=true_or_false&language=ru&key=a%20b%26c");
  // No position: the Part's empty latlng for Google; nothing asked of Nominatim.
  EXPECT_EQ(GeocodeRequestUrl("h", "", ""),
            "http://h/maps/api/geocode/xml?latlng=&sensor=true_or_false&language=ru");
  EXPECT_EQ(NominatimRequestUrl("https://nominatim.example", kPosition),
            "https://nominatim.example/reverse?format=xml&lat=55.75123&lon=37.61702"
            "&accept-language=ru");
  EXPECT_EQ(NominatimRequestUrl("https://nominatim.example", ""), "");
}

TEST(GeocodeAnswer, TheAddressComesFromTheWindowOfBytesFrom80) {
  const std::string address = "Тверская ул., 1, Москва, Россия, 125009";
  const std::string whole = "<formatted_address>" + address + "</formatted_address>";
  // The window runs from byte 80 for at most 255 bytes, up to byte 334, and only bodies longer
  // than 255 bytes have one. With no closing tag, 255 - 19 = 236 bytes of text remain after the
  // opening tag, and a tag starting at byte 330 is not found. A 256-byte body has a 176-byte
  // window, which holds the whole 100-byte element, so substr(0, 157) is the whole address.
  const struct {
    const char* what;
    std::string body;
    std::optional<std::string> expected;
  } cases[] = {
      {"normal", GoogleBody(whole), address},
      {"entities", GoogleBody("<formatted_address>A &amp; B</formatted_address>"), "A & B"},
      {"no closing tag: up to the end of the 255 bytes",
       GoogleBody("<formatted_address>" + std::string(300, 'x')), std::string(236, 'x')},
      {"no tag", GoogleBody("<status>ZERO_RESULTS</status>"), std::nullopt},
      {"tag beyond the 255 bytes", GoogleBody(std::string(250, ' ') + whole), std::nullopt},
      {"tag before byte 80", whole + std::string(400, ' '), std::nullopt},
      {"255-byte body", GoogleBody(whole, 0).substr(0, 255), std::nullopt},
      {"256-byte body", GoogleBody(whole, 256).substr(0, 256), std::string(address.substr(0, 157))},
      {"empty body", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GeocodeAddress(c.body, kPosition), c.expected);
  }
}

TEST(GeocodeAnswer, ACutMultiByteCharacterAtTheEndIsDropped) {
  // 236 bytes of text fit after the tag; "Ж" is two bytes: 235 ASCII bytes
  // and then "Ж" cut after its first byte.
  const std::string text = std::string(235, 'a') + "Ж" + "tail";
  // 80 + 19 + 235 = 334 is the window's last byte, so only the first byte of "Ж" falls inside it.
  const auto address = GeocodeAddress(GoogleBody("<formatted_address>" + text), kPosition);
  ASSERT_TRUE(address.has_value());
  EXPECT_EQ(*address, std::string(235, 'a'));
  // Three-byte character cut after two bytes.
  const std::string euro = std::string(234, 'b') + "€";
  // Two of the three bytes of "€" fill bytes 333 and 334, and the partial character is dropped,
  // not replaced.
  EXPECT_EQ(GeocodeAddress(GoogleBody("<formatted_address>" + euro), kPosition),
            std::string(234, 'b'));
}

TEST(GeocodeAnswer, UnnamedRoadGivesThePositionWithTabs) {
  const auto address = GeocodeAddress(
      GoogleBody("<formatted_address>Unnamed Road, Калужская обл., Россия</formatted_address>"),
      kPosition);
  // An "Unnamed Road" answer gives this fixed text with the longitude and then the latitude, each
  // after a tab, taken from the position text and not from the answer.
  EXPECT_EQ(address, std::string("Адрес не определён. \t37.61702\t55.75123"));
}

TEST(NominatimAnswer, TheTextOfResultWithEntitiesDecoded) {
  // Named, decimal and hex references are decoded, while a bare "&", a surrogate number and
  // unknown names stay as written. An element that is cut off or empty gives nothing, and a byte
  // that is not UTF-8 becomes U+FFFD.
  const struct {
    const char* what;
    std::string body;
    std::optional<std::string> expected;
  } cases[] = {
      {"normal",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<reversegeocode timestamp=\"x\">"
       "<result place_id=\"1\" osm_type=\"way\" lat=\"55.7\" lon=\"37.6\">"
       "1, Тверская улица, Москва, 125009, Россия</result><addressparts/></reversegeocode>",
       "1, Тверская улица, Москва, 125009, Россия"},
      {"entities", "<reversegeocode><result>&quot;A&quot; &amp; B &#1046;&#x416; &lt;&gt;</result>",
       "\"A\" & B ЖЖ <>"},
      {"malformed references stay", "<result>a & b &#xD800; &nope;</result>",
       "a & b &#xD800; &nope;"},
      {"error answer", "<reversegeocode><error>Unable to geocode</error></reversegeocode>",
       std::nullopt},
      {"a longer name is not the element", "<resultset>x</resultset>", std::nullopt},
      {"empty element", "<result place_id=\"1\"/>", std::nullopt},
      {"cut body", "<result place_id=\"1\">Тверская", std::nullopt},
      {"invalid bytes", std::string("<result>a\xFF") + "b</result>",
       "a\xEF\xBF\xBD"
       "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NominatimAddress(c.body), c.expected);
  }
}

TEST(ValidUtf8, KeepsWellFormedTextAndReplacesTheRest) {
  EXPECT_EQ(ValidUtf8("Адрес €𝄞"), "Адрес €𝄞");
  // Overlong form, surrogate, lone continuation byte: one U+FFFD per byte.
  EXPECT_EQ(ValidUtf8("\xC0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  // Each of the surrogate's three bytes becomes a three-byte U+FFFD, nine bytes in all.
  EXPECT_EQ(ValidUtf8("\xED\xA0\x80").size(), 9u);
  EXPECT_EQ(ValidUtf8("a\x80"), "a\xEF\xBF\xBD");
  // A character cut at the end is dropped, not replaced.
  EXPECT_EQ(ValidUtf8("a\xF0\x9D\x84"), "a");
}

TEST(AddressCache, KeepsAnswersAndSpacesRequestsOneSecondApart) {
  AddressCache cache;
  // Find tells three cases apart: an empty outer optional for a position never kept, an empty
  // inner one for a lookup kept as finding nothing, and the address itself.
  EXPECT_FALSE(cache.Find(kPosition).has_value());
  cache.Keep(kPosition, std::string("Москва"));
  cache.Keep("1,2", std::nullopt);
  EXPECT_EQ(cache.Find(kPosition),
            std::optional<std::optional<std::string>>(std::string("Москва")));
  ASSERT_TRUE(cache.Find("1,2").has_value());
  EXPECT_FALSE(cache.Find("1,2")->has_value());

  // Times are in milliseconds. With no request sent the wait is 0. After a request at 5000 the
  // next may go at 6000, so the wait is 6000 minus now and reaches 0 at 6000.
  EXPECT_EQ(cache.WaitBeforeRequest(5000), 0);
  cache.RequestSent(5000);
  EXPECT_EQ(cache.WaitBeforeRequest(5000), 1000);
  EXPECT_EQ(cache.WaitBeforeRequest(5999), 1);
  EXPECT_EQ(cache.WaitBeforeRequest(6000), 0);
}

TEST(AddressCache, ForgetsTheOldestAnswersPastItsCapacity) {
  AddressCache cache;
  // This keeps kCapacity + 1 answers under the keys "0" to kCapacity, so the one too many pushes
  // out the first one kept.
  for (std::size_t i = 0; i <= AddressCache::kCapacity; ++i)
    cache.Keep(std::to_string(i), std::string("a"));
  EXPECT_FALSE(cache.Find("0").has_value());
  EXPECT_TRUE(cache.Find("1").has_value());
  EXPECT_TRUE(cache.Find(std::to_string(AddressCache::kCapacity)).has_value());
}

TEST(NavigatorSettings, DefaultsAndBlankValues) {
  IniFile ini = IniFile::Parse(
      "[Navigator]\r\nTileUrl=  \r\nAddressProvider=7\r\nGeocodeHost=http://127.0.0.1:9\r\n");
  const NavigatorSettings s = NavigatorSettings::Read(ini);
  EXPECT_EQ(s.tile_url, "https://tile.openstreetmap.org/{z}/{x}/{y}.png");
  EXPECT_EQ(s.provider, AddressProvider::Nominatim);
  EXPECT_EQ(s.geocode_host, "http://127.0.0.1:9");
  EXPECT_EQ(s.nominatim_host, "https://nominatim.openstreetmap.org");
  EXPECT_EQ(s.geocode_key, "");
}

}  // namespace
}  // namespace wq
