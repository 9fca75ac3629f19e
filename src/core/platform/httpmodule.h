#pragma once

#include "platform/httpget.h"

// The HTTP client lives in a module of its own, loaded on first use, so
// that the program does not load Qt's network library (and all it brings
// with it) on every start. This is the one entry point the module exports.
// Its name carries the interface's version: a module of a build whose
// HttpResult or arguments differ exports another name and is not used.
#define QEL_HTTP_MODULE_ENTRY "QelHttpGetV1"

// url is an http or https address; timeoutMs lies between 1 and a day's
// milliseconds and maxBytes between 0 and 2^40: HttpGet has checked them.
extern "C" {
using QelHttpGetEntry = void (*)(const QUrl *url, int timeoutMs, qint64 maxBytes, HttpResult *result);
Q_DECL_EXPORT void QelHttpGetV1(const QUrl *url, int timeoutMs, qint64 maxBytes, HttpResult *result);
}

#ifdef QEL_HTTP_MODULE_TEST_HOOK
// Tests only: the folders looked in for the module, in place of the fixed
// ones.
void SetHttpModuleFolders(const QStringList &folders);
#endif
