#pragma once

// For tests that link Qt Network (the program and the other tests do not).

#include <QHostAddress>
#include <QTcpSocket>

// A loopback port bound and never listened on, held while this lives: a
// connection to it is refused at once. A port a probe listened on and let go
// can be taken by a parallel test's server before the test connects.
class RefusingPort {
public:
  RefusingPort() { mBound = mSocket.bind(QHostAddress::LocalHost, 0); }
  bool IsBound() const { return mBound; }
  quint16 Port() const { return mSocket.localPort(); }

private:
  QTcpSocket mSocket;
  bool mBound = false;
};
