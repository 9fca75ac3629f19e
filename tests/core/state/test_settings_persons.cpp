#include "testsupport.h"

#include "model/plausible.h"
#include "state/globals.h"
#include "state/persons.h"

#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// "name|email|mailDays|address" per person, so a table row can list them.
QStringList Describe(const PersonsListClass &list) {
  QStringList out;
  for (const auto &p : list.persons)
    out.append(QStringList{p->name, p->email ? QStringLiteral("T") : QStringLiteral("F"), p->mailDays, p->address}.join(
        QLatin1Char('|')));
  return out;
}

} // namespace

class TestSettingsPersons : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void readsNamesText_data();
  void readsNamesText();
  void damagedHeaderEmptiesList();
  void hugeLineIsDamaged();
  void overlongNameLeftOut_data();
  void overlongNameLeftOut();
  void controlCharacterInNameLeftOut_data();
  void controlCharacterInNameLeftOut();
  void controlCharacterInNameNotSaved();
  void saveAndLoadRoundTrip();
  void missingFileOrFolderLeavesList();
  void unreadableFileIsReported();
  void tableFlagNeverTouchesFile();
  void shippedListsLoad();

private:
  std::unique_ptr<TestEnv> env;
  QString StaffPath(const QString &name) const { return env->AppPath(QStringLiteral("QelStaff/") + name); }
};

void TestSettingsPersons::init() {
  env = std::make_unique<TestEnv>();
  QDir().mkpath(env->AppPath(QStringLiteral("QelStaff")));
  gPrefs.Init();
  for (PersonsListClass *l : {&gDoctors, &gResidents, &gPlanners})
    l->Init();
}

void TestSettingsPersons::cleanup() { env.reset(); }

void TestSettingsPersons::readsNamesText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("persons");
  const QString comment = QStringLiteral("// a list in the form NAME <tab> EMAIL(T or F) <tab> MAILDAYS <tab> ADDRESS");
  QTest::newRow("header and comment only")
      << QStringLiteral("Qel Names\r") + comment + QStringLiteral("\r") << QStringList{};
  QTest::newRow("header only") << QStringLiteral("Qel Names\r") << QStringList{QStringLiteral("|F||")};
  QTest::newRow("header in other capitals, LF ends") << QStringLiteral("QEL names\nAnn\tY\t17\ta@example.invalid\n")
                                                     << QStringList{QStringLiteral("Ann|T|17|a@example.invalid")};
  QTest::newRow("CR LF ends, empty line between and at the end")
      << QStringLiteral("Qel Names\r\nAnn\ttrue\t2\tann@x.invalid\r\n\r\nBo\tfalse\t3\tbo@x.invalid\r\n\r\n")
      << QStringList{QStringLiteral("Ann|T|2|ann@x.invalid"), QStringLiteral("|F||"),
                     QStringLiteral("Bo|F|3|bo@x.invalid"), QStringLiteral("|F||")};
  QTest::newRow("e-mail flags")
      << QStringLiteral("Qel Names\ra\ttrue\rb\tTrue\rc\tyes\rd\tY\re\t1\rf\tfalse\rg\tno\rh\t0\ri\tx\rj\t\r")
      << QStringList{QStringLiteral("a|T||"), QStringLiteral("b|T||"), QStringLiteral("c|T||"), QStringLiteral("d|T||"),
                     QStringLiteral("e|T||"), QStringLiteral("f|F||"), QStringLiteral("g|F||"), QStringLiteral("h|F||"),
                     QStringLiteral("i|F||"), QStringLiteral("j|F||")};
  QTest::newRow("extra fields dropped, spaces kept")
      << QStringLiteral("Qel Names\r Dr. O'Neil \t t \t 246\tno@x.invalid\textra\tmore\r")
      << QStringList{QStringLiteral(" Dr. O'Neil |F| 246|no@x.invalid")};
  QTest::newRow("comments anywhere; an indented one is a person")
      << QStringLiteral("Qel Names\r// one\rAnn\t1\t2\ta@x.invalid\r//two\r //three\r")
      << QStringList{QStringLiteral("Ann|T|2|a@x.invalid"), QStringLiteral(" //three|F||")};
  QTest::newRow("non-ASCII name") << QStringLiteral("Qel Names\rJos\u00e9 M\u00fcller\ttrue\t23456\t\r")
                                  << QStringList{QStringLiteral("Jos\u00e9 M\u00fcller|T|23456|")};
}

