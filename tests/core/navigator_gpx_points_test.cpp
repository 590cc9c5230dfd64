// Reading the points of a GPX track for the navigator's "GPX" button.
#include <gtest/gtest.h>

#include "core/navigator/gpx_track_points.h"

namespace wq {
namespace {

TEST(GpxTrackPoints, ReadsEveryTrackPointWhateverItsAttributeOrder) {
  // The points lie in two tracks. Attributes come in either order, in double or single quotes,
  // with blanks around "=" or a line break or tab before them, and a point may close itself.
  const char* text =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n<gpx\r\n"
      "<trk>\r\n<trkseg>\r\n"
      "<trkpt lat=\"55.75206\" "
      "lon=\"37.6\">\r\n<time>2012-03-07T10:05:09.000Z</time>\r\n</trkpt>\r\n"
      "</trkseg>\r\n</trk>\r\n<trk>\r\n<trkseg>\r\n"
      "<trkpt lon='-0.5' lat = '-33.1'></trkpt><trkpt\n lat=\"1\"\tlon=\"2\"/>\r\n"
      "</trkseg>\r\n</trk>\r\n</gpx>\r\n";
  const auto points = ReadGpxTrackPoints(text);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_DOUBLE_EQ(points[0].latitude, 55.75206);
  EXPECT_DOUBLE_EQ(points[0].longitude, 37.6);
  EXPECT_DOUBLE_EQ(points[1].latitude, -33.1);
  EXPECT_DOUBLE_EQ(points[1].longitude, -0.5);
  EXPECT_DOUBLE_EQ(points[2].latitude, 1);
  EXPECT_DOUBLE_EQ(points[2].longitude, 2);
  for (const auto& p : points) EXPECT_TRUE(p.valid);
}

TEST(GpxTrackPoints, PassesOverPointsThatAreNotNumbers) {
  // Nothing but decimals reaches the map page's script.
  const char* text =
      "<trkpt lat=\"1);alert(1\" lon=\"2\">"
      "<trkpt lat=\"91\" lon=\"2\">"
      "<trkpt lat=\"1\">"
      "<trkpt lat=\"1e5\" lon=\"2\">"
      "<trkpts lat=\"1\" lon=\"2\">"
      "<trkpt xlat=\"1\" lon=\"2\">"
      "<trkpt lat=\"1\" lon=\"2";
  // Each element is passed over for its own reason: a value that is not a number, a latitude of
  // 91, no longitude, an exponent, a longer element name, a longer attribute name, or a value its
  // quote never closes.
  EXPECT_TRUE(ReadGpxTrackPoints(text).empty());
}

}  // namespace
}  // namespace wq
