#include "platform/sockets.h"

#include <QByteArray>
#include <algorithm>

#if defined(Q_OS_UNIX)
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

bool IsConnectedSocket(int fd, int port) {
#if defined(Q_OS_UNIX)
  if (fd < 0 || port <= 0)
    return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
    return false;
  sockaddr_storage peer{};
  socklen_t length = sizeof(peer);
  if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
    return false;
  if (peer.ss_family == AF_INET)
    return ntohs(reinterpret_cast<const sockaddr_in *>(&peer)->sin_port) == port;
  if (peer.ss_family == AF_INET6)
    return ntohs(reinterpret_cast<const sockaddr_in6 *>(&peer)->sin6_port) == port;
  return false;
#else
  Q_UNUSED(fd);
  Q_UNUSED(port);
  return false;
#endif
}

QList<int> ConnectedSockets(int port) {
  QList<int> result;
#if defined(Q_OS_LINUX)
  if (DIR *dir = opendir("/proc/self/fd")) {
    while (const dirent *entry = readdir(dir)) {
      bool ok = false;
      const int fd = QByteArray(entry->d_name).toInt(&ok);
      if (ok && fd != dirfd(dir) && IsConnectedSocket(fd, port))
        result.append(fd);
    }
    closedir(dir);
  }
  std::sort(result.begin(), result.end());
#else
  Q_UNUSED(port);
#endif
  return result;
}

bool CutConnection(int fd, int port) {
#if defined(Q_OS_UNIX)
  if (!IsConnectedSocket(fd, port))
    return false;
  return shutdown(fd, SHUT_RDWR) == 0;
#else
  Q_UNUSED(fd);
  Q_UNUSED(port);
  return false;
#endif
}
