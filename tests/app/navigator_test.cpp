// The navigator window: the map page in QtWebEngine (offscreen), read back
// with runJavaScript; both address services against a loopback HTTP server
// of the test's own; the navigator following the frames of a recording.
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>
#include <QVariantMap>
#include <optional>

#include "app/navigator/address_lookup.h"
#include "app/navigator/map_view.h"
#include "app/navigator/navigator_window.h"
#include "app_fixture.h"
#include "core/export/track_settings.h"
#include "core/navigator/navigator_settings.h"

namespace wq::test {
namespace {

// A loopback HTTP server: every request gets `body` (or no answer at all when
// silent); the request lines and User-Agents are kept.
class LoopbackServer : public QObject {
 public:
  // Binds to port 0 on the loopback address, so the system picks a free port and parallel tests
  // never collide. Each accepted socket gets its own readyRead handler. A failed bind fails the
  // test through EXPECT instead of throwing out of the constructor.
  LoopbackServer() {
    EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
      // Drains every pending connection on each signal, since one newConnection emission can stand
      // for several queued clients.
      while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
      }
    });
  }

  // Built from the port actually bound. Tests pass it as a geocoder host or put it in front of a
  // tile path template.
  QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

  // Sent unchanged as the answer to every complete request while silent is false. Set it before
  // the client asks.
  QByteArray body;
  // When true the request is still recorded, but the socket stays open with no reply, so the
  // client can only end through its own time-out.
  bool silent = false;
  // The first line of each complete request, such as "GET /reverse?... HTTP/1.1", in order of
  // arrival. Tests count these entries to count requests.
  QList<QByteArray> request_lines;
  // One entry per User-Agent header seen, with the header name stripped off.
  QList<QByteArray> user_agents;

 private:
  // A request can arrive over several readyRead calls, so bytes pile up per socket. Nothing is
  // recorded or answered until the blank line ending the headers is in, and any request body is
  // never looked at.
  void Read(QTcpSocket* socket) {
    // operator[] makes an empty buffer for a socket's first chunk.
    QByteArray& request = m_requests[socket];
    request += socket->readAll();
    // Headers still incomplete: the partial buffer stays in m_requests for the next chunk.
    if (!request.contains("\r\n\r\n")) return;
    // Splitting on '\n' leaves a '\r' on each line. trimmed() below drops it from the request line
    // and from the header values.
    const QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
    request_lines << lines.front().trimmed();
    for (const QByteArray& line : lines) {
      // The header name is matched in any case. mid(11) skips the 11 characters of "user-agent:".
      if (line.toLower().startsWith("user-agent:")) user_agents << line.mid(11).trimmed();
    }
    // The buffer is dropped once the headers are handled, so a later request on the same socket
    // would start from nothing.
    m_requests.remove(socket);
    if (silent) return;
    // Content-Length is body.size() in bytes, so multi-byte UTF-8 bodies are framed correctly.
    // Connection: close together with disconnectFromHost ends the exchange after one answer.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=UTF-8\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
  }

  QTcpServer m_server;
  // Bytes received per socket until its header end arrives. An entry is removed as soon as it is
  // handled.
  QHash<QTcpSocket*, QByteArray> m_requests;
};

// Where nothing listens: the tiles of the page tests never arrive.
constexpr const char* kNoTiles = "http://127.0.0.1:9/{z}/{x}/{y}.png";

// The text handed to AddressLookup::Find. The expected request lines carry it split into lat and
// lon. The Google "Unnamed Road" answer repeats it as longitude, tab, latitude.
constexpr const char* kPosition = "55.75123,37.61702";

// A Google answer: 80 bytes of head, then `text`, padded to `size` bytes.
QByteArray GoogleBody(const QByteArray& text, int size = 400) {
  // This head is shorter than 80 bytes. leftJustified pads it with spaces to exactly 80, so the
  // answer text always begins at byte 80.
  QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>\n";
  body = body.leftJustified(80, ' ') + text;
  // Pads only when size is larger than the text already built. size 0 returns the body unpadded,
  // and the "short body" case then cuts that to 200 bytes.
  return size > body.size() ? body.leftJustified(size, ' ') : body;
}

