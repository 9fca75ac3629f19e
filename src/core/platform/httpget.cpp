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
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  bool tooLarge = false;
  // The transfer time-out counts from the last byte; the deadline bounds the
  // whole request, so a server that trickles bytes cannot hold the caller.
  QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
    result.timedOut = true;
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
    if (received > maxBytes && !tooLarge) {
      tooLarge = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  deadline.start(ms);
  if (!reply->isFinished())
    loop.exec();
  deadline.stop();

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
    result.body = reply->readAll();
    if (result.body.size() > maxBytes) {
      result.body.clear();
      result.error = QStringLiteral("reply too large");
    } else {
      result.ok = true;
    }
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
