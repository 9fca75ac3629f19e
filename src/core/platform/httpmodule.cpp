// The run-time loaded module behind HttpGet: the only code of the program
// that links Qt's network library.

#include "platform/httpmodule.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

void QelHttpGetV1(const QUrl *url, int timeoutMs, qint64 maxBytes, HttpResult *out) {
  HttpResult &result = *out;
  QNetworkAccessManager manager;
  QNetworkRequest request(*url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  request.setTransferTimeout(timeoutMs);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

  QNetworkReply *reply = manager.get(request);
  // The reply is taken piece by piece into a buffer of our own that never
  // holds more than the cap and one byte, whatever the transfer encoding; a
  // reply of unknown length (chunked) is cut as soon as it passes the cap.
  // The bounded read buffer makes the transfer wait for us rather than pile
  // up in memory meanwhile.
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
  deadline.start(timeoutMs);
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
}
