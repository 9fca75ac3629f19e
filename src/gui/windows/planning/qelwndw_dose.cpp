// Dose entry of the active course: total dose, fractions and dose per
// fraction under the course's lock, the implant dose rate and time, RBE and
// the two prescription percentages, and the arrow steppers beside them.

#include "windows/planning/qelwndw.h"

#include "model/dose.h"
#include "model/plausible.h"
#include "plan/courseedit.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "platform/numberformat.h"
#include "schedule/scheduler.h"
#include "state/globals.h"

#include <cmath>
#include <functional>
#include <utility>

namespace {

// The fields' number patterns. Every field and label goes through the one
// formatter, so a value rounds the same way wherever it is shown, and an
// arrow step, which applies the text it shows, stores what the user sees.
constexpr const char *kTotalPattern = "#####.0";
constexpr const char *kCountPattern = "###";
constexpr const char *kPerFractionPattern = "####.0";
constexpr const char *kRatePattern = "###.00"; // dose rate and time
constexpr const char *kRBEPattern = "##.00";
constexpr const char *kPercentPattern = "###.0";

QString Shown(double value, const char *pattern) { return FormatNumber(value, QString::fromLatin1(pattern)); }

double CourseValue(const RegimenClass &c, CourseField quantity) {
  switch (quantity) {
  case CourseField::TotalDose: return c.totalDose;
  case CourseField::Fractions: return GetNumFractions(c);
  case CourseField::RxFrac: return c.RxFrac;
  case CourseField::DoseRate: return c.doseRate;
  case CourseField::Time: return c.time;
  case CourseField::RBE: return c.RBE;
  case CourseField::DoseRxPct: return c.doseRxPct;
  case CourseField::DoseTxPct: return c.doseTxPct;
  case CourseField::TissueDose: break;
  }
  return 0;
}

// The quantities whose edit can derive the number of fractions, and so be
// refused for it.
bool CountsFractions(CourseField quantity) {
  return quantity == CourseField::TotalDose || quantity == CourseField::Fractions || quantity == CourseField::RxFrac;
}

QString TooManyFractions() { return QStringLiteral("A course can have at most %1 fractions.").arg(kMaxFractions); }

} // namespace

// ---- Display operations ----

void QelWndw::UpdateTD() { ShowText(mCourseTD, Shown(mPlan.ActiveCourse().totalDose, kTotalPattern)); }

void QelWndw::UpdateNF() { ShowText(mCourseNumF, Shown(GetNumFractions(mPlan.ActiveCourse()), kCountPattern)); }

void QelWndw::UpdateDpF() {
  const RegimenClass &c = mPlan.ActiveCourse();
  if (IsFractionated(c.type)) {
    const double threshold = GetDTDose(mPlan.PlanBiology().Value(), mPlan.PlanBiology().Value().gAcuteEffects) * 100.0;
    SetEnabledTextColour(mCourseRxF, c.RxFrac < threshold ? gBlackC : QColor(192, 64, 64));
  } else if (IsImplant(c.type)) {
    SetEnabledTextColour(mCourseRxF, gBlackC);
  }
  ShowText(mCourseRxF, Shown(c.RxFrac, kPerFractionPattern));
  UpdateDpF2();
}

void QelWndw::UpdateDpF2() {
  SetTextIfChanged(mCourseRxF2Label, QStringLiteral("Dose/frac = ") +
                                         Shown(GetDosePerFraction(mPlan.ActiveCourse()), kPerFractionPattern) +
                                         QStringLiteral(" cGy"));
}

void QelWndw::UpdateDoseRate() { ShowText(mCourseDoseRate, Shown(mPlan.ActiveCourse().doseRate, kRatePattern)); }

void QelWndw::UpdateTime() { ShowText(mCourseTime, Shown(mPlan.ActiveCourse().time, kRatePattern)); }

void QelWndw::UpdateRBE() { ShowText(mCourseRBE, Shown(mPlan.ActiveCourse().RBE, kRBEPattern)); }

void QelWndw::UpdateDoseRxPct() { ShowText(mCourseDoseRxPct, Shown(mPlan.ActiveCourse().doseRxPct, kPercentPattern)); }

void QelWndw::UpdateDoseTxPct() { ShowText(mCourseDoseTxPct, Shown(mPlan.ActiveCourse().doseTxPct, kPercentPattern)); }

// ---- Bound fields ----
// Each field and its arrows store through the course's edit rule; the plan's
// signals show what the rule computed besides, and the field typed in keeps
// the text as typed. An entry refused puts the whole course back as its
// first key found it: under a lock one key changes two quantities, and the
// partner must return with it.

