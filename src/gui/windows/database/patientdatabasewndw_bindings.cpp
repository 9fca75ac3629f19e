// The patient database window's user events: which handler each control
// calls and which edit flag it raises.

#include "windows/database/patientdatabasewndw.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace {

using B = EventBinding<PatientDatabaseWndw>;
using W = PatientDatabaseWndw;

constexpr B kBindings[] = {
    {"DoctorsMenu", Event::Activated, &W::DoctorsMenu_Change, &W::doctorMenuDirty},
    {"ResidentsMenu", Event::Activated, &W::ResidentsMenu_Change, &W::residentMenuDirty},
    {"PlannersMenu", Event::Activated, &W::PlannersMenu_Change, &W::plannerMenuDirty},
    {"FirstDayMenu", Event::Activated, &W::FirstDayMenu_Change, &W::firstDayMenuDirty},
    {"LastDayMenu", Event::Activated, &W::LastDayMenu_Change, &W::lastDayMenuDirty},
    {"DoctorField", Event::TextEdited, &W::DoctorField_TextChange, &W::doctorFieldDirty},
    {"ResidentField", Event::TextEdited, &W::ResidentField_TextChange, &W::residentFieldDirty},
    {"PlannerField", Event::TextEdited, &W::PlannerField_TextChange, &W::plannerFieldDirty},
    {"FirstDayField", Event::TextEdited, &W::FirstDayField_TextChange, &W::firstDayFieldDirty},
    {"LastDayField", Event::TextEdited, &W::LastDayField_TextChange, &W::lastDayFieldDirty},
    {"ListBtn", Event::Clicked, &W::ListBtn_Action},
    {"OpenPatientBtn", Event::Clicked, &W::OpenPatientBtn_Action},
    {"DeleteBtn", Event::Clicked, &W::DeleteBtn_Action},
    {"QelWndwBtn", Event::Clicked, &W::QelWndwBtn_Action},
    {"OKButton", Event::Clicked, &W::OKButton_Action},
    {"PrintBtn", Event::Clicked, &W::PrintBtn_Action},
    {"PreviewBtn", Event::Clicked, &W::PreviewBtn_Action},
    {"EmailDoctorBtn", Event::Clicked, &W::EmailDoctorBtn_Action},
    {"EmailResidentBtn", Event::Clicked, &W::EmailResidentBtn_Action},
    {"EmailPlannerBtn", Event::Clicked, &W::EmailPlannerBtn_Action},
    {"SendEmailBtn", Event::Clicked, &W::SendEmailBtn_Action},
};

} // namespace

void PatientDatabaseWndw::BindControls() {
  BindEvents(this, this, kBindings);
  // The selection follows the rows: a new model (a query's rows) drops it.
  connect(mPatientDBListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &PatientDatabaseWndw::PatientDBListBox_Change);
  connect(mPatientDBListBox->model(), &QAbstractItemModel::modelReset, this,
          &PatientDatabaseWndw::PatientDBListBox_Change);
}
