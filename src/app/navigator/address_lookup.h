#pragma once
// The address lookup `FindPosition`: one HTTP GET to the reverse geocoding
// service chosen in the settings, waited for on the message thread (other
// events go on meanwhile) for at most a few seconds, so that a dead network
// never holds the program for long. Nominatim's usage rules are kept: the
// program's User-Agent, at most one request a second, and each position
// asked once.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <optional>
#include <string>

#include "core/navigator/address_cache.h"
#include "core/navigator/navigator_settings.h"

class QNetworkAccessManager;

namespace wq {

class AddressLookup : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDefaultTimeoutMs = 5000;

  AddressLookup(const NavigatorSettings& settings, QByteArray user_agent,
                QObject* parent = nullptr);

  /// The address of `position_text`, or nothing: no position, no answer
  /// within the time-out, a failed request, an answer without an address.
  /// A lookup asked for while another one waits gives nothing at once.
  std::optional<QString> Find(const std::string& position_text);

  bool Waiting() const { return m_waiting; }
  void SetTimeout(int milliseconds) { m_timeout_ms = milliseconds; }
  int Timeout() const { return m_timeout_ms; }
  /// Requests sent so far (each one reached the network).
  int RequestsSent() const { return m_requests; }

 private:
  std::optional<QByteArray> Get(const QString& url);
  std::optional<QString> FindNominatim(const std::string& position_text);
  void Wait(int milliseconds);

  NavigatorSettings m_settings;
  QByteArray m_user_agent;
  QNetworkAccessManager* m_network;
  AddressCache m_cache;
  QElapsedTimer m_clock;
  int m_timeout_ms = kDefaultTimeoutMs;
  int m_requests = 0;
  bool m_waiting = false;
};

}  // namespace wq
