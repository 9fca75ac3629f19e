#include "platform/smtpclient.h"

#include "platform/modulefile.h"
#include "platform/smtpmodule.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QRegularExpression>
#include <atomic>
#include <memory>

namespace {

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

// Where the module may be: beside the program, in the installed program's
// library folder, in the build tree.
QStringList ModuleFolders() {
  return ProgramModuleFolders(QStringLiteral(QEL_SMTP_MODULE_INSTALLED), QStringLiteral(QEL_SMTP_MODULE_BUILD_DIR));
}

// The module's entry point, loaded by the first message that goes out. A
// failed look is not remembered: the next message looks again, so a module
// installed meanwhile is found. Each client's thread may ask.
QelSmtpTransportEntry SmtpModule() {
  static QMutex mutex;
  static QelSmtpTransportEntry entry = nullptr;
  const QMutexLocker lock(&mutex);
  if (entry == nullptr)
    entry = reinterpret_cast<QelSmtpTransportEntry>(
        ResolveModuleEntry(ModuleFolders(), QStringLiteral(QEL_SMTP_MODULE_FILE_NAME), QEL_SMTP_MODULE_ENTRY));
  return entry;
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
// hands each to the transport of the SMTP module, reporting as it goes.
class SmtpWorker : public QObject, private SmtpTransferEvents {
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
  SmtpOutcome SendOne(const SmtpClient::Job &job);
  void Greeting(const QString &line) override { emit connectionEstablished(line); }
  void Progress(qint64 sent, qint64 left) override { emit sendProgress(sent, left); }
  bool Aborted() const override { return abort.load(); }

  SmtpClient *mClient;
  std::unique_ptr<SmtpTransport> mTransport;
};

SmtpOutcome SmtpWorker::SendOne(const SmtpClient::Job &job) {
  if (!mTransport) {
    if (const QelSmtpTransportEntry make = SmtpModule())
      mTransport.reset(make());
  }
  if (!mTransport) {
    SmtpOutcome missing;
    missing.failure = QStringLiteral("The mail support (") + QStringLiteral(QEL_SMTP_MODULE_FILE_NAME) +
                      QStringLiteral(") is not installed.");
    return missing;
  }
  return mTransport->Send(job.server, job.message, *this);
}

void SmtpWorker::Work() {
  emit started();
  bool failed = false;
  SmtpClient::Job job;
  while (!abort.load() && mClient->TakeJob(&job)) {
    SmtpOutcome outcome = SendOne(job);
    switch (outcome.kind) {
    case SmtpOutcome::Kind::Sent: emit messageSent(job.message.to); break;
    case SmtpOutcome::Kind::Refused: emit serverError(outcome.code, outcome.failure, job.message.to); break;
    case SmtpOutcome::Kind::Failed: {
      // The rest of the queue for that server would fail alike; the count
      // of what is given up goes with the reason.
      const int dropped = 1 + mClient->DropJobsFor(job.server);
      outcome.failure += QStringLiteral(" (") + QString::number(dropped) +
                         (dropped == 1 ? QStringLiteral(" message") : QStringLiteral(" messages")) +
                         QStringLiteral(" not sent)");
      if (mTransport)
        mTransport->Disconnect();
      emit error(outcome.failure);
      failed = true;
      break;
    }
    }
  }
  if (mTransport)
    mTransport->Disconnect();
  if (!failed)
    emit mailSent();
  emit finished();
}

SmtpClient::SmtpClient(QObject *parent) : QObject(parent) {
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
  // The thread starts with the first message: most sessions send none, and
  // start-up need not make it.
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
    if (!mThread.isRunning())
      mThread.start();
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
