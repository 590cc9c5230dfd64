#include "app/navigator/map_view.h"

#include <unistd.h>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

#include <utility>

namespace wq {

namespace {

const QUrl kPageUrl(QStringLiteral("qrc:/navigator/map_page.html"));

// The page's HTTP cache may hold this much (tiles of a few long routes).
constexpr int kHttpCacheBytes = 256 * 1024 * 1024;

// Chromium refuses to start its sandbox for root; the map would stay blank.
void AllowRunningAsRoot() {
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QString Number(double value) { return QString::number(value, 'g', 12); }

// A JavaScript string literal of `text`.
QString Literal(const QString& text) {
  const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// Links of the page (the attribution's) open in the desktop's browser; the
// view itself only ever shows the map page.
class MapPage : public QWebEnginePage {
 public:
  MapPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool main_frame) override {
    if (type == NavigationTypeLinkClicked) {
      QDesktopServices::openUrl(url);
      return false;
    }
    return !main_frame || url.scheme() == QLatin1String("qrc");
  }
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

}  // namespace

// Every request of the page names the program: tile servers ask for it.
class MapPageInterceptor : public QWebEngineUrlRequestInterceptor {
 public:
  MapPageInterceptor(QByteArray user_agent, QObject* parent)
      : QWebEngineUrlRequestInterceptor(parent), m_user_agent(std::move(user_agent)) {}

  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    info.setHttpHeader(QByteArrayLiteral("User-Agent"), m_user_agent);
  }

 private:
  QByteArray m_user_agent;
};

MapView::MapView(const MapViewOptions& options, QWidget* parent)
    : QWebEngineView(parent), m_options(options) {
  setObjectName(QStringLiteral("MapView"));
  AllowRunningAsRoot();
  setContextMenuPolicy(Qt::NoContextMenu);

  // A profile of our own with a persistent disk cache: the tiles of a route
  // played again come from the disk.
  m_profile = new QWebEngineProfile(QStringLiteral("wqplay-navigator"), this);
  QDir().mkpath(options.cache_folder);
  m_profile->setCachePath(QDir(options.cache_folder).filePath(QStringLiteral("http")));
  m_profile->setPersistentStoragePath(
      QDir(options.cache_folder).filePath(QStringLiteral("storage")));
  m_profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
  m_profile->setHttpCacheMaximumSize(kHttpCacheBytes);
  m_profile->setHttpUserAgent(QString::fromUtf8(options.user_agent));
  m_interceptor = new MapPageInterceptor(options.user_agent, this);
  m_profile->setUrlRequestInterceptor(m_interceptor);

  auto* page = new MapPage(m_profile, this);
  // The page is built into the program; its tiles come from the network.
  page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  auto* channel = new QWebChannel(page);
  auto* bridge = new MapBridge(channel);
  channel->registerObject(QStringLiteral("bridge"), bridge);
  page->setWebChannel(channel);
  connect(bridge, &MapBridge::Loaded, this, &MapView::OnPageLoaded);
  setPage(page);
  page->setBackgroundColor(QColor(239, 240, 238));
  load(kPageUrl);
}

MapView::~MapView() {
  // The page must go before the profile it was made with.
  QWebEnginePage* old = page();
  setPage(nullptr);
  delete old;
}

void MapView::OnPageLoaded() {
  const bool first = !m_loaded;
  m_loaded = true;
  emit PageLoaded(first);
}

void MapView::Initialise(const std::function<void()>& first_calls) {
  if (m_initialised) return;
  RunNow(QStringLiteral("wq.initialise({tileUrl: %1, attribution: %2});")
             .arg(Literal(m_options.tile_url), Literal(m_options.tile_attribution)),
         {});
  m_initialised = true;
  if (first_calls) first_calls();
  const QList<Call> queued = std::exchange(m_queue, {});
  for (const Call& call : queued) RunNow(call.script, call.done);
}

void MapView::Run(const QString& script, std::function<void(const QVariant&)> done) {
  if (!m_initialised) {
    m_queue.append({script, std::move(done)});
    return;
  }
  RunNow(script, std::move(done));
}

void MapView::RunNow(const QString& script, std::function<void(const QVariant&)> done) {
  if (done) {
    page()->runJavaScript(script, std::move(done));
  } else {
    page()->runJavaScript(script);
  }
}

void MapView::SetCenter(double latitude, double longitude) {
  Run(QStringLiteral("wq.setCenter(%1, %2);").arg(Number(latitude), Number(longitude)));
}

void MapView::AppendPoint(double latitude, double longitude) {
  Run(QStringLiteral("wq.appendPoint(%1, %2);").arg(Number(latitude), Number(longitude)));
}

void MapView::DrawLine(double latitude, double longitude) {
  Run(QStringLiteral("draw_line(%1,%2);").arg(Number(latitude), Number(longitude)));
}

bool MapView::SetMarkerIcon(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  const QImage image = QImage::fromData(bytes, "PNG");
  if (image.isNull()) return false;
  Run(QStringLiteral("wq.setMarkerIcon(%1, %2, %3);")
          .arg(Literal(QStringLiteral("data:image/png;base64,") +
                       QString::fromLatin1(bytes.toBase64())),
               QString::number(image.width()), QString::number(image.height())));
  return true;
}

}  // namespace wq
