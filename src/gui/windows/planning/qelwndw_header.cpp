#include "windows/planning/patientinfodialog.h"
#include "windows/planning/qelwndw.h"

#include "model/plausible.h"
#include "plan/openplan.h"
#include "plan/planfilename.h"
#include "platform/binarystream.h"
#include "platform/uiseam.h"
#include "services/appactions.h"
#include "state/globals.h"
#include "state/persons.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

struct SiteGroup {
  const char *entry;
  std::initializer_list<const char *> items;
};

const SiteGroup kSites[] = {
    {"Head+Neck",
     {"Lip", "Oral Cavity", "Pharynx", "Oropharynx", "Hypopharynx", "Larynx", "Paranasal Sinuses", "Salivary Glands",
      "Thyroid Gland"}},
    {"Digestive System",
     {"Esophagus", "Stomach", "Small Intestine", "Colon", "Rectum", "Anal Canal", "Liver", "Gallbladder",
      "Extrahepatic Bile Ducts", "Ampulla of Vater", "Pancreas"}},
    {"Thorax", {"Lung", "Pleural Mesothelioma"}},
    {"Musculoskeletal", {"Bone", "Soft Tissue Sarcoma"}},
    {"Skin", {"Carcinoma of the Skin", "Melanoma of the Skin"}},
    {"Breast", {}},
    {"Gynecologic",
     {"Vulva", "Vagina", "Cervix Uteri", "Corpus Uteri", "Ovary", "Fallopian Tube", "Gestational Trophoblastic Tumor"}},
    {"Genitourinary",
     {"Penis", "Prostate", "Testis", "Kidney", "Renal Pelvis", "Ureter", "Urinary Bladder", "Urethra"}},
    {"Ophthalmic",
     {"Uveal Melanoma", "Retinoblastoma", "Eyelid Carcinoma", "Conjunctival Carcinoma", "Lacrimal Gland Carcinoma",
      "Conjunctival Melanoma", "Sarcoma of the Orbit"}},
    {"CNS", {"Brain", "Spinal Cord"}},
    {"Lymphomas", {"Hodgkin's Disease", "Non-Hodgkin's Lymphoma"}},
};

void AddStaff(QMenu *menu, const PersonsListClass &list) {
  for (const auto &person : list.persons)
    menu->addAction(person ? person->name : QString());
}

} // namespace

void QelWndw::InstallHeader() {
  AppActions::Register(QStringLiteral("DoNew"), [] {
    if (QelWndw::exists())
      QelWndw::instance().DoNew();
  });
}

// ---- Updaters ----

void QelWndw::UpdateGender() {
  const bool male = mPlan.Courses().Value().gPatient.gender.startsWith(QLatin1Char('M'), Qt::CaseInsensitive);
  SetCheckedIfChanged(mPatientMaleBtn, male);
  SetCheckedIfChanged(mPatientFemaleBtn, !male);
}

// The patient and staff fields copied from the plan; a field the user types
// in already shows what it stores.
void QelWndw::UpdateHeader() {
  const PatientClass &p = mPlan.Courses().Value().gPatient;
  SetTextIfChanged(mPatientName, p.name);
  SetTextIfChanged(mPatientID, p.ID);
  SetTextIfChanged(mPatientRevision, p.revision);
  SetTextIfChanged(mPatientMisc, p.misc);
  SetTextIfChanged(mPatientSite, p.site);
  UpdateGender();
  SetTextIfChanged(mDoctorName, StaffName(mPlan.Courses().Value(), StaffRole::Doctor));
  SetTextIfChanged(mResidentName, StaffName(mPlan.Courses().Value(), StaffRole::Resident));
  SetTextIfChanged(mPlannerName, StaffName(mPlan.Courses().Value(), StaffRole::Planner));
}

// ---- Change handlers ----

namespace {
// Takes the user's edit of a header field, whose text the plan file and the
// patient database keep whole only up to a bound: a longer text is refused
// with a word to the user, and the field shows the text it held before.
bool TakeText(EditFlag &flag, QLineEdit *field, const QString &current) {
  if (!flag.Take())
    return false;
  // A pasted NUL, tab or line break would break the plan's row in the
  // database and the lines of every list that shows it.
  if (const QString control = NameControlCharacter(field->text()); !control.isEmpty()) {
    Beep();
    MsgBox(QStringLiteral("This entry holds a control character (%1): a plan keeps none here.").arg(control));
    SetTextIfChanged(field, current);
    return false;
  }
  if (FitsPString(field->text()))
    return true;
  Beep();
  MsgBox(QStringLiteral("This entry is too long: a plan keeps at most %1 characters here (fewer when they are "
                        "accented or from another alphabet).")
             .arg(kMaxPStringBytes));
  SetTextIfChanged(field, current);
  return false;
}
} // namespace

namespace {
void SetField(OpenPlan &plan, PatientField field, const QLineEdit *edit) { plan.SetPatientField(field, edit->text()); }
} // namespace

void QelWndw::PatientName_TextChange() {
  if (TakeText(nameDirty, mPatientName, mPlan.Courses().Value().gPatient.name))
    SetField(mPlan, PatientField::Name, mPatientName);
}

void QelWndw::PatientID_TextChange() {
  if (TakeText(idDirty, mPatientID, mPlan.Courses().Value().gPatient.ID))
    SetField(mPlan, PatientField::ID, mPatientID);
}

void QelWndw::PatientSite_TextChange() {
  if (TakeText(patientSiteDirty, mPatientSite, mPlan.Courses().Value().gPatient.site))
    SetField(mPlan, PatientField::Site, mPatientSite);
}

void QelWndw::PatientMisc_TextChange() {
  if (TakeText(miscDirty, mPatientMisc, mPlan.Courses().Value().gPatient.misc))
    SetField(mPlan, PatientField::Misc, mPatientMisc);
}