void TestSettingsPersons::readsNamesText() {
  QFETCH(QString, text);
  QFETCH(QStringList, persons);
  PersonsListClass list;
  QVERIFY(list.Read(text));
  QCOMPARE(Describe(list), persons);
  QCOMPARE(list.numPersons, persons.size());
  for (const auto &p : list.persons)
    QCOMPARE(p->mailSent, 0.0);
  QVERIFY(env->ui.messages.isEmpty());
}

void TestSettingsPersons::damagedHeaderEmptiesList() {
  PersonsListClass list;
  QVERIFY(list.Read(QStringLiteral("Qel Names\rAnn\r")));
  QCOMPARE(list.numPersons, 1);
  for (const QString &text : {QStringLiteral("Qel Names extra\rAnn\r"), QString()}) {
    env->ui.Clear();
    QVERIFY(!list.Read(text));
    QCOMPARE(list.numPersons, 0);
    QVERIFY(list.persons.isEmpty());
    QCOMPARE(env->ui.beeps, 1);
    QCOMPARE(env->ui.messages, QStringList{QStringLiteral("The Qel names file appears to be damaged.")});
  }
}

// A line longer than any names line is a damaged file, like one without its
// header: the list ends empty, and the rest of the file is never read. The
// file is a pipe whose writer counts what the reader took of a 20 MB line.
void TestSettingsPersons::hugeLineIsDamaged() {
  const QString folder = env->AppPath(QStringLiteral("QelStaff"));
  QDir().mkpath(folder);
  const QString path = folder + QStringLiteral("/QelDoctors.txt");
  QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
  // A reader that stops closes its end: the writer's next write fails
  // rather than killing the process.
  std::signal(SIGPIPE, SIG_IGN);
  constexpr qint64 kLine = 20 * 1024 * 1024;
  std::atomic<qint64> taken{0};
  std::thread writer([&] {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
    if (fd < 0)
      return;
    const QByteArray head("Qel Names\rAnn\r");
    const QByteArray chunk(64 * 1024, 'x');
    qint64 done = ::write(fd, head.constData(), size_t(head.size())) == head.size() ? 0 : kLine;
    while (done < kLine) {
      const ssize_t n = ::write(fd, chunk.constData(), size_t(chunk.size()));
      if (n <= 0)
        break;
      done += n;
      taken = done;
    }
    ::close(fd);
  });
  PersonsListClass list;
  QVERIFY(list.Read(QStringLiteral("Qel Names\rAnn\r")));
  QVERIFY(!list.Load(QStringLiteral("QelDoctors.txt")));
  writer.join();
  // What the reader took: its line limit, and what the pipe held beyond it.
  QVERIFY2(taken.load() < kMaxTextLineBytes + 2 * 1024 * 1024, qPrintable(QString::number(taken.load())));
  QCOMPARE(list.numPersons, 0);
  QCOMPARE(env->ui.beeps, 1);
  QCOMPARE(env->ui.messages, QStringList{QStringLiteral("The Qel names file appears to be damaged.")});
}

// A name longer than any database keeps (a hand-edited file, 3 kB): its line
// is left out with a message naming it, and the rest of the list loads, so
// the staff menus keep every sound name. The longest name kept still loads.
void TestSettingsPersons::overlongNameLeftOut_data() {
  QTest::addColumn<int>("length");
  QTest::addColumn<bool>("kept");
  QTest::newRow("3 kB") << 3000 << false;
  QTest::newRow("one over") << kMaxNameLength + 1 << false;
  QTest::newRow("the longest kept") << kMaxNameLength << true;
}

