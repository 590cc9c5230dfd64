/*
 * Turns a position text into an address with a single HTTP GET that is waited for in a nested
 * event loop. Find chooses the provider from the settings. The Nominatim path goes through the
 * cache, which answers repeated positions (including remembered "no address" answers) and spaces
 * requests by the elapsed clock. The other provider is asked directly and its answer is parsed by
 * GeocodeAddress. Get arms a time-out timer and the reply's finished signal on one loop, so
 * whichever fires first ends the wait, and m_waiting keeps the loop's other events from starting a
 * second lookup.
 */
#include "app/navigator/address_lookup.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "core/navigator/address_answer.h"

namespace wq {

namespace {

// The byte count is passed explicitly, so the whole string is converted without relying on a
// terminator.
QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

AddressLookup::AddressLookup(const NavigatorSettings& settings, QByteArray user_agent,
                             QObject* parent)
    : QObject(parent),
      m_settings(settings),
      m_user_agent(std::move(user_agent)),
      m_network(new QNetworkAccessManager(this)) {
  // The cache's request spacing is measured in milliseconds on this clock, counted from
  // construction.
  m_clock.start();
}

std::optional<QString> AddressLookup::Find(const std::string& position_text) {
  // One lookup at a time: the wait lets clicks and frames through.
  if (m_waiting) return std::nullopt;
  m_waiting = true;
  std::optional<QString> address;
  if (m_settings.provider == AddressProvider::Nominatim) {
    address = FindNominatim(position_text);
  } else {
    // This provider has no cache and no spacing, so every call with it sends a request.
    const std::optional<QByteArray> body = Get(QString::fromStdString(
        GeocodeRequestUrl(m_settings.geocode_host, position_text, m_settings.geocode_key)));
    if (body) {
      const auto found =
          GeocodeAddress(std::string_view(body->constData(), body->size()), position_text);
      if (found) address = FromUtf8(*found);
    }
  }
  // There is no early return between setting and clearing the flag, so every path clears it.
  m_waiting = false;
  return address;
}

std::optional<QString> AddressLookup::FindNominatim(const std::string& position_text) {
  const std::string url = NominatimRequestUrl(m_settings.nominatim_host, position_text);
  // An empty URL means there is nothing to ask; this returns before the cache or the clock are
  // touched.
  if (url.empty()) return std::nullopt;
  // The outer optional says the position was asked before; an empty inner one means that answer
  // had no address, so it is not asked again.
  if (const auto kept = m_cache.Find(position_text)) {
    if (!*kept) return std::nullopt;
    return FromUtf8(**kept);
  }
  // The wait comes first and the send time is recorded before the request, so the spacing runs
  // from one send to the next. A cache answer of 0 skips the wait.
  Wait(static_cast<int>(m_cache.WaitBeforeRequest(m_clock.elapsed())));
  m_cache.RequestSent(m_clock.elapsed());
  const std::optional<QByteArray> body = Get(QString::fromStdString(url));
  // A failed request is no answer: the same position may be asked again.
  if (!body) return std::nullopt;
  std::optional<std::string> found =
      NominatimAddress(std::string_view(body->constData(), body->size()));
  m_cache.Keep(position_text, found);
  if (!found) return std::nullopt;
  return FromUtf8(*found);
}

void AddressLookup::Wait(int milliseconds) {
  // Zero or negative means no wait at all.
  if (milliseconds <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

std::optional<QByteArray> AddressLookup::Get(const QString& url) {
  QNetworkRequest request{QUrl(url)};
  request.setHeader(QNetworkRequest::UserAgentHeader, m_user_agent);
  // This counts each request handed to the network, before its outcome is known.
  ++m_requests;
  QPointer<QNetworkReply> reply = m_network->get(request);
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // Whichever comes first, the time-out or the reply's finished signal, quits the loop.
  timer.start(m_timeout_ms);
  loop.exec();
  if (!reply) return std::nullopt;
  std::optional<QByteArray> body;
  // A reply that is still running after the time-out, or one that finished with an error, is
  // aborted and gives no body.
  if (reply->isFinished() && reply->error() == QNetworkReply::NoError) {
    body = reply->readAll();
  } else {
    reply->abort();
  }
  // The reply is freed once control returns to the event loop.
  reply->deleteLater();
  return body;
}

}  // namespace wq
