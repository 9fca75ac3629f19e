#include "state/persons.h"

#include "model/plausible.h"
#include "platform/appfolders.h"
#include "platform/textfile.h"
#include "platform/uiseam.h"
#include "state/globals.h"

#include <QFileInfo>

namespace {

const QString kHeader = QStringLiteral("Qel Names");
const QString kComment = QStringLiteral("// a list in the form NAME <tab> EMAIL(T or F) <tab> MAILDAYS <tab> ADDRESS");

std::shared_ptr<PersonClass> PersonFromLine(const QString &line) {
  const QStringList fields = line.split(QLatin1Char('\t'));
  auto field = [&fields](int i) { return i < fields.size() ? fields.at(i) : QString(); };
  auto person = std::make_shared<PersonClass>();
  person->Init();
  person->name = field(0);
  person->mailDays = field(2);
  const QString emailField = field(1);
  const QChar first = emailField.isEmpty() ? QChar() : emailField.at(0);
  person->email = first == QLatin1Char('t') || first == QLatin1Char('T') || first == QLatin1Char('y') ||
                  first == QLatin1Char('Y') || first == QLatin1Char('1');
  // A person without an address keeps none: the mail refuses an empty
  // recipient with a message, and nothing made up is ever stored.
  person->address = field(3);
  return person;
}

QString StaffFolder() { return AppFolders::DataFolder(QStringLiteral("QelStaff")); }

} // namespace

void PersonClass::Init() {
  address.clear();
  email = false;
  name.clear();
  mailDays = QStringLiteral("23456");
  mailSent = 0;
}

void PersonsListClass::Init() {
  numPersons = 0;
  persons.clear();
}

bool PersonsListClass::Read(const QString &text) { return ReadLines(SplitLines(text)); }

bool PersonsListClass::ReadLines(const QStringList &lines) {
  persons.clear();
  const QString header = lines.isEmpty() ? QString() : lines.first();
  bool result = false;
  if (header.compare(kHeader, Qt::CaseInsensitive) != 0) {
    Beep();
    MsgBox(QStringLiteral("The Qel names file appears to be damaged."));
  } else {
    // As a line reader does: one line is always read after the header, and a
    // line read at the very end is empty, so a header-only file holds one
    // empty person.
    // A name longer than any database keeps (a hand-edited file) would be
    // refused by the server at the first save of a plan that names it. Only
    // its line is left out: the rest of the list is sound, and the user is
    // told which line to mend.
    qsizetype i = 1;
    QList<qsizetype> tooLong;
    QList<qsizetype> withControl;
    do {
      const QString line = i < lines.size() ? lines.at(i) : QString();
      ++i;
      if (line.startsWith(QLatin1String("//")))
        continue;
      std::shared_ptr<PersonClass> person = PersonFromLine(line);
      if (person->name.size() > kMaxNameLength)
        tooLong.append(i - 1);
      else if (!NameControlCharacter(person->name).isEmpty())
        withControl.append(i - 1);
      else
        persons.append(std::move(person));
    } while (i < lines.size());
    const auto lineNumbers = [](const QList<qsizetype> &indexes) {
      QStringList numbers;
      for (qsizetype n : indexes)
        numbers.append(QString::number(n + 1));
      return numbers.join(QStringLiteral(", "));
    };
    if (!tooLong.isEmpty()) {
      MsgBox(QStringLiteral("The Qel names file holds a name longer than %1 characters (line %2); no database can "
                            "keep it, so the line was left out.")
                 .arg(kMaxNameLength)
                 .arg(lineNumbers(tooLong)));
    }
    // A NUL or another control character in a name would end or break the
    // statement that stores a plan naming it.
    if (!withControl.isEmpty()) {
      MsgBox(QStringLiteral("The Qel names file holds a name with a control character (line %1); no name may hold "
                            "one, so the line was left out.")
                 .arg(lineNumbers(withControl)));
    }
    result = true;
  }
  numPersons = qint32(persons.size());
  return result;
}

void PersonsListClass::Write(QStringList &lines) const {
  lines.append(kHeader);
  lines.append(kComment);
  for (const auto &p : persons) {
    lines.append(p->name + QLatin1Char('\t') + (p->email ? QStringLiteral("true") : QStringLiteral("false")) +
                 QLatin1Char('\t') + p->mailDays + QLatin1Char('\t') + p->address);
  }
}

bool PersonsListClass::Load(const QString &fileName) {
  const QString folder = StaffFolder();
  if (!QFileInfo(folder).isDir())
    return false;
  const QString ioMessage = fileName + QStringLiteral(" an IO exception occurred in PersonsListClass.Load");
  // Names come from our own constants, but a name that would leave the
  // folder is refused all the same.
  if (!AppFolders::IsPlainFileName(fileName)) {
    MsgBox(ioMessage);
    return false;
  }
  const QString path = folder + QLatin1Char('/') + fileName;
  const QFileInfo info(path);
  if (!info.exists()) {
    // ENOENT: the code of a failed look-up of a missing file.
    MsgBox(QStringLiteral("The file ") + fileName + QStringLiteral(" does not exist. Error: ") + QString::number(2));
    return false;
  }
  QStringList lines;
  switch (info.isDir() ? TextLinesStatus::Failed : ReadTextLines(path, kMaxTextLineBytes, &lines)) {
  case TextLinesStatus::Ok: break;
  case TextLinesStatus::LineTooLong:
    // No names file holds such a line; it is damaged like one without its
    // header, and the list ends empty the same way.
    lines = QStringList{QString()};
    break;
  case TextLinesStatus::Failed: MsgBox(ioMessage); return false;
  }
  return ReadLines(lines);
}

bool PersonsListClass::Save(const QString &fileName) {
  const QString folder = StaffFolder();
  if (!QFileInfo(folder).isDir() || !AppFolders::IsPlainFileName(fileName))
    return false;
  // A line break in a name would split its line in two, and the file would
  // no longer read back as it was written.
  for (const auto &p : persons) {
    if (!p)
      continue;
    if (const QString control = NameControlCharacter(p->name); !control.isEmpty()) {
      MsgBox(fileName + QStringLiteral(": a name holds a control character (") + control +
             QStringLiteral("), which no name may hold; the list was not saved."));
      return false;
    }
  }
  QStringList lines;
  Write(lines);
  return WriteTextFileCR(folder + QLatin1Char('/') + fileName, lines);
}

bool LoadDoctors() {
  if (gPrefs.doctorsSQL)
    return true;
  return gDoctors.Load(QStringLiteral("QelDoctors.txt"));
}
bool LoadResidents() {
  if (gPrefs.residentsSQL)
    return true;
  return gResidents.Load(QStringLiteral("QelResidents.txt"));
}
bool LoadPlanners() {
  if (gPrefs.plannersSQL)
    return true;
  return gPlanners.Load(QStringLiteral("QelPlanners.txt"));
}
