#pragma once

#include <QtGlobal>

// Counts of the work the calling thread has done, as the kernel keeps them:
// a test asserts that a reader or a wait did little by counting, never by
// timing it, so a machine busy with other programs cannot fail it.

// The bytes this thread has taken through read() and its kin so far, from
// files, pipes and sockets alike; each call itself reads a hundred-odd bytes.
qint64 BytesReadByThisThread();

// The times this thread has given up the processor of its own accord so far:
// every wait that blocked (a lock, a condition, a future, a sleep, a read
// that had to wait) counts one, work the scheduler interrupted none.
qint64 WaitsOfThisThread();
