#pragma once

#include <QList>

// The process's own network connections, as the operating system knows
// them: for ending a connection whose other side has gone silent, which a
// driver blocked on its answer never notices by itself.

// The descriptors of this process's connected TCP sockets whose remote port
// is `port`, in increasing order.
QList<int> ConnectedSockets(int port);
// Whether fd is still a connected TCP socket to `port`.
bool IsConnectedSocket(int fd, int port);
// Ends both directions of the connection at once: whatever waits on it
// returns as if the other side had closed it. The descriptor stays open for
// its owner to close. False when fd is no such socket.
bool CutConnection(int fd, int port);
