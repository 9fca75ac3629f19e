// The preferences window's user events: which handler each control calls and
// which edit flag it raises. The lists' handlers are set by hand.

#include "windows/prefs/qelprefswndw1.h"

namespace {

using B = EventBinding<QelPrefsWndw1>;
using W = QelPrefsWndw1;

constexpr B kBindings[] = {
    {"DefaultBtn", Event::Clicked, &W::DefaultBtn_Action},
    {"OKButton", Event::Clicked, &W::OKButton_Action},
    {"CancelButton", Event::Clicked, &W::CancelButton_Action},
    {"SaveButton", Event::Clicked, &W::SaveButton_Action},
    {"DatabaseConnectBtn", Event::Clicked, &W::DatabaseConnectBtn_Action},
    {"databaseBrowseBtn", Event::Clicked, &W::databaseBrowseBtn_Action},
    {"addDoctorBtn", Event::Clicked, &W::addDoctorBtn_Action},
    {"deleteDoctorBtn", Event::Clicked, &W::deleteDoctorBtn_Action},
    {"sortDoctorBtn", Event::Clicked, &W::sortDoctorBtn_Action},
    {"SaveDoctorsBtn", Event::Clicked, &W::SaveDoctorsBtn_Action},
    {"doctorsSQLCheckBox", Event::Clicked, &W::doctorsSQLCheckBox_Action, &W::doctorsSQLDirty},
    {"CopyDoctorsButton", Event::Clicked, &W::CopyDoctorsButton_Action},
    {"addResidentBtn1", Event::Clicked, &W::addResidentBtn1_Action},
    {"deleteResidentBtn", Event::Clicked, &W::deleteResidentBtn_Action},
    {"sortResidentBtn", Event::Clicked, &W::sortResidentBtn_Action},
    {"SaveResidentsBtn", Event::Clicked, &W::SaveResidentsBtn_Action},
    {"residentsSQLCheckBox", Event::Clicked, &W::residentsSQLCheckBox_Action, &W::residentsSQLDirty},
    {"CopyResidentsButton", Event::Clicked, &W::CopyResidentsButton_Action},
    {"addPhysicistBtn", Event::Clicked, &W::addPhysicistBtn_Action},
    {"deletePhysicistBtn", Event::Clicked, &W::deletePhysicistBtn_Action},
    {"sortPlannersBtn", Event::Clicked, &W::sortPlannersBtn_Action},
    {"SavePlannersBtn", Event::Clicked, &W::SavePlannersBtn_Action},
    {"plannersSQLCheckBox", Event::Clicked, &W::plannersSQLCheckBox_Action, &W::plannersSQLDirty},
    {"CopyPlannersButton", Event::Clicked, &W::CopyPlannersButton_Action},
    {"HolidaysMenu", Event::Activated, &W::HolidaysMenu_Change, &W::holidaysMenuDirty},
    {"BrowseBtn", Event::Clicked, &W::BrowseBtn_Action},
    {"updatesTimeout", Event::TextEdited, &W::updatesTimeout_TextChange, &W::updatesTimeoutDirty, Entry::PosNumeric},
};

constexpr IndexedBinding<W, 7> kDayBoxes{"daybox%1", Event::Clicked, &W::daybox_Action, &W::dayDirty};

} // namespace

void QelPrefsWndw1::BindControls() {
  BindEvents(this, this, kBindings);
  BindEvents(this, this, kDayBoxes);
  BindFields();

  mListBox1->cellTextPaint = [this](Graphics &g, int row, int column, int, int) {
    return ListBox1_CellTextPaint(g, row, column);
  };
  // A click below the last row leaves the selection as it is.
  mListBox1->mouseDown = [this](int, int y) { return mListBox1->RowAt(y) < 0; };
  connect(mListBox1, &ListBox::Change, this, [this] { ListBox1_Change(); });

  // The local database file's area: its flag comes from the window's event
  // filter, its change from the area's own signal.
  mdatabaseFile->installEventFilter(this);
  mdatabaseFile->viewport()->installEventFilter(this);
  RegisterEditFlag(mdatabaseFile, &databaseFileDirty);
  connect(mdatabaseFile, &QPlainTextEdit::textChanged, this, [this] { databaseFile_TextChange(); });

  const std::pair<ListBox *, StaffList> lists[] = {
      {mdoctorsList, Doctors}, {mresidentsList, Residents}, {mplannersList, Planners}};
  for (const auto &[list, which] : lists) {
    list->cellClick = [this, which](int row, int column, int, int) {
      if (column != 1)
        EditCell(which, row, column);
      return false;
    };
    connect(list, &ListBox::CellAction, this,
            [this, which](int row, int column) { StaffList_CellAction(which, row, column); });
  }
}