// The reverse-geocode answer wraps `result` and puts an empty addressparts element after it.
// `result` goes in raw, so escaped entities such as &amp; stay escaped for the parser to decode.
QByteArray NominatimBody(const QByteArray& result) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<reversegeocode>" + result +
         "<addressparts/></reversegeocode>";
}

// The map as its page shows it.
QVariantMap MapState(MapView& map) {
  // The optional tells "no reply yet" apart from an empty map sent back by the page.
  std::optional<QVariantMap> state;
  // Run is asynchronous. Its callback fires from the event loop, which WaitUntil keeps turning.
  map.Run(QStringLiteral("wq.state()"), [&state](const QVariant& v) { state = v.toMap(); });
  // After 10 s of no reply the test fails, and an empty map is returned so callers read zeros
  // instead of crashing.
  EXPECT_TRUE(WaitUntil([&] { return state.has_value(); }, 10000));
  return state.value_or(QVariantMap());
}

// Reads a two-number array such as [lat, lng] as doubles. A missing key gives an empty list, so
// value(0) on it yields 0.
QList<double> Pair(const QVariantMap& state, const char* key) {
  QList<double> out;
  for (const QVariant& v : state.value(QLatin1String(key)).toList()) out << v.toDouble();
  return out;
}

class Navigator : public AppTest {
 protected:
  // Runs before any navigator exists. Tiles point at a port where nothing listens, and Nominatim
  // points at this fixture's server, so no test reaches the real network.
  void SetUp() override {
    AppTest::SetUp();
    m_ini.WriteString("Navigator", "TileUrl", kNoTiles);
    m_ini.WriteString("Navigator", "NominatimHost", m_geocoder.Base().toStdString());
  }

  // The placement file and program folder are per test, in m_dir. The cache folder is a
  // function-local static shared by every test in the process.
  NavigatorPaths Paths() const {
    // The web engine goes on writing into its folder a while after a window
    // has gone: one folder serves the whole run.
    static QTemporaryDir cache;
    return {m_dir.filePath(QStringLiteral("wq04play.ini")), m_dir.path(), cache.path()};
  }

  // A navigator of its own, shown, its page loaded and initialised.
  TForm4& MakeNavigator() {
    // Assigning releases any navigator made earlier in the same test.
    m_navigator = std::make_unique<TForm4>(m_ini, Paths());
    m_navigator->show();
    // Allows up to 20 s for the page to load and initialise. MapState and the drawing calls need
    // the page ready.
    EXPECT_TRUE(WaitUntil([&] { return m_navigator->Map()->Initialised(); }, 20000));
    return *m_navigator;
  }

  void TearDown() override {
    // The navigator and its web page go first, while the fixture's folder and ini still exist.
    m_navigator.reset();
    AppTest::TearDown();
  }

  // Declared before m_navigator, so it is destroyed after it.
  LoopbackServer m_geocoder;
  std::unique_ptr<TForm4> m_navigator;
};

TEST_F(Navigator, TheFirstLoadInitialisesTheMapOverTheStartPoint) {
  TForm4& navigator = MakeNavigator();
  EXPECT_EQ(navigator.windowTitle(), QStringLiteral("Навигатор"));
  EXPECT_EQ(navigator.size(), TForm4::kClientSize);
  EXPECT_EQ(navigator.Edit1->text(), QStringLiteral("Адрес"));
  EXPECT_EQ(navigator.BitBtn3->toolTip(), QStringLiteral("Обновить с Google Map"));
  EXPECT_EQ(navigator.Map()->geometry(), QRect(8, 6, 521, 435));

  // Read from the page itself, so it shows what the JavaScript side received, not what the C++
  // side sent.
  const QVariantMap state = MapState(*navigator.Map());
  ASSERT_TRUE(state.value("initialised").toBool());
  // The start point comes back exactly equal, so the coordinates reach the page unrounded.
  EXPECT_EQ(Pair(state, "marker"), (QList<double>{55.110736, 36.609914}));
  EXPECT_NEAR(Pair(state, "center").value(0), 55.110736, 1e-6);
  // Zoom 14 is also the first path segment expected in the tile requests below.
  EXPECT_EQ(state.value("zoom").toInt(), 14);
  EXPECT_EQ(state.value("points").toInt(), 0);
  EXPECT_EQ(state.value("lineColour").toString(), QStringLiteral("blue"));
  EXPECT_EQ(state.value("title").toString(), QStringLiteral("TMarker"));
  EXPECT_FALSE(state.value("interactive").toBool());
  EXPECT_EQ(state.value("background").toString(), QStringLiteral("rgb(239, 240, 238)"));
  EXPECT_TRUE(state.value("attribution").toString().contains(QStringLiteral("OpenStreetMap")));
  // No track.png beside the program: Leaflet's own marker stays.
  EXPECT_TRUE(state.value("icon").toString().endsWith(QStringLiteral("marker-icon.png")))
      << state.value("icon").toString().toStdString();
}

