#include "platform/httpget.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

HttpResult HttpGet(const QUrl &url, std::chrono::milliseconds timeout, qint64 maxBytes) {
  HttpResult result;
  if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
    result.error = QStringLiteral("not an http address");
    return result;
  }
  const int ms = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 1, 24 * 3600 * 1000));

  QNetworkAccessManager manager;
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  request.setTransferTimeout(ms);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

  QNetworkReply *reply = manager.get(request);
  // The reply is taken piece by piece into a buffer of our own that never
  // holds more than the cap and one byte, whatever the transfer encoding; a
  // reply of unknown length (chunked) is cut as soon as it passes the cap.
  // The bounded read buffer makes the transfer wait for us rather than pile
  // up in memory meanwhile.
  maxBytes = std::clamp<qint64>(maxBytes, 0, qint64(1) << 40);
  reply->setReadBufferSize(maxBytes + 1);
  QByteArray body;
  bool tooLarge = false;
  const auto drain = [&] {
    while (!tooLarge && reply->bytesAvailable() > 0) {
      body += reply->read(maxBytes + 1 - body.size());
      if (body.size() > maxBytes) {
        tooLarge = true;
        body.clear();
        reply->abort();
      }
    }
  };
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  // The transfer time-out counts from the last byte; the deadline bounds the
  // whole request, so a server that trickles bytes cannot hold the caller.
  QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
    result.timedOut = true;
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, drain);
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  deadline.start(ms);
  if (!reply->isFinished())
    loop.exec();
  deadline.stop();
  drain();

  result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->error() == QNetworkReply::TimeoutError)
    result.timedOut = true;
  if (tooLarge) {
    result.error = QStringLiteral("reply too large");
  } else if (reply->error() != QNetworkReply::NoError) {
    result.error = reply->errorString();
  } else if (result.status < 200 || result.status > 299) {
    result.error = QStringLiteral("HTTP status %1").arg(result.status);
  } else {
    result.body = body;
    result.ok = true;
  }
  delete reply;
  return result;
}

bool NetworkInterfaceUp() {
  const auto interfaces = QNetworkInterface::allInterfaces();
  for (const QNetworkInterface &iface : interfaces) {
    const auto flags = iface.flags();
    if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
        (flags & QNetworkInterface::IsLoopBack))
      continue;
    if (!iface.addressEntries().isEmpty())
      return true;
  }
  return false;
}
