#pragma once
// The navigator's map: our own page (map_page.html with Leaflet, built into
// the program) in a QtWebEngine view. The page's functions are called with
// runJavaScript and never waited for; calls made before the page has loaded
// and been initialised wait in a queue. Tiles are fetched with the program's
// User-Agent and kept in a disk cache, so one route fetches a tile once.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWebEngineView>
#include <functional>

class QWebEngineProfile;
class QVariant;

namespace wq {

class MapPageInterceptor;

/// What the map view is built with.
struct MapViewOptions {
  QString tile_url;          ///< Leaflet tile URL template
  QString tile_attribution;  ///< HTML shown in the map's corner
  QByteArray user_agent;     ///< sent with every request of the page
  QString cache_folder;      ///< the HTTP disk cache and the page's storage
};

class MapView : public QWebEngineView {
  Q_OBJECT

 public:
  /// Where the map stands before any position: the recorder maker's town.
  static constexpr double kStartLatitude = 55.110736;
  static constexpr double kStartLongitude = 36.609914;
  static constexpr int kZoom = 14;

  explicit MapView(const MapViewOptions& options, QWidget* parent = nullptr);
  /// Lets the page go before its profile, as QtWebEngine requires.
  ~MapView() override;

  /// Initialises the map (zoom 14 over the start point, the marker, the
  /// empty blue line), makes the calls of `first_calls`, then the calls
  /// queued so far; every later call runs at once. Run once, on the first
  /// page load.
  void Initialise(const std::function<void()>& first_calls = {});
  bool Initialised() const { return m_initialised; }

  /// Centres the map on the point and moves the marker there.
  void SetCenter(double latitude, double longitude);
  /// Appends the point to the track line.
  void AppendPoint(double latitude, double longitude);
  /// The GPX button's page function `draw_line`: appends a point too.
  void DrawLine(double latitude, double longitude);
  /// Gives the marker the picture of the PNG file `path`. False (and the
  /// marker keeps its picture) when the file is missing or not a picture.
  bool SetMarkerIcon(const QString& path);

  /// Runs `script` in the page (queued until initialised); `done`, when
  /// given, receives its result. Nothing waits for it.
  void Run(const QString& script, std::function<void(const QVariant&)> done = {});

 signals:
  /// The page has loaded; `first` only the first time.
  void PageLoaded(bool first);

 private:
  void RunNow(const QString& script, std::function<void(const QVariant&)> done);
  void OnPageLoaded();

  MapViewOptions m_options;
  QWebEngineProfile* m_profile = nullptr;
  MapPageInterceptor* m_interceptor = nullptr;
  bool m_loaded = false;
  bool m_initialised = false;
  struct Call {
    QString script;
    std::function<void(const QVariant&)> done;
  };
  QList<Call> m_queue;
};

/// The page's end of the web channel: the page calls pageLoaded() once its
/// scripts have run.
class MapBridge : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 public slots:
  void pageLoaded() { emit Loaded(); }

 signals:
  void Loaded();
};

}  // namespace wq
