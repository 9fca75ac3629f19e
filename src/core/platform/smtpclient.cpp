#include "platform/smtpclient.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaObject>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QUuid>
#include <atomic>
#include <curl/curl.h>
#include <mutex>

namespace {

bool IsAsciiText(const QString &text) {
  for (QChar c : text)
    if (c.unicode() > 0x7f)
      return false;
  return true;
}

bool HasControl(const QString &text) {
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
      return true;
  return false;
}

// A host name, an IPv4 address or a bracketless IPv6 address: nothing that
// could add a user, a path or a second host to the server's address.
bool IsPlainHost(const QString &host) {
  static const QRegularExpression pattern(QStringLiteral("^(?:[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\\.[A-Za-z0-"
                                                         "9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*\\.?|[0-9A-Fa-f:.]+)$"));
  return host.size() <= 253 && pattern.match(host).hasMatch();
}

// A header's value as it goes on the wire: text beyond ASCII as encoded
// words, in pieces that never split a character.
QByteArray EncodedHeaderValue(const QString &value) {
  if (IsAsciiText(value))
    return value.toLatin1();
  QByteArray out;
  QByteArray piece;
  const auto flush = [&] {
    if (piece.isEmpty())
      return;
    if (!out.isEmpty())
      out += ' ';
    out += "=?UTF-8?B?" + piece.toBase64() + "?=";
    piece.clear();
  };
  for (qsizetype i = 0; i < value.size(); ++i) {
    const qsizetype n = value.at(i).isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
    const QByteArray bytes = value.mid(i, n).toUtf8();
    if (piece.size() + bytes.size() > 45)
      flush();
    piece += bytes;
    i += n - 1;
  }
  flush();
  return out;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

bool IsPlainMailAddress(const QString &address) {
  // The dot-atom form: letters, digits and !#$%&'*+/=?^_`{|}~- in the local
  // part, dots only between them; a domain of letters, digits and hyphens.
  static const QRegularExpression pattern(
      QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*@"
                     "[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
  return address.size() <= 254 && address.indexOf(QLatin1Char('@')) <= 64 && pattern.match(address).hasMatch();
}

QStringList SplitAddressList(const QString &text) {
  static const QRegularExpression separators(QStringLiteral("[,;\\r\\n]"));
  QStringList out;
  for (const QString &field : text.split(separators)) {
    const QString trimmed = field.trimmed();
    if (!trimmed.isEmpty())
      out.append(trimmed);
  }
  return out;
}

QString ShowableText(const QString &value) {
  QString out;
  for (QChar c : value) {
    if (c == QLatin1Char('\r'))
      out += QStringLiteral("\\r");
    else if (c == QLatin1Char('\n'))
      out += QStringLiteral("\\n");
    else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
      out += QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, QLatin1Char('0'));
    else
      out += c;
  }
  return out;
}

QString MailMessageProblem(const MailMessage &message) {
  const auto address = [](const char *field, const QString &value) -> QString {
    if (IsPlainMailAddress(value))
      return {};
    if (value.isEmpty())
      return QStringLiteral("The ") + QLatin1String(field) + QStringLiteral(" address is empty.");
    return QStringLiteral("The ") + QLatin1String(field) + QStringLiteral(" address \"") + ShowableText(value) +
           QStringLiteral("\" is not a plain e-mail address.");
  };
  QString problem = address("sender", message.from);
  if (problem.isEmpty())
    problem = address("recipient", message.to);
  for (const QString &cc : message.cc)
    if (problem.isEmpty())
      problem = address("cc", cc);
  if (!problem.isEmpty())
    return problem;
  if (HasControl(message.subject))
    return QStringLiteral("The subject \"") + ShowableText(message.subject) +
           QStringLiteral("\" holds a line break or another control character.");
  static const QRegularExpression headerName(QStringLiteral("^[A-Za-z0-9-]+$"));
  for (const auto &[name, value] : message.headers) {
    if (!headerName.match(name).hasMatch())
      return QStringLiteral("The header name \"") + ShowableText(name) + QStringLiteral("\" is not allowed.");
    if (HasControl(value))
      return QStringLiteral("The header ") + name + QStringLiteral(" \"") + ShowableText(value) +
             QStringLiteral("\" holds a line break or another control character.");
  }
  return {};
}

// The client's thread: takes the queue's messages one after the other and
// hands each to libcurl, reporting as it goes.
class SmtpWorker : public QObject {
  Q_OBJECT
public:
  explicit SmtpWorker(SmtpClient *client) : mClient(client) {}
  std::atomic<bool> abort{false};

public slots:
  void Work();

signals:
  void started();
  void connectionEstablished(const QString &greeting);
  void sendProgress(qint64 bytesSent, qint64 bytesLeft);
  void messageSent(const QString &toAddress);
  void mailSent();
  void serverError(int code, const QString &text, const QString &toAddress);
  void error(const QString &text);
  void finished();

private:
  enum class Outcome { Sent, Refused, Failed };
  Outcome SendOne(const SmtpClient::Job &job, QString *failure);

  SmtpClient *mClient;
  CURL *mCurl = nullptr;
  // Per transfer: what the server said, read from its replies only (what
  // this side sends, the login above all, is never looked at).
  bool mSentAnything = false;
  QByteArray mPartial;
  QString mLastReply; // the last error reply's text
  qint64 mLastProgress = -1;

  static int OnDebug(CURL *, curl_infotype type, char *data, size_t size, void *user);
  static int OnProgress(void *user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow);
};

int SmtpWorker::OnDebug(CURL *, curl_infotype type, char *data, size_t size, void *user) {
  auto *self = static_cast<SmtpWorker *>(user);
  if (type == CURLINFO_HEADER_OUT) {
    self->mSentAnything = true;
    return 0;
  }
  if (type != CURLINFO_HEADER_IN)
    return 0;
  self->mPartial.append(data, qsizetype(size));
  qsizetype end;
  while ((end = self->mPartial.indexOf('\n')) >= 0) {
    const QString line = QString::fromUtf8(self->mPartial.left(end)).trimmed();
    self->mPartial.remove(0, end + 1);
    if (line.isEmpty())
      continue;
    // The greeting is the first thing a new connection hears, before this
    // side has said anything; a connection taken up again has none.
    if (!self->mSentAnything && line.startsWith(QLatin1String("220")))
      emit self->connectionEstablished(line);
    // The text of the last refusal: the goodbye that follows one says
    // nothing of why.
    if (line.startsWith(QLatin1Char('4')) || line.startsWith(QLatin1Char('5')))
      self->mLastReply = line.size() > 4 ? line.mid(4) : line;
  }
  return 0;
}

int SmtpWorker::OnProgress(void *user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow) {
  auto *self = static_cast<SmtpWorker *>(user);
  if (self->abort.load())
    return 1;
  if (ulnow > 0 && ulnow != self->mLastProgress) {
    self->mLastProgress = ulnow;
    emit self->sendProgress(qint64(ulnow), qint64(ultotal > ulnow ? ultotal - ulnow : 0));
  }
  return 0;
}

SmtpWorker::Outcome SmtpWorker::SendOne(const SmtpClient::Job &job, QString *failure) {
  const SmtpServer &server = job.server;
  const MailMessage &m = job.message;
  if (!mCurl)
    mCurl = curl_easy_init();
  else
    curl_easy_reset(mCurl); // keeps the open connection for the next message
  if (!mCurl) {
    *failure = QStringLiteral("The mail library could not be started.");
    return Outcome::Failed;
  }
  CURL *c = mCurl;
  mSentAnything = false;
  mPartial.clear();
  mLastReply.clear();
  mLastProgress = -1;

  char errorText[CURL_ERROR_SIZE] = {};
  const QString host =
      server.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + server.host + QLatin1Char(']') : server.host;
  const QByteArray url =
      (QStringLiteral("smtp://") + host + QLatin1Char(':') + QString::number(server.port > 0 ? server.port : 25))
          .toUtf8();
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(server.timeOut.count()));
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(server.timeOut.count()));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  const QByteArray caFile = server.caFile.toLocal8Bit();
  if (!caFile.isEmpty())
    curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
  const QByteArray user = server.userName.toUtf8();
  const QByteArray password = server.password.toUtf8();
  if (server.userName.isEmpty()) {
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
  } else {
    // No TLS, no login: the password never crosses a plain connection.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
  }
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &SmtpWorker::OnDebug);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &SmtpWorker::OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);

  const auto angled = [](const QString &address) -> QByteArray { return "<" + address.toLatin1() + ">"; };
  const QByteArray from = angled(m.from);
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
  curl_slist *recipients = curl_slist_append(nullptr, angled(m.to).constData());
  for (const QString &cc : m.cc)
    recipients = curl_slist_append(recipients, angled(cc).constData());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);

  QList<QByteArray> headerLines{
      "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(),
      "From: " + m.from.toLatin1(),
      "To: " + m.to.toLatin1(),
  };
  if (!m.cc.isEmpty())
    headerLines.append("Cc: " + m.cc.join(QStringLiteral(", ")).toLatin1());
  headerLines.append("Subject: " + EncodedHeaderValue(m.subject));
  headerLines.append("Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@qel.invalid>");
  for (const auto &[name, value] : m.headers)
    headerLines.append(name.toLatin1() + ": " + EncodedHeaderValue(value));
  curl_slist *headers = nullptr;
  for (const QByteArray &line : headerLines)
    headers = curl_slist_append(headers, line.constData());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

  const QByteArray plain = m.plainBody.toUtf8();
  const QByteArray html = m.htmlBody.toUtf8();
  curl_mime *mime = curl_mime_init(c);
  curl_slist *partHeaders = nullptr;
  const auto textPart = [](curl_mime *in, const QByteArray &text, const char *type) {
    curl_mimepart *part = curl_mime_addpart(in);
    curl_mime_data(part, text.constData(), size_t(text.size()));
    curl_mime_type(part, type);
    curl_mime_encoder(part, "quoted-printable");
  };
  if (html.isEmpty()) {
    textPart(mime, plain, "text/plain; charset=utf-8");
  } else {
    curl_mime *alternative = curl_mime_init(c);
    textPart(alternative, plain, "text/plain; charset=utf-8");
    textPart(alternative, html, "text/html; charset=utf-8");
    curl_mimepart *part = curl_mime_addpart(mime);
    curl_mime_subparts(part, alternative);
    curl_mime_type(part, "multipart/alternative");
    partHeaders = curl_slist_append(nullptr, "Content-Disposition: inline");
    curl_mime_headers(part, partHeaders, 1);
  }
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);

  const CURLcode rc = curl_easy_perform(c);
  long code = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
  curl_mime_free(mime);
  curl_slist_free_all(headers);
  curl_slist_free_all(recipients);
  // Options that point at this function's buffers go before they do.
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(c, CURLOPT_MIMEPOST, nullptr);

  if (rc == CURLE_OK)
    return Outcome::Sent;
  QString why = QString::fromUtf8(errorText).trimmed();
  if (why.isEmpty())
    why = QString::fromUtf8(curl_easy_strerror(rc));
  // A login refused counts as a failed connection: every message after it
  // would be refused the same way.
  if (code >= 400 && rc != CURLE_LOGIN_DENIED) {
    *failure = mLastReply.isEmpty() ? why : mLastReply;
    return Outcome::Refused;
  }
  if (rc == CURLE_LOGIN_DENIED && !mLastReply.isEmpty())
    why += QStringLiteral(": ") + mLastReply;
  if (rc == CURLE_USE_SSL_FAILED)
    why = QStringLiteral("The server offers no TLS (STARTTLS), which a login requires: ") + why;
  // The password is never part of what is reported.
  if (!server.password.isEmpty())
    why.replace(server.password, QStringLiteral("***"));
  *failure = why;
  return Outcome::Failed;
}

