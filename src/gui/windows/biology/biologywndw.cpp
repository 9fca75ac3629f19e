// The biology parameter sheet: one course's repopulation, repair and TDF
// parameters and the plan's LQ-L slope modifier, with OK, Cancel, Default
// and Copy to All Courses.

#include "windows/biology/biologywndw.h"

#include "model/dose.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "platform/numberformat.h"
#include "platform/uiseam.h"
#include "state/globals.h"
#include "widgets/numericentry.h"
#include "widgets/valuebinding.h"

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
      mPlan(plan), mCourse(course) {
  CreateControls();
  BindControls();
}

BiologyWndw::~BiologyWndw() {
  // The field may lose the focus while the sheet is taken down; by then
  // there is nothing left to check it against.
  delete mDTkEntryEnd;
  gSheet.Forget(this);
}

bool BiologyWndw::event(QEvent *e) {
  if (e->type() == QEvent::WindowActivate)
    Event_Activate();
  return QDialog::event(e);
}

void BiologyWndw::CancelSheet() { PushButton2_Action(); }

void BiologyWndw::Event_Open() {
  Init();
  PushBio();
  UpdateAll();
}

void BiologyWndw::Event_Activate() {
  ValidateCourse();
  UpdateAll();
}

void BiologyWndw::Init() {
  ClearEditFlags(this);
  ValidateCourse();
}

void BiologyWndw::Store(const std::function<void(CourseBiology &)> &edit) {
  if (!pCourse)
    return;
  CourseBiology b = CourseBiologyOf(*pCourse);
  edit(b);
  mPlan.SetCourseBiology(mCourse, b);
}

void BiologyWndw::ValidateCourse() {
  pCourse = &mPlan.BiologyCourse(mCourse);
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
  for (ValueBindings *values : mValues)
    values->Show();
  UpdateTx();
  UpdateUseK();
  UpdateUseLateRepair();
  UpdateUseTminus1();
}

void BiologyWndw::UpdateUseK() { SetCheckedIfChanged(mLQUseKCheckBox, pCourse->useK); }
void BiologyWndw::UpdateUseLateRepair() { SetCheckedIfChanged(mLQUseLateRepairCheckBox, pCourse->useLateRepair); }
void BiologyWndw::UpdateUseTminus1() { SetCheckedIfChanged(mLQUseTminus1CheckBox, pCourse->useTminus1); }

void BiologyWndw::UpdateTx() {
  const int days = pCourse->useTminus1 ? pCourse->numDays - 1 : pCourse->numDays;
  SetTextIfChanged(mLQTxLabel, FormatNumber(days, QStringLiteral("###")));
}

void BiologyWndw::PushBio() { saved = mPlan.TakeBiologySnapshot(); }

void BiologyWndw::PopBio() { mPlan.RestoreBiology(saved); }

void BiologyWndw::PushButton1_Action() {
  done(QDialog::Accepted);
  mPlan.BiologySheetClosed(mCourse, true);
}

void BiologyWndw::PushButton2_Action() {
  PopBio();
  UpdateAll();
  done(QDialog::Rejected);
}

void BiologyWndw::DefaultBtn_Action() {
  // Late repair and the T-1 choice are not among the defaults.
  Store([](CourseBiology &b) {
    const CourseBiology d;
    b.Alpha = d.Alpha;
    b.Tpot = d.Tpot;
    b.Thalf = d.Thalf;
    b.k = d.k;
    b.Tk = d.Tk;
    b.Tgap = d.Tgap;
    b.useK = d.useK;
    b.TDFdPower = d.TDFdPower;
    b.TDFTNPower = d.TDFTNPower;
  });
  UpdateAll();
}

void BiologyWndw::CopyToAllBtn_Action() { CopyToAllCourses(); }

// ---- The fields and boxes ----
// Only the user's own edits reach these: a value the sheet writes back
// (Default, Cancel, a refused text) is never taken as an entry.

