// The three staff pages: the list boxes as working copies of the staff
// lists (filled, edited in place, added to, deleted from, sorted, read back)
// and the storage of each list in its names file or its database table.

#include "windows/prefs/qelprefswndw1.h"

#include "model/plausible.h"
#include "plan/patientqueries.h"
#include "platform/uiseam.h"
#include "state/appdb.h"
#include "state/globals.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>
#include <utility>

namespace {

// A write to a staff table runs on the database worker; `done` gets its
// error text (empty when written) once the database has answered, whether
// or not the window is still open.
void WhenStaffWritten(quint64 request, std::function<void(const QString &)> done) {
  static QHash<quint64, std::function<void(const QString &)>> waiting;
  static QPointer<PatientQueries> following;
  PatientQueries &queries = PatientQueries::Get();
  if (following != &queries) {
    following = &queries;
    waiting.clear();
    QObject::connect(&queries, &PatientQueries::staffWritten, &queries, [](quint64 answered, const QString &error) {
      if (auto callback = waiting.take(answered))
        callback(error);
    });
  }
  waiting.insert(request, std::move(done));
}

// The list's persons as the table gets them; nothing, after the message
// that names the refused name, when a name is one no database keeps.
std::optional<QList<PersonClass>> TablePersons(const PersonsListClass &list) {
  QList<PersonClass> persons;
  for (const auto &p : list.persons) {
    if (!p)
      continue;
    if (AppDatabase::RefusedName(QStringLiteral("AddUserToDatabase"), QStringLiteral("Name"), p->name))
      return std::nullopt;
    persons.append(*p);
  }
  return persons;
}

// Writes the list into its table on the worker; `done` gets whether it was
// written (a failure's database message has been shown).
void WriteStaffTable(const PersonsListClass &list, const QString &table, std::function<void(bool)> done) {
  const std::optional<QList<PersonClass>> persons = TablePersons(list);
  if (!persons) {
    done(false);
    return;
  }
  if (persons->isEmpty()) {
    done(true);
    return;
  }
  WhenStaffWritten(PatientQueries::Get().SaveStaffList(table, *persons), [done](const QString &error) {
    if (!error.isEmpty())
      MsgBox(error);
    done(error.isEmpty());
  });
}

} // namespace

QelPrefsWndw1::Staff QelPrefsWndw1::StaffOf(StaffList which) {
  switch (which) {
  case Doctors:
    return {mdoctorsList, mdoctorsSQLCheckBox,     mCopyDoctorsButton, mdeleteDoctorBtn,
            &gDoctors,    &PrefsClass::doctorsSQL, "QelDoctors.txt",   "Doctors",
            "QelDoctors", &doctorsSQLDirty};
  case Residents:
    return {mresidentsList, mresidentsSQLCheckBox,     mCopyResidentsButton, mdeleteResidentBtn,
            &gResidents,    &PrefsClass::residentsSQL, "QelResidents.txt",   "Residents",
            "QelResidents", &residentsSQLDirty};
  case Planners: break;
  }
  return {mplannersList, mplannersSQLCheckBox,     mCopyPlannersButton, mdeletePhysicistBtn,
          &gPlanners,    &PrefsClass::plannersSQL, "QelPlanners.txt",   "Planners",
          "QelPlanners", &plannersSQLDirty};
}

void QelPrefsWndw1::InitPrefsLists() {
  for (StaffList which : {Doctors, Residents, Planners}) {
    mSource[which] = *StaffOf(which).live;
    InitStaffList(which);
    SortStaffList(which);
  }
}

void QelPrefsWndw1::InitStaffList(StaffList which) {
  ListBox *list = StaffOf(which).list;
  list->SetColumnType(1, ListBox::CellType::CheckBox);
  list->DeleteAllRows();
  const PersonsListClass &source = mSource[which];
  for (qsizetype i = 0; i < source.persons.size(); ++i) {
    const PersonClass *p = source.persons.at(i).get();
    if (!p)
      continue;
    list->AddRow({p->name, QString(), p->mailDays, p->address});
    const int row = list->RowCount() - 1;
    list->SetCellCheck(row, 1, p->email);
    list->SetRowTag(row, int(i) + 1);
  }
}

void QelPrefsWndw1::SortStaffList(StaffList which) { StaffOf(which).list->SortRows(0); }

void QelPrefsWndw1::UpdateNameLists() {
  for (StaffList which : {Doctors, Residents, Planners}) {
    const Staff s = StaffOf(which);
    const PersonsListClass &source = mSource[which];
    PersonsListClass list;
    for (int row = 0; row < s.list->RowCount(); ++row) {
      auto person = std::make_shared<PersonClass>();
      person->Init();
      // The row's person keeps what the list does not show: its last mailing.
      const int from = s.list->RowTag(row) - 1;
      if (from >= 0 && from < source.persons.size() && source.persons.at(from))
        person->mailSent = source.persons.at(from)->mailSent;
      person->name = s.list->Cell(row, 0);
      person->email = s.list->CellCheck(row, 1);
      person->mailDays = s.list->Cell(row, 2);
      person->address = s.list->Cell(row, 3);
      list.persons.append(person);
    }
    list.numPersons = qint32(list.persons.size());
    *s.live = list;
  }
}