TEST_F(Navigator, CentringMovesTheMarkerAndPointsGrowTheLine) {
  TForm4& navigator = MakeNavigator();
  // A single call recentres the map and moves the marker together.
  navigator.MapSetCenter(55.75, 37.6);
  // Every DrawLine appends one polyline point, including the first, so two calls give 2.
  navigator.DrawLine(55.75, 37.6);
  navigator.DrawLine(55.76, 37.61);
  QVariantMap state = MapState(*navigator.Map());
  EXPECT_EQ(Pair(state, "marker"), (QList<double>{55.75, 37.6}));
  EXPECT_NEAR(Pair(state, "center").value(0), 55.75, 1e-6);
  EXPECT_NEAR(Pair(state, "center").value(1), 37.6, 1e-6);
  EXPECT_EQ(state.value("points").toInt(), 2);
  // MapView's own DrawLine adds a point in the same way as the window's.
  navigator.Map()->DrawLine(55.77, 37.62);
  EXPECT_EQ(MapState(*navigator.Map()).value("points").toInt(), 3);
}

TEST_F(Navigator, TrackPngBesideTheProgramIsTheMarker) {
  // Any PNG readable beside the program at creation replaces the default marker, and reaches the
  // page as a base64 data URL.
  QImage picture(16, 24, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(m_dir.filePath(QStringLiteral("track.png"))));
  TForm4& navigator = MakeNavigator();
  EXPECT_TRUE(MapState(*navigator.Map())
                  .value("icon")
                  .toString()
                  .startsWith(QStringLiteral("data:image/png;base64,")));
  // A file that is no picture changes nothing.
  QFile bad(m_dir.filePath(QStringLiteral("bad.png")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a picture");
  bad.close();
  // A file that cannot be decoded and a file that does not exist both return false.
  EXPECT_FALSE(navigator.Map()->SetMarkerIcon(bad.fileName()));
  EXPECT_FALSE(navigator.Map()->SetMarkerIcon(m_dir.filePath(QStringLiteral("gone.png"))));
}

TEST_F(Navigator, TilesAreAskedForWithTheProgramsUserAgent) {
  // A second server, separate from m_geocoder. The tile URL is written before MakeNavigator
  // because it is read when the navigator is built.
  LoopbackServer tiles;
  m_ini.WriteString("Navigator", "TileUrl", (tiles.Base() + "/{z}/{x}/{y}.png").toStdString());
  MakeNavigator();
  // The web engine fetches tiles on its own after the page loads, so this waits for the first
  // User-Agent header.
  ASSERT_TRUE(WaitUntil([&] { return !tiles.user_agents.isEmpty(); }, 10000));
  EXPECT_TRUE(tiles.request_lines.front().startsWith("GET /14/"));
  EXPECT_EQ(tiles.user_agents.front(), NavigatorUserAgent());
}

TEST_F(Navigator, TheGpxButtonDrawsEveryTrackPointAndSaysOk) {
  const QString gpx = m_dir.filePath(QStringLiteral("track.gpx"));
  QFile file(gpx);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "<trk>\r\n<trkseg>\r\n<trkpt lat=\"55.75\" lon=\"37.6\">\r\n</trkpt>\r\n"
      "<trkpt lat=\"55.76\" lon=\"37.61\">\r\n</trkpt>\r\n</trkseg>\r\n</trk>\r\n");
  file.close();
  TForm4& navigator = MakeNavigator();
  QStringList told;
  QString chosen = gpx;
  // Replaces the file dialog and the message box. The first lambda returns `chosen` as the picked
  // file, and the second records each message shown.
  navigator.SetDialogs(
      {[&](QWidget*) { return chosen; }, [&](QWidget*, const QString& text) { told << text; }});
  // The file holds two trkpt elements, so two points are drawn.
  navigator.Button1->click();
  EXPECT_EQ(MapState(*navigator.Map()).value("points").toInt(), 2);
  // A cancelled dialog still says "OK" and draws nothing.
  chosen.clear();
  navigator.Button1->click();
  EXPECT_EQ(MapState(*navigator.Map()).value("points").toInt(), 2);
  EXPECT_EQ(told, (QStringList{"OK", "OK"}));
}

TEST_F(Navigator, ThePositionIsStoredInItsOwnFile) {
  // Written before any navigator exists, in ini form with CRLF line ends, so the constructor reads
  // it.
  QFile store(Paths().placement_file);
  ASSERT_TRUE(store.open(QIODevice::WriteOnly));
  store.write("[Form4]\r\nLeft=140\r\nTop=120\r\n");
  store.close();
  {
    // Built without show() or page loading. Leaving the scope destroys it, and destruction writes
    // the position back.
    TForm4 navigator(m_ini, Paths());
    EXPECT_EQ(navigator.pos(), QPoint(140, 120));
    // The stored 150 and 130 prove the position is saved at destruction, not at construction.
    navigator.move(150, 130);
  }
  const IniFile stored = IniFile::Load(Paths().placement_file.toStdString());
  EXPECT_EQ(stored.ReadInteger("Form4", "Left", 0), 150);
  EXPECT_EQ(stored.ReadInteger("Form4", "Top", 0), 130);
  // The navigator's keys are written back for the user to find.
  EXPECT_EQ(m_ini.ReadString("Navigator", "TileUrl", ""), kNoTiles);
  // With no placement file, the position falls back to 100, 100.
  QFile::remove(Paths().placement_file);
  TForm4 fresh(m_ini, Paths());
  EXPECT_EQ(fresh.pos(), QPoint(100, 100));
}

// ---- Address lookup --------------------------------------------------------------

struct LookupCase {
  // The label SCOPED_TRACE attaches to any failure in the case.
  const char* what;
  AddressProvider provider;
  QByteArray body;
  // When true the server records the request and never answers.
  bool silent;
  // What Find should return. nullopt means no address at all, unlike an address text.
  std::optional<QString> address;
};

TEST_F(Navigator, BothAddressServicesAgainstALoopbackServer) {
  const QByteArray moscow = "Тверская ул., 1, Москва, Россия";
  // The expected address keeps the 235 'a' characters and drops the unfinished "Ж".
  const QByteArray cut = QByteArray(235, 'a') + "Ж";  // the 255 bytes end inside "Ж"
  const LookupCase cases[] = {
      {"google normal", AddressProvider::Google,
       GoogleBody("<formatted_address>" + moscow + "</formatted_address>"), false,
       QString::fromUtf8(moscow)},
      {"google unnamed road", AddressProvider::Google,
       GoogleBody("<formatted_address>Unnamed Road, Россия</formatted_address>"), false,
       QStringLiteral("Адрес не определён. \t37.61702\t55.75123")},
      {"google short body", AddressProvider::Google,
       GoogleBody("<formatted_address>x</formatted_address>", 0).left(200), false, std::nullopt},
      {"google no tag", AddressProvider::Google, GoogleBody("<status>ZERO_RESULTS</status>"), false,
       std::nullopt},
      {"google cut character", AddressProvider::Google, GoogleBody("<formatted_address>" + cut),
       false, QString(235, QLatin1Char('a'))},
      {"google never answers", AddressProvider::Google, {}, true, std::nullopt},
      {"nominatim normal", AddressProvider::Nominatim,
       NominatimBody("<result place_id=\"1\">" + moscow + " &amp; Co</result>"), false,
       QString::fromUtf8(moscow + " & Co")},
      {"nominatim short body", AddressProvider::Nominatim, "<reverseg", false, std::nullopt},
      {"nominatim no result", AddressProvider::Nominatim,
       NominatimBody("<error>Unable to geocode</error>"), false, std::nullopt},
      {"nominatim body cut inside a character", AddressProvider::Nominatim,
       "<reversegeocode><result>" + moscow + "\xD0", false, std::nullopt},
      {"nominatim never answers", AddressProvider::Nominatim, {}, true, std::nullopt},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh server per case, so request counts start at zero.
    LoopbackServer server;
    server.body = c.body;
    server.silent = c.silent;
    NavigatorSettings settings;
    settings.provider = c.provider;
    settings.geocode_host = server.Base().toStdString();
    settings.nominatim_host = server.Base().toStdString();
    AddressLookup lookup(settings, NavigatorUserAgent());
    // 500 ms bounds the silent cases. The 5000 ms check below leaves room for the rest of the
    // round trip.
    lookup.SetTimeout(500);
    QElapsedTimer clock;
    clock.start();
    // Find blocks until an answer comes or the time-out runs out.
    EXPECT_EQ(lookup.Find(kPosition), c.address);
    // A dead service costs the time-out, not the program.
    EXPECT_LT(clock.elapsed(), 5000);
    // Exactly one request per Find, even when the answer is rejected or never comes.
    ASSERT_EQ(server.request_lines.size(), 1);
    EXPECT_EQ(server.user_agents.value(0), NavigatorUserAgent());
    // Google is asked at /maps/api/geocode/xml with sensor and language=ru. Nominatim is asked at
    // /reverse with format=xml and accept-language=ru.
    EXPECT_EQ(server.request_lines.front(),
              c.provider == AddressProvider::Google
                  ? QByteArray("GET /maps/api/geocode/xml?latlng=55.75123,37.61702"
                               "&sensor=true_or_false&language=ru HTTP/1.1")
                  : QByteArray("GET /reverse?format=xml&lat=55.75123&lon=37.61702"
                               "&accept-language=ru HTTP/1.1"));
  }
}

TEST_F(Navigator, NominatimIsAskedOncePerPositionAndAtMostOnceASecond) {
  m_geocoder.body = NominatimBody("<result>Москва</result>");
  NavigatorSettings settings;
  settings.nominatim_host = m_geocoder.Base().toStdString();
  // Default settings apart from the host, so the provider is whatever the default is, and the
  // request lines show it to be Nominatim.
  AddressLookup lookup(settings, NavigatorUserAgent());
  EXPECT_EQ(lookup.Find(kPosition), QStringLiteral("Москва"));
  // The same position again is answered without a new request.
  EXPECT_EQ(lookup.Find(kPosition), QStringLiteral("Москва"));
  EXPECT_EQ(m_geocoder.request_lines.size(), 1);
  QElapsedTimer clock;
  clock.start();
  // A new position sends a request, held back until about a second after the last one. 900 ms
  // leaves slack for timer granularity.
  EXPECT_EQ(lookup.Find("55.8,37.7"), QStringLiteral("Москва"));
  EXPECT_EQ(m_geocoder.request_lines.size(), 2);
  EXPECT_GE(clock.elapsed(), 900);
  // No position, no request.
  EXPECT_EQ(lookup.Find(""), std::nullopt);
  EXPECT_EQ(m_geocoder.request_lines.size(), 2);
}

// ---- Following the frames --------------------------------------------------------

// Frames one second apart moving north by a thousandth of a degree each;
// the frames listed in `no_fix` have no position.
std::vector<std::uint8_t> Route(int frames, std::vector<int> no_fix = {}) {
  return BuildRecording(std::vector<TestFrame>(static_cast<std::size_t>(frames)), 5,
                        [no_fix](FrameHeader& header, int index) {
                          // The seconds field grows by 2 per frame: frame 3 is at 14:00:06.
                          header.SetDateTime(DateTime{2012, 3, 7, 14, 0, 2 * index});
                          // The distance grows by 10 per frame.
                          header.SetDistance(static_cast<std::uint32_t>(10 * index));
                          // no_fix is captured by value, so the lambda keeps its own copy for as
                          // long as BuildRecording calls it.
                          if (std::find(no_fix.begin(), no_fix.end(), index) == no_fix.end())
                            header.SetGps(55.75 + 0.001 * index, 37.6);
                          else
                            header.SetGpsChars("         ", "          ");
                        });
}

class Following : public Navigator {
 protected:
  // The main window over a route, its navigator created and loaded, hidden.
  TForm1& Open(int frames, std::vector<int> no_fix = {}, bool view_trek = true) {
    TForm1& form = MakeForm();
    // Created with this test's paths before the track settings change, so the navigator exists
    // when SetTrackSettings is applied.
    form.CreateNavigator(Paths());
    TrackSettings track = form.CurrentTrackSettings();
    // ViewTrek decides whether due points are added to the line. The following tests check the
    // marker with it on and off.
    track.ViewTrek = view_trek;
    form.SetTrackSettings(track);
    // The page must be initialised before the recording opens, or the first frames reach a map
    // that cannot take them yet.
    EXPECT_TRUE(WaitUntil([&] { return form.Navigator()->Map()->Initialised(); }, 20000));
    EXPECT_TRUE(
        form.OpenRecording(WriteFile(QStringLiteral("route.wq"), Route(frames, no_fix)), false));
    return form;
  }
};

TEST_F(Following, OpeningFillsTheAddressWithoutRecentringThenTheNextFrameRecentres) {
  // Set before opening so the lookup made when the navigator is shown gets this answer.
  m_geocoder.body = NominatimBody("<result>Тверская улица</result>");
  TForm1& form = Open(5);
  TForm4& navigator = *form.Navigator();
  form.Engine().NextFrameCommand();
  ASSERT_FALSE(navigator.isVisible());
  // Frame index 1, at 55.751.
  ASSERT_EQ(form.ShownHeader().FrameCounter(), 2u);  // the second record

  // Showing from the menu item also checks the toolbar button and sets map_visible.
  Find<QAction>("Navigator1")->trigger();
  ASSERT_TRUE(navigator.isVisible());
  EXPECT_TRUE(Find<QAction>("NavigatorButton")->isChecked());
  EXPECT_TRUE(form.CurrentTrackSettings().map_visible);
  EXPECT_TRUE(
      WaitUntil([&] { return navigator.Edit1->text() == QStringLiteral("Тверская улица"); }));
  EXPECT_EQ(m_geocoder.request_lines.size(), 1);
  // Latitude and longitude, comma-separated, as printed from the frame's header.
  EXPECT_EQ(navigator.PositionText(), "55.751,37.6");
  QVariantMap state = MapState(*navigator.Map());
  // Still the start point: showing fills the address but neither recentres nor draws.
  EXPECT_EQ(Pair(state, "marker"), (QList<double>{55.110736, 36.609914}));
  EXPECT_EQ(state.value("points").toInt(), 0);

  // The next frame is a due point (forced by the opening): the map comes.
  form.Engine().NextFrameCommand();
  state = MapState(*navigator.Map());
  // Frame index 2, at 55.752, is the first point drawn.
  EXPECT_NEAR(Pair(state, "marker").value(0), 55.752, 1e-9);
  EXPECT_EQ(state.value("points").toInt(), 1);
  // Two seconds later the next point is due again.
  form.Engine().NextFrameCommand();
  EXPECT_EQ(MapState(*navigator.Map()).value("points").toInt(), 2);
  // The address is not asked again while playing.
  EXPECT_EQ(m_geocoder.request_lines.size(), 1);

  // Hiding from the toolbar button: no more updates.
  Find<QAction>("NavigatorButton")->trigger();
  EXPECT_FALSE(navigator.isVisible());
  EXPECT_FALSE(Find<QAction>("Navigator1")->isChecked());
  EXPECT_FALSE(form.CurrentTrackSettings().map_visible);
  // While hidden the navigator gets no frames, so the count stays at 2.
  form.Engine().NextFrameCommand();
  EXPECT_EQ(MapState(*navigator.Map()).value("points").toInt(), 2);
}

TEST_F(Following, WithoutViewTrekTheMarkerMovesButNoLineIsDrawn) {
  TForm1& form = Open(3, {}, false);
  form.Engine().NextFrameCommand();
  form.N21Click();
  form.Engine().NextFrameCommand();
  const QVariantMap state = MapState(*form.Navigator()->Map());
  // The marker follows frame index 2 even though no line is kept.
  EXPECT_NEAR(Pair(state, "marker").value(0), 55.752, 1e-9);
  EXPECT_EQ(state.value("points").toInt(), 0);
}

TEST_F(Following, AFrameWithoutAPositionEmptiesTheTextAndLeavesTheMapAlone) {
  // Frame index 2 has no position.
  TForm1& form = Open(4, {2});
  form.Engine().NextFrameCommand();
  form.N21Click();
  form.Engine().NextFrameCommand();  // no fix
  TForm4& navigator = *form.Navigator();
  EXPECT_EQ(navigator.PositionText(), "");
  QVariantMap state = MapState(*navigator.Map());
  // Still the start point with no line: the frame without a fix drew nothing, and the frame before
  // it was not due.
  EXPECT_EQ(Pair(state, "marker"), (QList<double>{55.110736, 36.609914}));
  EXPECT_EQ(state.value("points").toInt(), 0);
  // "Обновить" sends nothing for no position; the field keeps its text.
  const QString before = navigator.Edit1->text();
  // qsizetype narrowed to int, for the comparison after the click.
  const int asked = static_cast<int>(m_geocoder.request_lines.size());
  // The button whose tooltip is "Обновить с Google Map".
  navigator.BitBtn3->click();
  EXPECT_EQ(navigator.Edit1->text(), before);
  EXPECT_EQ(m_geocoder.request_lines.size(), asked);
  // The frame after it has a position again and is due.
  form.Engine().NextFrameCommand();
  // Frame index 3, at 55.753, is due and becomes the first point.
  EXPECT_EQ(navigator.PositionText(), "55.753,37.6");
  EXPECT_EQ(MapState(*navigator.Map()).value("points").toInt(), 1);
}

TEST_F(Following, MapVisibleOpensItAtTheFirstPaintAndTheCloseBoxClosesIt) {
  // The saved setting that asks for the map to be open at start.
  m_ini.WriteBool("TrkSave", "map_visible", true);
  m_geocoder.body = NominatimBody("<result>Москва</result>");
  TForm1& form = MakeForm(std::nullopt, false);
  form.CreateNavigator(Paths());
  // Not shown at creation. The main window's first paint opens it.
  EXPECT_FALSE(form.Navigator()->isVisible());
  form.show();
  ASSERT_TRUE(WaitUntil([&] { return form.Navigator()->isVisible(); }));
  EXPECT_TRUE(Find<QAction>("Navigator1")->isChecked());
  // A lookup is waiting because no recording means no position to ask about.
  EXPECT_TRUE(form.Navigator()->LookupPending());  // no recording: no position yet

  // The close box unchecks both actions, clears map_visible and writes the placement file.
  form.Navigator()->close();
  EXPECT_FALSE(Find<QAction>("Navigator1")->isChecked());
  EXPECT_FALSE(Find<QAction>("NavigatorButton")->isChecked());
  EXPECT_FALSE(form.CurrentTrackSettings().map_visible);
  EXPECT_TRUE(IniFile::Load(Paths().placement_file.toStdString()).Has("Form4", "Left"));
  // Destroying the main window saves the settings, with map_visible written as "0".
  DestroyForm();
  EXPECT_EQ(m_ini.ReadString("TrkSave", "map_visible", ""), "0");
}

}  // namespace
}  // namespace wq::test
