#include "workcount.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

qint64 BytesReadByThisThread() {
  const int fd = ::open("/proc/thread-self/io", O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    qFatal("cannot open /proc/thread-self/io");
  char text[512];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0)
    qFatal("cannot read /proc/thread-self/io");
  for (const QByteArray &line : QByteArray(text, qsizetype(n)).split('\n'))
    if (line.startsWith("rchar:"))
      return line.mid(6).trimmed().toLongLong();
  qFatal("no rchar in /proc/thread-self/io");
  return 0;
}

qint64 WaitsOfThisThread() {
  rusage usage{};
  if (getrusage(RUSAGE_THREAD, &usage) != 0)
    qFatal("getrusage(RUSAGE_THREAD) failed");
  return usage.ru_nvcsw;
}