void TestSettingsPersons::overlongNameLeftOut() {
  QFETCH(int, length);
  QFETCH(bool, kept);
  const QByteArray name = QString(length, QChar(0x00e9)).toUtf8(); // two bytes each
  WriteBytes(StaffPath(QStringLiteral("QelDoctors.txt")),
             "Qel Names\r// comment\rAnn\ttrue\t23\tann@example.invalid\r" + name + "\tfalse\t\t\rBob");
  gPrefs.doctorsSQL = false;
  QVERIFY(LoadDoctors());
  QStringList names;
  for (const auto &p : gDoctors.persons)
    names.append(p->name.size() > 20 ? QStringLiteral("long") : p->name);
  if (kept) {
    QCOMPARE(names, (QStringList{QStringLiteral("Ann"), QStringLiteral("long"), QStringLiteral("Bob")}));
    QVERIFY(env->ui.messages.isEmpty());
    return;
  }
  QCOMPARE(names, (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")}));
  QCOMPARE(gDoctors.numPersons, 2);
  QCOMPARE(env->ui.messages,
           QStringList{QStringLiteral("The Qel names file holds a name longer than 255 characters (line 4); no "
                                      "database can keep it, so the line was left out.")});
}

// A name with a NUL or another control character (a tab or a line break
// cannot be in a name of the file: they end the field or the line): its line
// is left out with a message naming it, in the words of an over-long one.
void TestSettingsPersons::controlCharacterInNameLeftOut_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::newRow("NUL") << QByteArray("Ann\0Lee", 7);
  QTest::newRow("escape") << QByteArray("Ann\x1b[31mLee");
  QTest::newRow("unit separator") << QByteArray("\x1f");
}

void TestSettingsPersons::controlCharacterInNameLeftOut() {
  QFETCH(QByteArray, name);
  WriteBytes(StaffPath(QStringLiteral("QelDoctors.txt")),
             "Qel Names\rAnn\ttrue\t23\tann@example.invalid\r" + name + "\tfalse\t\t\rBob");
  gPrefs.doctorsSQL = false;
  QVERIFY(LoadDoctors());
  QStringList names;
  for (const auto &p : gDoctors.persons)
    names.append(p->name);
  QCOMPARE(names, (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")}));
  QCOMPARE(env->ui.messages, QStringList{QStringLiteral("The Qel names file holds a name with a control character "
                                                        "(line 3); no name may hold one, so the line was left out.")});
}

// A list whose name holds a line break is not written: the file would read
// back with a name split over two lines. The file on disk stays as it was.
void TestSettingsPersons::controlCharacterInNameNotSaved() {
  gDoctors.persons = {
      MakePerson(QStringLiteral("Ann"), true, QStringLiteral("2"), QStringLiteral("a@example.invalid"))};
  QVERIFY(gDoctors.Save(QStringLiteral("QelDoctors.txt")));
  const QByteArray before = ReadBytes(StaffPath(QStringLiteral("QelDoctors.txt")));
  gDoctors.persons.append(
      MakePerson(QStringLiteral("Bob\rEve"), false, QStringLiteral("2"), QStringLiteral("b@example.invalid")));
  QVERIFY(!gDoctors.Save(QStringLiteral("QelDoctors.txt")));
  QCOMPARE(env->ui.messages, QStringList{QStringLiteral("QelDoctors.txt: a name holds a control character (\\r), "
                                                        "which no name may hold; the list was not saved.")});
  QCOMPARE(ReadBytes(StaffPath(QStringLiteral("QelDoctors.txt"))), before);
}

void TestSettingsPersons::saveAndLoadRoundTrip() {
  gDoctors.persons = {MakePerson(QStringLiteral("Dr. Sam O'Rourke"), true, QStringLiteral("246"),
                                 QStringLiteral("sam@example.invalid")),
                      MakePerson(QStringLiteral("Dr. No Address"), false, QString(), QString()),
                      MakePerson(QStringLiteral("Dr. \u00c5sa"), false, QStringLiteral("23456"),
                                 QStringLiteral("asa@example.invalid"))};
  gDoctors.persons[0]->mailSent = 3.8e9;
  gDoctors.numPersons = 3;
  QVERIFY(gDoctors.Save(QStringLiteral("QelDoctors.txt")));

  const QByteArray bytes = ReadBytes(StaffPath(QStringLiteral("QelDoctors.txt")));
  QVERIFY(bytes.startsWith("Qel Names\r// a list in the form NAME <tab> EMAIL(T or F) <tab> MAILDAYS <tab> ADDRESS\r"
                           "Dr. Sam O'Rourke\ttrue\t246\tsam@example.invalid\r"));
  QVERIFY(!bytes.contains('\n'));
  QVERIFY(!bytes.contains("3.8")); // mailSent never goes into the file

  gDoctors.Init();
  QVERIFY(LoadDoctors());
  QCOMPARE(Describe(gDoctors), (QStringList{QStringLiteral("Dr. Sam O'Rourke|T|246|sam@example.invalid"),
                                            QStringLiteral("Dr. No Address|F||"),
                                            QStringLiteral("Dr. \u00c5sa|F|23456|asa@example.invalid")}));
  QCOMPARE(gDoctors.persons[0]->mailSent, 0.0);

  // Saving again replaces the file whole, never appends to it.
  gDoctors.persons.resize(1);
  QVERIFY(gDoctors.Save(QStringLiteral("QelDoctors.txt")));
  gDoctors.Init();
  QVERIFY(LoadDoctors());
  QCOMPARE(gDoctors.numPersons, 1);
}

void TestSettingsPersons::missingFileOrFolderLeavesList() {
  gResidents.persons = {MakePerson(QStringLiteral("Kept"), false, QString(), QString())};
  gResidents.numPersons = 1;
  QVERIFY(!LoadResidents());
  QCOMPARE(env->ui.messages, QStringList{QStringLiteral("The file QelResidents.txt does not exist. Error: 2")});
  QCOMPARE(gResidents.numPersons, 1);

  env->ui.Clear();
  QVERIFY(QDir(env->AppPath(QStringLiteral("QelStaff"))).removeRecursively());
  QVERIFY(!LoadResidents());
  QVERIFY(env->ui.messages.isEmpty());
  QCOMPARE(Describe(gResidents), QStringList{QStringLiteral("Kept|F||")});
  // Saving does not create the folder.
  QVERIFY(!gResidents.Save(QStringLiteral("QelResidents.txt")));
  QVERIFY(!QFileInfo::exists(env->AppPath(QStringLiteral("QelStaff"))));
}

void TestSettingsPersons::unreadableFileIsReported() {
  QVERIFY(QDir().mkpath(StaffPath(QStringLiteral("QelPlanners.txt"))));
  gPlanners.persons = {MakePerson(QStringLiteral("Kept"), false, QString(), QString())};
  QVERIFY(!LoadPlanners());
  QCOMPARE(env->ui.messages,
           QStringList{QStringLiteral("QelPlanners.txt an IO exception occurred in PersonsListClass.Load")});
  QCOMPARE(gPlanners.persons.size(), 1);
  QVERIFY(!gPlanners.Save(QStringLiteral("QelPlanners.txt"))); // a folder in the file's place cannot be replaced
}

void TestSettingsPersons::tableFlagNeverTouchesFile() {
  // A list kept in its table is read on the database worker once connected;
  // its names file is not read at start.
  WriteBytes(StaffPath(QStringLiteral("QelDoctors.txt")), "Qel Names\rFrom File\r");
  gPrefs.doctorsSQL = true;
  QVERIFY(LoadDoctors());
  QVERIFY(!Describe(gDoctors).join(QString()).contains(QStringLiteral("From File")));
  QCOMPARE(ReadBytes(StaffPath(QStringLiteral("QelDoctors.txt"))), QByteArray("Qel Names\rFrom File\r"));
}

void TestSettingsPersons::shippedListsLoad() {
  env->InstallShippedData(QStringLiteral("QelStaff"));
  QVERIFY(LoadDoctors());
  QVERIFY(LoadResidents());
  QVERIFY(LoadPlanners());
  QVERIFY(env->ui.messages.isEmpty());
  for (const PersonsListClass *list : {&gDoctors, &gResidents, &gPlanners}) {
    QVERIFY(list->numPersons > 0);
    for (const auto &p : list->persons) {
      QVERIFY(!p->name.isEmpty());
      // Nothing we ship can ever reach a real mailbox.
      QVERIFY2(p->address.endsWith(QStringLiteral(".invalid")), qPrintable(p->address));
    }
  }
}

QTEST_GUILESS_MAIN(TestSettingsPersons)
#include "test_settings_persons.moc"
