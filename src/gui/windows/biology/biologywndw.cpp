// The biology parameter sheet: one course's repopulation, repair and TDF
// parameters and the plan's LQ-L slope modifier, with OK, Cancel, Default
// and Copy to All Courses.

#include "windows/biology/biologywndw.h"

#include "plan/openplan.h"
#include "platform/numberformat.h"
#include "platform/uiseam.h"
#include "services/plancopy.h"
#include "state/globals.h"
#include "widgets/settingsrows.h"

#include <QEvent>

namespace {

OpenSheet<BiologyWndw> gSheet;

} // namespace

BiologyWndw *BiologyWndw::instance(QWidget *parent, int course) {
  return gSheet.Get([parent, course] { return new BiologyWndw(OpenPlan::Get(), parent, course); });
}

BiologyWndw *BiologyWndw::current() { return gSheet.Current(); }

BiologyWndw::BiologyWndw(OpenPlan &plan, QWidget *parent, int course)
    : Sheet(parent, QStringLiteral("BiologyWndw"), QStringLiteral("LQ and TDF Parameters"), QSize(kWidth, kHeight)),
      mPlan(plan), mCourse(course), mOpening(SheetBiology(plan)), mForm(mOpening, [](const CourseBiologies &) {}) {
  CreateControls();
  BindControls();
}

BiologyWndw::~BiologyWndw() { gSheet.Forget(this); }

bool BiologyWndw::event(QEvent *e) {
  if (e->type() == QEvent::WindowActivate)
    Event_Activate();
  return QDialog::event(e);
}

void BiologyWndw::CancelSheet() { PushButton2_Action(); }

void BiologyWndw::Event_Open() {
  // The sheet edits a copy, taken afresh at each opening.
  mOpening = SheetBiology(mPlan);
  mPlanIdentity = mPlan.Identity();
  mForm.Begin();
  Init();
  UpdateAll();
}

void BiologyWndw::Event_Activate() {
  ValidateCourse();
  UpdateAll();
}

void BiologyWndw::Init() {
  ClearEditFlags(this);
  if (mRows)
    mRows->ClearFlags();
  ValidateCourse();
}

CourseBiology &BiologyWndw::Shown() {
  CourseBiology *b = mForm.Copy().Of(mCourse);
  return b ? *b : mNone;
}

void BiologyWndw::ValidateCourse() {
  pCourse = mCourse == OpenPlan::kESCCourse ? &mPlan.ESC().Course() : &mPlan.Course(mCourse);
  const QColor colour = mCourse == OpenPlan::kESCCourse           ? gWhiteC
                        : (mCourse >= 0 && mCourse < kNumCourses) ? gCourseColor[mCourse]
                                                                  : gCourseColor[8];
  for (QLineEdit *f : {mcourseName, mLQAlphaField, mLQTpotField, mLQThalfField, mLQkField, mLQTkField, mLQTgapField,
                       mLQLateRepairField, mTDFdPower, mTDFTNPower}) {
    QPalette p = f->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Disabled, QPalette::Base, colour);
    f->setPalette(p);
  }
  // The title is shown, not greyed: the field is disabled only so it takes no input.
  QPalette p = mcourseName->palette();
  p.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
  mcourseName->setPalette(p);
  SetTextIfChanged(mcourseName, pCourse->name);
}

void BiologyWndw::UpdateAll() {
  if (!pCourse)
    return;
  mRows->Show();
  UpdateTx();
}

void BiologyWndw::UpdateTx() {
  const int days = Shown().useTminus1 ? pCourse->numDays - 1 : pCourse->numDays;
  SetTextIfChanged(mLQTxLabel, FormatNumber(days, QStringLiteral("###")));
}

void BiologyWndw::PushButton1_Action() {
  // An entry still being typed is taken as its end would take it; a refused
  // one keeps the value in use.
  mRows->TakeTyped();
  if (!StillThePlanCopied(mPlan, mPlanIdentity)) {
    PushButton2_Action();
    return;
  }
  const CourseBiologies edited = mForm.Copy();
  done(QDialog::Accepted);
  mPlan.ApplySheetBiology(mCourse, edited);
}

void BiologyWndw::PushButton2_Action() {
  mForm.Cancel();
  done(QDialog::Rejected);
}

void BiologyWndw::DefaultBtn_Action() {
  mForm.Copy().Default(mCourse);
  UpdateAll();
}

void BiologyWndw::CopyToAllBtn_Action() { CopyToAllCourses(); }

void BiologyWndw::CopyToAllCourses() {
  mRows->TakeTyped();
  mForm.Copy().CopyToAll(mCourse);
  MsgBox(QStringLiteral("These settings have been copied to the ESC course and all other IMR courses."));
}

// ---- The fields and boxes ----
// Only the user's own edits reach the copy: a value the sheet writes back
// (Default, a refused text) is never taken as an entry.
void BiologyWndw::BindValues() {
  RowsOf<CourseBiology> r([this]() -> CourseBiology & { return Shown(); });
  // The slope modifier of the effects in view divides the tangent, so a
  // factor not above 0 is refused when its entry ends.
  NumberRow dtk;
  dtk.control = QStringLiteral("DTkField");
  dtk.number = {.entry = Entry::PosNumeric, .pattern = "#.000"};
  dtk.read = [this] { return mForm.Copy().DTk(mPlan.PlanBiology().Value().gAcuteEffects); };
  dtk.write = [this](double v) { return mForm.Copy().SetDTk(mPlan.PlanBiology().Value().gAcuteEffects, v); };
  mRows = new SettingsRows(
      this, {
                r.Number("LQAlphaField", &CourseBiology::Alpha, {.pattern = "##.000"}),
                r.Number("LQTpotField", &CourseBiology::Tpot, {.pattern = "###.000"}),
                r.Number("LQThalfField", &CourseBiology::Thalf, {.pattern = "##.000"}),
                r.Number("LQkField", &CourseBiology::k, {.pattern = "##.000"}),
                r.Number("LQTkField", &CourseBiology::Tk, {.pattern = "##.00"}),
                r.Number("LQTgapField", &CourseBiology::Tgap, {.pattern = "###.00"}),
                r.Number("LQLateRepairField", &CourseBiology::LateRepair, {.pattern = "#.000"}),
                r.Number("TDFdPower", &CourseBiology::TDFdPower, {.entry = Entry::AllNumeric, .pattern = "-##.000"}),
                r.Number("TDFTNPower", &CourseBiology::TDFTNPower, {.entry = Entry::AllNumeric, .pattern = "-##.000"}),
                dtk,
                r.Check("LQUseKCheckBox", &CourseBiology::useK),
                r.Check("LQUseLateRepairCheckBox", &CourseBiology::useLateRepair),
                r.Check("LQUseTminus1CheckBox", &CourseBiology::useTminus1),
            });
  // "Tx-1" switches the treatment time shown beside it.
  connect(mRows, &SettingsRows::edited, this, [this](const QString &control) {
    if (control == QLatin1String("LQUseTminus1CheckBox"))
      UpdateTx();
  });
}