void SmtpWorker::Work() {
  emit started();
  bool failed = false;
  SmtpClient::Job job;
  while (!abort.load() && mClient->TakeJob(&job)) {
    QString failure;
    switch (SendOne(job, &failure)) {
    case Outcome::Sent: emit messageSent(job.message.to); break;
    case Outcome::Refused: {
      long code = 0;
      curl_easy_getinfo(mCurl, CURLINFO_RESPONSE_CODE, &code);
      emit serverError(int(code), failure, job.message.to);
      break;
    }
    case Outcome::Failed: {
      // The rest of the queue for that server would fail alike; the count
      // of what is given up goes with the reason.
      const int dropped = 1 + mClient->DropJobsFor(job.server);
      failure += QStringLiteral(" (") + QString::number(dropped) +
                 (dropped == 1 ? QStringLiteral(" message") : QStringLiteral(" messages")) +
                 QStringLiteral(" not sent)");
      if (mCurl) {
        curl_easy_cleanup(mCurl);
        mCurl = nullptr;
      }
      emit error(failure);
      failed = true;
      break;
    }
    }
  }
  if (mCurl) {
    curl_easy_cleanup(mCurl);
    mCurl = nullptr;
  }
  if (!failed)
    emit mailSent();
  emit finished();
}

SmtpClient::SmtpClient(QObject *parent) : QObject(parent) {
  GlobalInit();
  mWorker = new SmtpWorker(this);
  mWorker->moveToThread(&mThread);
  mThread.setObjectName(QStringLiteral("SmtpClient"));
  const auto q = Qt::QueuedConnection;
  connect(
      mWorker, &SmtpWorker::started, this,
      [this] {
        mBusy = true;
        emit started();
      },
      q);
  connect(mWorker, &SmtpWorker::connectionEstablished, this, &SmtpClient::connectionEstablished, q);
  connect(mWorker, &SmtpWorker::sendProgress, this, &SmtpClient::sendProgress, q);
  connect(mWorker, &SmtpWorker::messageSent, this, &SmtpClient::messageSent, q);
  connect(mWorker, &SmtpWorker::mailSent, this, &SmtpClient::mailSent, q);
  connect(mWorker, &SmtpWorker::serverError, this, &SmtpClient::serverError, q);
  connect(mWorker, &SmtpWorker::error, this, &SmtpClient::error, q);
  connect(
      mWorker, &SmtpWorker::finished, this,
      [this] {
        mBusy = false;
        emit finished();
      },
      q);
  mThread.start();
}