void QelWndw::PatientRevision_TextChange() {
  if (TakeText(revisionDirty, mPatientRevision, mPlan.Courses().Value().gPatient.revision))
    SetField(mPlan, PatientField::Revision, mPatientRevision);
}

void QelWndw::DoctorName_TextChange() {
  if (TakeText(doctorDirty, mDoctorName, StaffName(mPlan.Courses().Value(), StaffRole::Doctor)))
    SetField(mPlan, PatientField::Doctor, mDoctorName);
}

void QelWndw::ResidentName_TextChange() {
  if (TakeText(residentDirty, mResidentName, StaffName(mPlan.Courses().Value(), StaffRole::Resident)))
    SetField(mPlan, PatientField::Resident, mResidentName);
}

void QelWndw::PlannerName_TextChange() {
  if (TakeText(plannerNameDirty, mPlannerName, StaffName(mPlan.Courses().Value(), StaffRole::Planner)))
    SetField(mPlan, PatientField::Planner, mPlannerName);
}

void QelWndw::PatientMaleBtn_Action() {
  if (!maleDirty.Take())
    return;
  mPlan.SetPatientFlag(PatientFlag::Male, true);
  repaint();
}

void QelWndw::PatientFemaleBtn_Action() {
  if (!femaleDirty.Take())
    return;
  mPlan.SetPatientFlag(PatientFlag::Male, false);
  repaint();
}

// ---- Menus ----

void QelWndw::PatientPopupArrow_ConstructContextualMenu(QMenu *menu) {
  for (const QString &name : PlanningView::RecentPatientFiles())
    menu->addAction(name);
}

void QelWndw::PatientPopupArrow_ContextualMenuAction(const QString &item) {
  if (!patientDisclosureDirty.Take())
    return;
  // The menu is built afresh each time, so a plan that has gone since is
  // off it the next time it opens.
  const QString folder = GetPatientFolder();
  if (folder.isEmpty() || !QFileInfo(QDir(folder).filePath(item)).isFile()) {
    MsgBox(QStringLiteral("The plan file \"") + item + QStringLiteral("\" could not be found."));
    return;
  }
  DoOpenPatient(item);
  repaint();
}

void QelWndw::PatientSitePopup_ConstructContextualMenu(QMenu *menu) {
  // Clearing a menu leaves the submenus of its last build behind as its
  // children; drop them so that each press does not add ten more.
  for (QMenu *old : menu->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
    if (old->menuAction() && !menu->actions().contains(old->menuAction()))
      delete old;
  for (const SiteGroup &g : kSites) {
    if (g.items.size() == 0) {
      menu->addAction(QString::fromUtf8(g.entry));
      continue;
    }
    QMenu *sub = menu->addMenu(QString::fromUtf8(g.entry));
    for (const char *item : g.items)
      sub->addAction(QString::fromUtf8(item));
  }
}

void QelWndw::DoctorPopupArrow_ConstructContextualMenu(QMenu *menu) { AddStaff(menu, gDoctors); }
void QelWndw::ResidentPopupArrow_ConstructContextualMenu(QMenu *menu) { AddStaff(menu, gResidents); }
void QelWndw::UserPopupArrow_ConstructContextualMenu(QMenu *menu) { AddStaff(menu, gPlanners); }

void QelWndw::PatientSitePopup_ContextualMenuAction(const QString &item) {
  ChooseIntoField(sitePopupDirty, patientSiteDirty, mPatientSite, item, &QelWndw::PatientSite_TextChange);
}

void QelWndw::DoctorPopupArrow_ContextualMenuAction(const QString &item) {
  ChooseIntoField(doctorDisclosureDirty, doctorDirty, mDoctorName, item, &QelWndw::DoctorName_TextChange);
}

void QelWndw::ResidentPopupArrow_ContextualMenuAction(const QString &item) {
  ChooseIntoField(residentDisclosureDirty, residentDirty, mResidentName, item, &QelWndw::ResidentName_TextChange);
}

void QelWndw::UserPopupArrow_ContextualMenuAction(const QString &item) {
  ChooseIntoField(plannerDisclosureDirty, plannerNameDirty, mPlannerName, item, &QelWndw::PlannerName_TextChange);
}

// The chosen item goes into the field as if typed: the field's flag is set
// for its change handler.
void QelWndw::ChooseIntoField(EditFlag &pressFlag, EditFlag &fieldFlag, QLineEdit *field, const QString &text,
                              void (QelWndw::*change)()) {
  if (!pressFlag.Take())
    return;
  fieldFlag = true;
  field->setText(text);
  (this->*change)();
  repaint();
}

void QelWndw::PatientInfoBtn_Action() { PatientWndw::instance().OpenOn(this); }

QStringList PlanningView::RecentPatientFiles() {
  const QString folder = GetPatientFolder();
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return {};
  // Hidden is asked for so that only the leading-dot rule below decides:
  // a plan the file system merely flags as hidden is still listed.
  QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
  files.erase(std::remove_if(files.begin(), files.end(),
                             [](const QFileInfo &f) {
                               return f.fileName().startsWith(QLatin1Char('.')) ||
                                      !f.fileName().endsWith(QLatin1String(".qel"), Qt::CaseInsensitive);
                             }),
              files.end());
  // Newest first; equal times by name so that the order is stable.
  std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
    const QDateTime ta = a.lastModified(), tb = b.lastModified();
    return ta != tb ? ta > tb : a.fileName() < b.fileName();
  });
  QStringList names;
  for (const QFileInfo &f : files) {
    if (names.size() >= PlanningView::kRecentPatients)
      break;
    names << f.fileName();
  }
  return names;
}