void QelWndw::AddCourseRows(std::vector<NumberRow> &rows) {
  struct Field {
    const char *field, *arrows;
    Entry entry;
    const char *pattern;
    CourseField quantity;
    std::optional<Quantity> range;
  };
  // The fractions keep to their bound through the edit rule, which names the
  // bound in its own words; every other field through its plausible range.
  const Field fields[] = {
      {"CourseTD", "CourseTDArrows", Entry::PosNumeric, kTotalPattern, CourseField::TotalDose, Quantity::TotalDose},
      {"CourseNumF", "CourseNumFArrows", Entry::PosInteger, kCountPattern, CourseField::Fractions, std::nullopt},
      {"CourseRxF", "CourseRxFArrows", Entry::PosNumeric, kPerFractionPattern, CourseField::RxFrac,
       Quantity::DosePerFraction},
      {"CourseDoseRate", "CourseDRArrows", Entry::PosNumeric, kRatePattern, CourseField::DoseRate, Quantity::DoseRate},
      {"CourseTime", "CourseTimeArrows", Entry::PosNumeric, kRatePattern, CourseField::Time, Quantity::Time},
      {"CourseRBE", "CourseRBEArrows", Entry::PosNumeric, kRBEPattern, CourseField::RBE, Quantity::RBE},
      {"CourseDoseRxPct", "CourseDoseRxPctArrows", Entry::PosNumeric, kPercentPattern, CourseField::DoseRxPct,
       Quantity::Percent},
      {"CourseDoseTxPct", "CourseDoseTxPctArrows", Entry::PosNumeric, kPercentPattern, CourseField::DoseTxPct,
       Quantity::Percent},
  };
  for (const Field &f : fields) {
    NumberRow row{.control = QString::fromLatin1(f.field),
                  .number = {.arrows = f.arrows,
                             .entry = f.entry,
                             .pattern = f.pattern,
                             .quantity = f.range,
                             // The course's own step rule; the write is told it is a step.
                             .stepped =
                                 [this, q = f.quantity](bool up, bool largerStep) {
                                   mStepping = true;
                                   return SteppedCourseValue(mPlan.ActiveCourse(), q, up, largerStep);
                                 },
                             .eachKey = true},
                  .read = [this, q = f.quantity] { return CourseValue(mPlan.ActiveCourse(), q); },
                  .write = [this, q = f.quantity](double v) { return WriteCourseValue(q, v); },
                  .entryBegins =
                      [this] {
                        return [this, course = mPlan.ActiveCourseIndex(), record = mPlan.ActiveCourse()] {
                          mPlan.PutBackCourse(course, record);
                        };
                      }};
    if (CountsFractions(f.quantity))
      row.refusedWhy = TooManyFractions;
    // A dose per fraction typed from its first digit on passes through
    // smaller doses, which may give more fractions than a course holds on
    // the way to a good value ("1" on the way to "10" cGy): held, it is
    // refused only if the entry ends on it.
    if (f.quantity == CourseField::RxFrac)
      row.holds = [this](double v) {
        RegimenClass trial = mPlan.ActiveCourse();
        return SetCourseRxFrac(trial, v).refused ? TooManyFractions() : QString();
      };
    rows.push_back(std::move(row));
  }
}

bool QelWndw::WriteCourseValue(CourseField quantity, double value) {
  const bool stepping = std::exchange(mStepping, false);
  const std::pair<CourseField, QLineEdit *> fields[] = {
      {CourseField::TotalDose, mCourseTD},        {CourseField::Fractions, mCourseNumF},
      {CourseField::RxFrac, mCourseRxF},          {CourseField::DoseRate, mCourseDoseRate},
      {CourseField::Time, mCourseTime},           {CourseField::RBE, mCourseRBE},
      {CourseField::DoseRxPct, mCourseDoseRxPct}, {CourseField::DoseTxPct, mCourseDoseTxPct}};
  QLineEdit *field = nullptr;
  for (const auto &[q, f] : fields)
    if (q == quantity)
      field = f;
  // A typed value stays as typed while the plan shows the rest; a stepped
  // one is shown like every other value.
  mTypingField = stepping ? nullptr : field;
  const CourseEditResult edit = mPlan.EditCourse(mPlan.ActiveCourseIndex(), quantity, value);
  mTypingField = nullptr;
  return !edit.refused;
}

void QelWndw::BindValues() {
  std::vector<NumberRow> rows;
  AddCourseRows(rows);
  AddBiologyRows(rows);
  // One set of rows per field: the plan's signals show what an edit changed
  // besides the value taken, and the window's own refreshes decide what a
  // field shows, so a field the course's modality hides is never written.
  // The texts the rows show as they are made are taken back for the same
  // reason; the first refresh shows the plan.
  for (NumberRow &row : rows) {
    QLineEdit *field = centralWidget()->findChild<QLineEdit *>(row.control);
    const QString before = field ? field->text() : QString();
    mValues.push_back(new SettingsRows(centralWidget(), {std::move(row)}));
    if (field)
      SetTextIfChanged(field, before);
  }
  // A permanent implant's total can need more digits than the field's width
  // holds at the usual size, whoever writes it.
  connect(mCourseTD, &QLineEdit::textChanged, this, [this] { FitFontToText(mCourseTD, 12, 8); });
  FitFontToText(mCourseTD, 12, 8);
}