// The values stand alone (no write changes what another field shows), so
// each field is bound on its own: an entry leaves the other fields' text as
// the user left it.
void BiologyWndw::BindValues() {
  struct Value {
    const char *field;
    Entry entry;
    const char *pattern;
    double CourseBiology::*value;
  };
  const Value values[] = {
      {"LQAlphaField", Entry::PosNumeric, "##.000", &CourseBiology::Alpha},
      {"LQTpotField", Entry::PosNumeric, "###.000", &CourseBiology::Tpot},
      {"LQThalfField", Entry::PosNumeric, "##.000", &CourseBiology::Thalf},
      {"LQkField", Entry::PosNumeric, "##.000", &CourseBiology::k},
      {"LQTkField", Entry::PosNumeric, "##.00", &CourseBiology::Tk},
      {"LQTgapField", Entry::PosNumeric, "###.00", &CourseBiology::Tgap},
      {"LQLateRepairField", Entry::PosNumeric, "#.000", &CourseBiology::LateRepair},
      {"TDFdPower", Entry::AllNumeric, "-##.000", &CourseBiology::TDFdPower},
      {"TDFTNPower", Entry::AllNumeric, "-##.000", &CourseBiology::TDFTNPower},
  };
  for (const Value &v : values)
    mValues.push_back(new ValueBindings(
        this, {{.field = v.field,
                .entry = v.entry,
                .pattern = v.pattern,
                .read = [this, value = v.value] { return CourseBiologyOf(mPlan.BiologyCourse(mCourse)).*value; },
                .write =
                    [this, value = v.value](double typed) {
                      Store([value, typed](CourseBiology &b) { b.*value = typed; });
                      return true;
                    }}}));
  // The slope modifier divides the tangent, so 0 is no factor; but "0" and
  // "0." start every entry below 1, so such a text is held, and refused
  // only if the entry ends there.
  mDTkValue = new ValueBindings(this, {{.field = "DTkField",
                                        .entry = Entry::PosNumeric,
                                        .pattern = "#.000",
                                        .read =
                                            [this] {
                                              const BiologyState &b = mPlan.BiologySettings().Value();
                                              return GetDTkFactor(b, b.gAcuteEffects);
                                            },
                                        .write =
                                            [this](double v) {
                                              if (v > 0)
                                                mPlan.SetDTkFactor(mPlan.BiologySettings().Value().gAcuteEffects, v);
                                              return true;
                                            }}});
  mValues.push_back(mDTkValue);
}

// A DTk entry that ends at no factor is refused: beep, last good value.
void BiologyWndw::DTkField_EntryEnd() {
  double v = 0;
  if (pCourse && !(IsPosNumeric(mDTkField->text(), v) && v > 0)) {
    Beep();
    mDTkValue->Show();
  }
}

void BiologyWndw::LQUseKCheckBox_Action() {
  if (!useKDirty.Take() || !pCourse)
    return;
  Store([on = mLQUseKCheckBox->isChecked()](CourseBiology &b) { b.useK = on; });
  UpdateUseK();
}

void BiologyWndw::LQUseLateRepairCheckBox_Action() {
  if (!useLateRepairDirty.Take() || !pCourse)
    return;
  Store([on = mLQUseLateRepairCheckBox->isChecked()](CourseBiology &b) { b.useLateRepair = on; });
  UpdateUseLateRepair();
}

void BiologyWndw::LQUseTminus1CheckBox_Action() {
  if (!useTminus1Dirty.Take() || !pCourse)
    return;
  Store([on = mLQUseTminus1CheckBox->isChecked()](CourseBiology &b) { b.useTminus1 = on; });
  UpdateUseTminus1();
  UpdateTx();
}

void BiologyWndw::CopyToAllCourses() {
  if (!pCourse)
    return;
  mPlan.CopyBiologyToAll(mCourse);
  MsgBox(QStringLiteral("These settings have been copied to the ESC course and all other IMR courses."));
}
