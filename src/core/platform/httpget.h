#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>

// A small HTTP client for fetching one short text file. It waits on the
// calling (user-interface) thread for the whole reply while the event loop
// keeps running, so timers fire and windows repaint meanwhile.
struct HttpResult {
  bool ok = false; // a complete reply with a 2xx status
  bool timedOut = false;
  int status = 0;  // the HTTP status, 0 when none arrived
  QByteArray body; // empty unless ok
  QString error;   // why it failed, for logs (never shown as a result)
};

// GET url, giving up after timeout (between a millisecond and a day). A reply
// larger than maxBytes is abandoned as a failure as soon as it passes that
// size, whatever its transfer encoding: no more than maxBytes + 1 bytes of it
// are ever held. Redirects are followed only when they do not go from https to
// http.
HttpResult HttpGet(const QUrl &url, std::chrono::milliseconds timeout, qint64 maxBytes = 64 * 1024);

// True when the computer has a network interface, other than loopback, that
// is up and running with an address.
bool NetworkInterfaceUp();
