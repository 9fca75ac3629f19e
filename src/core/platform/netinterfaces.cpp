/*
 * Lists the machine's network interfaces with their addresses as text, and tells whether a host
 * string is a loopback address. The list is built from the chain getifaddrs returns, where an
 * interface can recur, once for each address: an entry is matched to its interface by name, its
 * flags are stored, and an IPv4 or IPv6 address is appended as text. Sorting by index comes last.
 * The loopback check stands apart from the list and only parses its text with inet_pton, so it
 * never looks up a name.
 */
#include "platform/netinterfaces.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

QString IPv4Text(const unsigned char *b) {
  return QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
}

// The interface an address entry belongs to. An IPv4 address may come
// under its label ("eth0:1"), which always starts with its interface's name.
NetInterface &InterfaceNamed(std::vector<NetInterface> &list, const char *cname) {
  const QString name = QString::fromLocal8Bit(cname);
  const auto named = [&list](const QString &n) {
    return std::find_if(list.begin(), list.end(), [&n](const NetInterface &i) { return i.name == n; });
  };
  auto it = named(name);
  if (it == list.end() && name.contains(QLatin1Char(':')))
    it = named(name.left(name.indexOf(QLatin1Char(':'))));
  if (it != list.end())
    return *it;
  // The reference returned points into the vector and holds only until the next interface is
  // added, so the caller fetches it anew for each entry.
  NetInterface &added = list.emplace_back();
  added.name = name;
  added.index = if_nametoindex(cname);
  return added;
}

} // namespace

std::vector<NetInterface> NetworkInterfaces() {
  std::vector<NetInterface> list;
  ifaddrs *raw = nullptr;
  if (getifaddrs(&raw) != 0)
    return list;
  // Taken over only once getifaddrs has succeeded; from here the chain is freed on every way out.
  const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(raw, &freeifaddrs);
  for (const ifaddrs *entry = raw; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_name == nullptr)
      continue;
    NetInterface &iface = InterfaceNamed(list, entry->ifa_name);
    const unsigned flags = entry->ifa_flags;
    iface.up = (flags & IFF_UP) != 0;
    iface.running = (flags & IFF_RUNNING) != 0;
    iface.loopback = (flags & IFF_LOOPBACK) != 0;
    // An entry without an address still leaves its interface in the list, as does one of a family
    // not handled below.
    if (entry->ifa_addr == nullptr)
      continue;
    if (entry->ifa_addr->sa_family == AF_INET) {
      sockaddr_in in{};
      std::memcpy(&in, entry->ifa_addr, sizeof in);
      unsigned char bytes[4];
      std::memcpy(bytes, &in.sin_addr, sizeof bytes);
      iface.addresses.push_back({true, IPv4Text(bytes)});
    } else if (entry->ifa_addr->sa_family == AF_INET6) {
      sockaddr_in6 in6{};
      std::memcpy(&in6, entry->ifa_addr, sizeof in6);
      std::array<unsigned char, 16> bytes{};
      std::memcpy(bytes.data(), &in6.sin6_addr, bytes.size());
      QString text = IPv6Text(bytes);
      // The system scopes its link-local addresses to their interface; Qt
      // names that interface after the address.
      if (in6.sin6_scope_id != 0)
        text += QLatin1Char('%') + iface.name;
      iface.addresses.push_back({false, text});
    }
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const NetInterface &a, const NetInterface &b) { return a.index < b.index; });
  return list;
}

QString IPv6Text(const std::array<unsigned char, 16> &a) {
  const auto zero = [&a](int from, int to) {
    return std::all_of(a.begin() + from, a.begin() + to, [](auto b) { return b == 0; });
  };
  // An IPv4 address carried in IPv6: mapped (::ffff:a.b.c.d), or
  // compatible (::a.b.c.d) when its upper half is not zero, so that ::1 and
  // ::ff stay as they are.
  if (zero(0, 10)) {
    if (a[10] == 0xff && a[11] == 0xff)
      return QStringLiteral("::ffff:") + IPv4Text(a.data() + 12);
    if (a[10] == 0 && a[11] == 0) {
      if (a[12] != 0 || a[13] != 0)
        return QStringLiteral("::") + IPv4Text(a.data() + 12);
      if (a[14] == 0 && a[15] == 0)
        return QStringLiteral("::");
    }
  }
  // The longest run of two or more zero groups, the first of equals,
  // becomes "::".
  int runStart = -1, runLength = 1;
  // In 2001:db8:0:0:1:0:0:1, groups 2-3 and 5-6 are both runs of two; the second is not longer, so
  // runStart stays 2 and the text becomes 2001:db8::1:0:0:1. A lone zero group does not exceed the
  // starting length of 1 and is written as 0.
  for (int g = 0; g < 8;) {
    int end = g;
    while (end < 8 && a[2 * end] == 0 && a[2 * end + 1] == 0)
      ++end;
    if (end - g > runLength) {
      runStart = g;
      runLength = end - g;
    }
    g = std::max(end, g + 1);
  }
  QString text;
  for (int g = 0; g < 8; ++g) {
    if (g == runStart) {
      text += QStringLiteral("::");
      // The loop's own ++g steps over the last group of the run.
      g += runLength - 1;
      continue;
    }
    if (!text.isEmpty() && !text.endsWith(QLatin1Char(':')))
      text += QLatin1Char(':');
    text += QString::number((a[2 * g] << 8) | a[2 * g + 1], 16);
  }
  return text;
}

bool IsLoopbackHost(const QString &host) {
  const QString address = host.section(QLatin1Char('%'), 0, 0);
  // No textual IPv6 address is longer than 45 characters. A null character would end the C string
  // early, so that inet_pton judged only the part before it.
  if (address.isEmpty() || address.size() > 45 || address.contains(QChar(0)))
    return false;
  const QByteArray text = address.toLatin1();
  unsigned char v4[4];
  if (inet_pton(AF_INET, text.constData(), v4) == 1)
    return v4[0] == 127;
  std::array<unsigned char, 16> v6{};
  if (inet_pton(AF_INET6, text.constData(), v6.data()) == 1) {
    const bool highZero = std::all_of(v6.begin(), v6.begin() + 10, [](auto b) { return b == 0; });
    if (!highZero)
      return false;
    // 127.x.x.x mapped into IPv6 (::ffff:127.0.0.1), or IPv6's own ::1.
    if (v6[10] == 0xff && v6[11] == 0xff)
      return v6[12] == 127;
    return v6[10] == 0 && v6[11] == 0 && v6[12] == 0 && v6[13] == 0 && v6[14] == 0 && v6[15] == 1;
  }
  return false;
}
