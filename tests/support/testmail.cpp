#include "testmail.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

SmtpServer TestMailServers::Plain() const {
  SmtpServer s;
  s.host = host;
  s.port = plainPort;
  s.caFile = caFile;
  s.timeOut = std::chrono::seconds(20);
  return s;
}

SmtpServer TestMailServers::StartTls() const {
  SmtpServer s = Plain();
  s.port = tlsPort;
  return s;
}

std::optional<TestMailServers> TestMailServersFromEnvironment() {
  TestMailServers s;
  s.host = qEnvironmentVariable("QEL_TEST_SMTP_HOST");
  s.plainPort = qEnvironmentVariableIntValue("QEL_TEST_SMTP_PORT");
  s.tlsPort = qEnvironmentVariableIntValue("QEL_TEST_SMTPS_PORT");
  s.user = qEnvironmentVariable("QEL_TEST_SMTP_USER");
  s.password = qEnvironmentVariable("QEL_TEST_SMTP_PASSWORD");
  s.caFile = qEnvironmentVariable("QEL_TEST_SMTP_CA");
  s.spool = qEnvironmentVariable("QEL_TEST_SMTP_SPOOL");
  if (s.host.isEmpty() || s.plainPort <= 0 || s.tlsPort <= 0 || s.spool.isEmpty())
    return std::nullopt;
  return s;
}

QString ReceivedMail::Header(const QString &name) const {
  const QJsonArray values = headers.value(name.toLower()).toArray();
  QStringList out;
  for (const QJsonValue &v : values)
    out << v.toString();
  return out.join(QStringLiteral(" | "));
}

void ClearSpool(const TestMailServers &servers) {
  QDir dir(servers.spool);
  for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
    dir.remove(name);
}

QList<ReceivedMail> ReceivedMails(const TestMailServers &servers) {
  QDir dir(servers.spool);
  QStringList names = dir.entryList({QStringLiteral("msg-*.json")}, QDir::Files, QDir::Name);
  QList<ReceivedMail> out;
  for (const QString &name : names) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::ReadOnly))
      continue;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    ReceivedMail m;
    m.server = o.value(QStringLiteral("server")).toString();
    m.tls = o.value(QStringLiteral("tls")).toBool();
    m.authUser = o.value(QStringLiteral("auth_user")).toString();
    m.mailFrom = o.value(QStringLiteral("mail_from")).toString();
    for (const QJsonValue &v : o.value(QStringLiteral("rcpt_tos")).toArray())
      m.recipients << v.toString();
    m.contentType = o.value(QStringLiteral("content_type")).toString();
    m.headers = o.value(QStringLiteral("headers")).toObject();
    for (const QJsonValue &v : o.value(QStringLiteral("parts")).toArray()) {
      const QJsonObject p = v.toObject();
      const QString type = p.value(QStringLiteral("type")).toString();
      if (type == QLatin1String("text/plain"))
        m.plain = p.value(QStringLiteral("body")).toString();
      else if (type == QLatin1String("text/html"))
        m.html = p.value(QStringLiteral("body")).toString();
    }
    m.raw = o.value(QStringLiteral("raw")).toString();
    out.append(m);
  }
  return out;
}

QStringList LoginAttempts(const TestMailServers &servers) {
  QFile f(QDir(servers.spool).filePath(QStringLiteral("auth.log")));
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList ClientReport::Matching(const QString &prefix) const {
  QStringList out;
  for (const QString &e : events)
    if (e.startsWith(prefix))
      out << e;
  return out;
}

ClientRecorder::ClientRecorder(SmtpClient &client) {
  auto add = [this](const QString &e) { report.events << e; };
  QObject::connect(&client, &SmtpClient::started, [add] { add(QStringLiteral("started")); });
  QObject::connect(&client, &SmtpClient::connectionEstablished,
                   [add](const QString &g) { add(QStringLiteral("connectionEstablished: ") + g); });
  QObject::connect(&client, &SmtpClient::messageSent,
                   [add](const QString &to) { add(QStringLiteral("messageSent: ") + to); });
  QObject::connect(&client, &SmtpClient::mailSent, [add] { add(QStringLiteral("mailSent")); });
  QObject::connect(&client, &SmtpClient::serverError, [add](int code, const QString &text, const QString &to) {
    add(QStringLiteral("serverError: ") + QString::number(code) + QLatin1Char(' ') + text + QStringLiteral(" to ") +
        to);
  });
  QObject::connect(&client, &SmtpClient::error, [add](const QString &text) { add(QStringLiteral("error: ") + text); });
  QObject::connect(&client, &SmtpClient::finished, [this, add] {
    add(QStringLiteral("finished"));
    ++mFinishedSeen;
  });
}

bool ClientRecorder::WaitFinished(int timeoutMs) {
  const int want = mFinishedWaited + 1;
  const bool ok = QTest::qWaitFor([&] { return mFinishedSeen >= want; }, timeoutMs);
  if (ok)
    mFinishedWaited = want;
  report.finished = ok;
  return ok;
}

int ClientRecorder::NotSent() const {
  static const QRegularExpression count(QStringLiteral("\\((\\d+) messages? not sent\\)$"));
  int total = 0;
  for (const QString &e : report.Matching(QStringLiteral("error: ")))
    if (const QRegularExpressionMatch m = count.match(e); m.hasMatch())
      total += m.captured(1).toInt();
  return total;
}

bool ClientRecorder::WaitNotSent(int messages, int timeoutMs) {
  static const QRegularExpression error(QStringLiteral("^error: "));
  const bool ok = QTest::qWaitFor(
      [&] {
        return NotSent() >= messages &&
               report.events.lastIndexOf(QStringLiteral("finished")) > report.events.lastIndexOf(error);
      },
      timeoutMs);
  if (ok)
    mFinishedWaited = mFinishedSeen;
  report.finished = ok;
  return ok;
}