void QelPrefsWndw1::UpdateSQLBtns() {
  for (StaffList which : {Doctors, Residents, Planners})
    UpdateStaffBtn(which);
}

void QelPrefsWndw1::UpdateStaffBtn(StaffList which) {
  const Staff s = StaffOf(which);
  SetCheckedIfChanged(s.sqlBox, mForm.Copy().*s.useTable);
  SetEnabledIfChanged(s.copyButton, !(mForm.Copy().*s.useTable));
}

void QelPrefsWndw1::EditCell(StaffList which, int row, int column) {
  ListBox *list = StaffOf(which).list;
  if (row < 0 || row >= list->RowCount() || column < 0 || column >= list->ColumnCount())
    return;
  delete mCellEditor;
  auto *editor = new QLineEdit(list->viewport());
  mCellEditor = editor;
  editor->setObjectName(QStringLiteral("CellEditor"));
  editor->setFont(list->font());
  editor->setFrame(false);
  editor->setGeometry(list->CellRect(row, column));
  editor->setText(list->Cell(row, column));
  editor->selectAll();
  editor->show();
  editor->setFocus();
  editor->installEventFilter(this); // Escape abandons the cell
  const int tag = list->RowTag(row);
  // The row is found again by what it carries, since a sort may move it.
  const QString before = list->Cell(row, 0);
  connect(editor, &QLineEdit::editingFinished, this, [this, which, list, editor, row, column, tag, before] {
    if (mCellEditor != editor)
      return;
    mCellEditor = nullptr;
    int r = row;
    if (r >= list->RowCount() || list->RowTag(r) != tag || list->Cell(r, 0) != before)
      r = -1;
    const QString text = editor->text();
    editor->deleteLater();
    if (r < 0)
      return;
    // A name longer than a database keeps would be refused by the server at
    // the first save, or dropped from the names file at the next start.
    if (column == 0 && text.size() > kMaxNameLength) {
      Beep();
      MsgBox(QStringLiteral("A name may be at most %1 characters long; this one has %2. The name was not changed.")
                 .arg(kMaxNameLength)
                 .arg(text.size()));
      return;
    }
    list->SetCell(r, column, text);
    StaffList_CellAction(which, r, column);
  });
}

void QelPrefsWndw1::AbandonCell() {
  QLineEdit *editor = std::exchange(mCellEditor, nullptr);
  if (!editor)
    return;
  QWidget *list = editor->parentWidget() ? editor->parentWidget()->parentWidget() : nullptr;
  editor->hide();
  editor->deleteLater();
  if (list)
    list->setFocus();
}

void QelPrefsWndw1::StaffList_CellAction(StaffList which, int row, int /*column*/) {
  ListBox *list = StaffOf(which).list;
  if (row < 0 || row >= list->RowCount())
    return;
  const QString name = list->Cell(row, 0);
  list->SortRows(0);
  // The edited name is selected in its sorted place: the first row of that
  // name, letter case ignored.
  for (int r = 0; r < list->RowCount(); ++r) {
    if (list->Cell(r, 0).compare(name, Qt::CaseInsensitive) == 0) {
      list->SetListIndex(r);
      return;
    }
  }
  list->SetListIndex(list->RowCount() > 0 ? 0 : -1);
}

void QelPrefsWndw1::AddStaff(StaffList which) {
  ListBox *list = StaffOf(which).list;
  list->AddRow({QString(), QString(), QString(), QString()});
  const int row = list->RowCount() - 1;
  list->ShowRow(row);
  prefsDirty = true;
  mStaffAddedOrDeleted = true;
  UpdatePrefsBtns();
  EditCell(which, row, 0);
}

void QelPrefsWndw1::DeleteStaff(StaffList which) {
  const Staff s = StaffOf(which);
  ListBox *list = s.list;
  if (list->RowCount() == 0)
    return;
  const int row = list->ListIndex();
  if (row < 0) {
    MsgBox(QStringLiteral("You must first select (highlight) the item to be deleted."));
    return;
  }
  if (mForm.Copy().*s.useTable) {
    UiSeam::Dialog question;
    question.icon = UiSeam::Icon::Caution;
    question.message = QStringLiteral("Delete this person from the SQL database as well?");
    question.actionCaption = QStringLiteral("Yes");
    question.cancelCaption = QStringLiteral("No");
    question.cancelVisible = true;
    if (UiSeam::Get().ShowDialog(question) == UiSeam::Button::Action)
      WhenStaffWritten(PatientQueries::Get().DeleteStaffRow(QString::fromLatin1(s.table), list->Cell(row, 0)),
                       [](const QString &error) {
                         if (!error.isEmpty())
                           MsgBox(error);
                       });
  }
  delete mCellEditor;
  mCellEditor = nullptr;
  // The rows below move up; the list is rebuilt from its cells, tags kept.
  QList<QStringList> cells;
  QList<bool> checks;
  QList<int> tags;
  for (int r = 0; r < list->RowCount(); ++r) {
    if (r == row)
      continue;
    cells.append({list->Cell(r, 0), QString(), list->Cell(r, 2), list->Cell(r, 3)});
    checks.append(list->CellCheck(r, 1));
    tags.append(list->RowTag(r));
  }
  list->DeleteAllRows();
  for (qsizetype i = 0; i < cells.size(); ++i) {
    list->AddRow(cells.at(i));
    list->SetCellCheck(int(i), 1, checks.at(i));
    list->SetRowTag(int(i), tags.at(i));
  }
  list->SetListIndex(row > 0 ? row - 1 : -1);
  prefsDirty = true;
  mStaffAddedOrDeleted = true;
  UpdatePrefsBtns();
}

