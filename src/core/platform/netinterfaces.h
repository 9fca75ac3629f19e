#pragma once

#include <QString>

#include <array>
#include <vector>

// The computer's network interfaces, read straight from the system so that
// the program needs no network library to start: the database connection
// and the version check only want to know what is there.

struct NetAddress {
  bool ipv4 = false;
  // "192.0.2.7", or an IPv6 address as Qt writes it ("fd00::2"), a
  // link-local one with its interface ("fe80::1%eth0").
  QString text;
};

struct NetInterface {
  QString name;
  unsigned index = 0; // the system's interface index
  bool up = false;
  bool running = false;
  bool loopback = false;
  std::vector<NetAddress> addresses; // in the system's order
};

// Every interface, with or without addresses, ordered by interface index;
// empty when the system cannot list them.
std::vector<NetInterface> NetworkInterfaces();

// An IPv6 address as text, in the form Qt's own address type gives it, so
// that the addresses read the same as they did through Qt's interface list.
QString IPv6Text(const std::array<unsigned char, 16> &address);

// True when host (as QUrl::host() gives it) is a literal address of this
// computer's loopback: 127.0.0.0/8, ::1, or 127.x.x.x mapped into IPv6
// (::ffff:127.0.0.1).
// A name, "localhost" among them, is not a literal address.
bool IsLoopbackHost(const QString &host);