SmtpClient::~SmtpClient() {
  {
    QMutexLocker lock(&mMutex);
    mQueue.clear();
  }
  mWorker->abort.store(true);
  mThread.quit();
  mThread.wait();
  delete mWorker;
}

QString SmtpClient::Send(const SmtpServer &server, const MailMessage &message) {
  if (!IsPlainHost(server.host))
    return QStringLiteral("The mail server \"") + ShowableText(server.host) + QStringLiteral("\" is not a host name.");
  if (HasControl(server.userName))
    return QStringLiteral("The mail server's user name holds a line break or another control character.");
  const QString problem = MailMessageProblem(message);
  if (!problem.isEmpty())
    return problem;
  QMutexLocker lock(&mMutex);
  mQueue.push_back({server, message});
  if (!mRunning) {
    mRunning = true;
    QMetaObject::invokeMethod(mWorker, &SmtpWorker::Work, Qt::QueuedConnection);
  }
  return {};
}

int SmtpClient::Pending() const {
  QMutexLocker lock(&mMutex);
  return int(mQueue.size());
}

bool SmtpClient::TakeJob(Job *job) {
  QMutexLocker lock(&mMutex);
  if (mQueue.empty()) {
    mRunning = false;
    return false;
  }
  *job = std::move(mQueue.front());
  mQueue.pop_front();
  return true;
}

int SmtpClient::DropJobsFor(const SmtpServer &server) {
  QMutexLocker lock(&mMutex);
  const auto before = mQueue.size();
  std::erase_if(mQueue, [&](const Job &j) { return j.server == server; });
  return int(before - mQueue.size());
}

#include "smtpclient.moc"