void QelPrefsWndw1::StaffSQL_Action(StaffList which) {
  const Staff s = StaffOf(which);
  if (!s.sqlDirty->Take())
    return;
  mForm.Copy().*s.useTable = !(mForm.Copy().*s.useTable);
  UpdateStaffBtn(which);
  // Read into a list of its own: a store that cannot be read leaves the
  // rows shown, and the program's list, as they were.
  if (mForm.Copy().*s.useTable) {
    ReadStaffTable(which);
  } else if (PersonsListClass staged; staged.Load(QString::fromLatin1(s.fileName))) {
    mSource[which] = staged;
    InitStaffList(which);
  }
  UpdatePrefsBtns();
}

void QelPrefsWndw1::ReadStaffTable(StaffList which) {
  const Staff s = StaffOf(which);
  PatientQueries::Get().ReadStaffList(QString::fromLatin1(s.table), this,
                                      [this, which](const QList<PersonClass> &persons, const QString &error) {
                                        if (!error.isEmpty()) {
                                          MsgBox(error);
                                          return;
                                        }
                                        // Switched back to the names file meanwhile: the table's rows are
                                        // not what the list shows now.
                                        if (!(mForm.Copy().*StaffOf(which).useTable))
                                          return;
                                        PersonsListClass staged;
                                        for (const PersonClass &p : persons)
                                          staged.persons.append(std::make_shared<PersonClass>(p));
                                        staged.numPersons = qint32(staged.persons.size());
                                        mSource[which] = staged;
                                        InitStaffList(which);
                                        UpdatePrefsBtns();
                                      });
}

void QelPrefsWndw1::DoCopyStaff(StaffList which) {
  const Staff s = StaffOf(which);
  UpdateNameLists();
  const QString failed = QStringLiteral("An error ocurred while updating the name list.");
  if (mForm.Copy().*s.useTable) {
    MsgBox(failed);
    return;
  }
  const QString table = QString::fromLatin1(s.table);
  WriteStaffTable(*s.live, table, [failed, table](bool written) {
    MsgBox(written ? QStringLiteral("The ") + table + QStringLiteral(" SQL name table has been sucessfully updated.")
                   : failed);
  });
}

void QelPrefsWndw1::DoSaveStaff(StaffList which) {
  const Staff s = StaffOf(which);
  UpdateNameLists();
  const QString saved = QStringLiteral("The ") + QString::fromLatin1(s.listName) +
                        QStringLiteral(" name list has been sucessfully updated.");
  const QString failed = which == Residents ? QStringLiteral("An error ocurred while updating the name lists.")
                                            : QStringLiteral("An error ocurred while updating the name list.");
  if (mForm.Copy().*s.useTable) {
    WriteStaffTable(*s.live, QString::fromLatin1(s.table),
                    [saved, failed](bool written) { MsgBox(written ? saved : failed); });
    return;
  }
  MsgBox(s.live->Save(QString::fromLatin1(s.fileName)) ? saved : failed);
}

void QelPrefsWndw1::DoSaveAllStaff() {
  UpdateNameLists();
  // The names files are written at once, the tables on the worker: the
  // message comes when the last of them is written.
  struct Outcome {
    int left = 1;
    bool all = true;
  };
  const auto outcome = std::make_shared<Outcome>();
  const auto oneDone = [outcome](bool written) {
    outcome->all = written && outcome->all;
    if (--outcome->left > 0)
      return;
    MsgBox(outcome->all ? QStringLiteral(
                              "The QelDoctors, QelResidents and QelPlanners name lists have been sucessfully updated.")
                        : QStringLiteral("An error ocurred while updating the name lists."));
  };
  for (StaffList which : {Doctors, Residents, Planners}) {
    const Staff s = StaffOf(which);
    ++outcome->left;
    if (mForm.Copy().*s.useTable)
      WriteStaffTable(*s.live, QString::fromLatin1(s.table), oneDone);
    else
      oneDone(s.live->Save(QString::fromLatin1(s.fileName)));
  }
  oneDone(true);
}
