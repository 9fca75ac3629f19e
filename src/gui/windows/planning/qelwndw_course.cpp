// The active course of the planning window: the course buttons, the refreshes
// that write the course into the controls, its modality and radionuclide, its
// title, inclusion flags and weekly schedule, and the lock buttons with the
// field availability that follows from modality and lock.

#include "windows/planning/qelwndw.h"

#include "model/dose.h"
#include "model/radionuclide.h"
#include "printing/refresh.h"
#include "schedule/scheduler.h"
#include "state/globals.h"
#include "state/planholidays.h"
#include "widgets/numericentry.h"

#include <QEvent>
#include <QMenu>
#include <QTimer>

namespace {

// Sets a flag when the watched control is pressed. The flag is cleared again
// once the press has been handled, so a press that no edit follows never
// leaves it set: the change handlers run within the event that edits.
class PressFlag : public QObject {
public:
  PressFlag(QObject *owner, bool *flag) : QObject(owner), mFlag(flag) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
      RaiseFor(mFlag, this);
    return QObject::eventFilter(watched, event);
  }

public:
  static void RaiseFor(bool *flag, QObject *context) {
    *flag = true;
    QTimer::singleShot(0, context, [flag] { *flag = false; });
  }

private:
  bool *mFlag;
};

void SetColours(QWidget *w, const QColor &background, const QColor &text) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, background);
  p.setColor(QPalette::Text, text);
  w->setPalette(p);
}

void SetBackground(QWidget *w, const QColor &background) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, background);
  w->setPalette(p);
}

void Show(QWidget *w, bool on) {
  w->setVisible(on);
  w->setEnabled(on);
}

const QList<QPair<QString, QStringList>> &TitlePresets() {
  static const QList<QPair<QString, QStringList>> presets = {
      {"Course #",
       {"Course #1", "Course #2", "Course #3", "Course #4", "Course #5", "Course #6", "Course #7", "Course #8"}},
      {"External Beam", {"Primary", "3D Conformal", "Arc", "Cone Down", "Electron", "EBRT", "IGRT", "IMRT", "Proton"}},
      {"Boosts",
       {"Boost 1", "Boost 2", "Concomitant Boost", "CyberKnife Boost", "Electron Boost", "IMRT Boost"}},
      {"Radiosurgery", {"Radiosurgery", "CyberKnife", "GammaKnife", "BrainLab"}},
      {"Brachytherapy", {"HDR", "LDR", "Mammosite", "Permanent Implant"}},
      {"Planning", {"Simulation", "CT", "MR", "PET"}},
      {"Misc", {"Hyperfractionation"}},
  };
  return presets;
}

} // namespace

void QelWndw::CourseChanged() {
  ++courseRecomputeCount;
  HandleTRChanged();
  update();
}

void QelWndw::BindCourseControls() {
  // Line edits: a key or a press marks the field as being edited; the change
  // handler runs only for the user's own edits (textEdited), never for text
  // the program writes.
  struct FieldBinding {
    QLineEdit *field;
    bool *flag;
    KeyFilter filter;
    void (QelWndw::*handler)();
  };
  const FieldBinding fields[] = {
      {mCourseTD, &courseTDDirty, PosNumeric, &QelWndw::CourseTD_TextChange},
      {mCourseNumF, &courseNFDirty, PosInteger, &QelWndw::CourseNumF_TextChange},
      {mCourseRxF, &CourseRxFDirty, PosNumeric, &QelWndw::CourseRxF_TextChange},
      {mCourseDoseRate, &courseDRDirty, PosNumeric, &QelWndw::CourseDoseRate_TextChange},
      {mCourseTime, &courseTimeDirty, PosNumeric, &QelWndw::CourseTime_TextChange},
      {mCourseRBE, &courseRBEDirty, PosNumeric, &QelWndw::CourseRBE_TextChange},
      {mCourseDoseRxPct, &courseDoseRxPctDirty, PosNumeric, &QelWndw::CourseDoseRxPct_TextChange},
      {mCourseDoseTxPct, &courseDoseTxPctDirty, PosNumeric, &QelWndw::CourseDoseTxPct_TextChange},
      {mCourseTitle, &courseTitleDirty, {}, &QelWndw::CourseTitle_TextChange},
  };
  for (const FieldBinding &b : fields) {
    bool *flag = b.flag;
    if (b.filter)
      InstallKeyFilter(b.field, b.filter, [this, flag] { PressFlag::RaiseFor(flag, this); });
    else
      InstallKeyFilter(b.field, [](const QString &) { return false; }, [this, flag] { PressFlag::RaiseFor(flag, this); });
    b.field->installEventFilter(new PressFlag(b.field, flag));
    const auto handler = b.handler;
    // Any edit the field reports is the user's (typing, paste, undo).
    connect(b.field, &QLineEdit::textEdited, this, [this, flag, handler] {
      *flag = true;
      (this->*handler)();
    });
  }

  // Buttons, boxes and popups: their user-only signals carry the flag
  // straight to the handler, so no flag outlives its click.
  BevelButton *const courseBtns[kNumCourses] = {mBevelButton0, mBevelButton1, mBevelButton2, mBevelButton3,
                                               mBevelButton4, mBevelButton5, mBevelButton6, mBevelButton7};
  bool *const courseFlags[kNumCourses] = {&course0BtnDirty, &course1BtnDirty, &course2BtnDirty, &course3BtnDirty,
                                          &course4BtnDirty, &course5BtnDirty, &course6BtnDirty, &course7BtnDirty};
  for (int i = 0; i < kNumCourses; ++i) {
    courseBtns[i]->setCheckable(true);
    bool *flag = courseFlags[i];
    connect(courseBtns[i], &QPushButton::clicked, this, [this, flag, i] {
      *flag = true;
      if (!*flag)
        return;
      *flag = false;
      SetActiveCourse(i);
    });
  }

  connect(mCourseTypeMenu, &QComboBox::activated, this, [this](int row) {
    courseTypeDirty = true;
    if (!courseTypeDirty || row < 0 || row >= 6)
      return;
    courseTypeDirty = false;
    SetCourseType(gCourse[gCourseNum], gCourseMenuToType[row]);
    CourseChanged();
  });
  connect(mCourseIsotopeMenu, &QComboBox::activated, this, [this](int row) {
    courseIsotopeDirty = true;
    if (!courseIsotopeDirty || row < 0 || row >= 8)
      return;
    courseIsotopeDirty = false;
    SetCourseIsotope(gCourse[gCourseNum], row);
    UpdateAllTreatment();
    CourseChanged();
  });
  connect(mCourseTxDaysPerWkMenu, &QComboBox::activated, this, [this](int row) {
    courseTxDaysPerWkDirty = true;
    if (!courseTxDaysPerWkDirty || row < 0 || row >= 7)
      return;
    courseTxDaysPerWkDirty = false;
    RegimenClass &c = gCourse[gCourseNum];
    SetCourseFrac(c, row + 1);
    c.numDays = CalcNumDays(c, PlanHolidays());
    UpdateAllTreatment();
    CourseChanged();
  });

  struct Toggle {
    QCheckBox *box;
    bool *flag;
    std::function<void()> act;
  };
  const Toggle toggles[] = {
      {mCourseIncludeCheckBox, &courseIncludeDirty,
       [this] {
         RegimenClass &c = gCourse[gCourseNum];
         c.include = !c.include;
         CourseChanged();
       }},
      {mCoursePlanCheckBox, &coursePlanDirty,
       [this] {
         RegimenClass &c = gCourse[gCourseNum];
         c.planComplete = !c.planComplete;
         CourseChanged();
       }},
      {mCourseSimCheckBox, &courseSimDirty,
       [this] {
         RegimenClass &c = gCourse[gCourseNum];
         SetSimulation(c, !c.simulation);
         update();
       }},
      {mCourseBIDCheckBox, &courseBIDDirty,
       [this] {
         RegimenClass &c = gCourse[gCourseNum];
         c.BID = !c.BID;
         c.numDays = CalcNumDays(c, PlanHolidays());
         CourseChanged();
       }},
  };
  for (const Toggle &t : toggles) {
    bool *flag = t.flag;
    auto act = t.act;
    connect(t.box, &QCheckBox::clicked, this, [flag, act] {
      *flag = true;
      if (!*flag)
        return;
      *flag = false;
      act();
    });
  }

  struct LockBinding {
    QRadioButton *button;
    bool *flag;
    std::function<void(RegimenClass &)> write;
  };
  const LockBinding locks[] = {
      {mCourseTDLock, &courseTDLockDirty, [](RegimenClass &c) { c.EBRTLockedField = 0; }},
      {mCourseNumFLock, &courseNFLockDirty, [](RegimenClass &c) { c.EBRTLockedField = 1; }},
      {mCourseRxFLock, &CourseRxFLockDirty,
       [](RegimenClass &c) {
         if (c.type == 3)
           c.LDRLockedField = 2;
         else if (c.type != 4)
           c.EBRTLockedField = 2;
       }},
      {mCourseTimeLock, &courseTimeLockDirty, [](RegimenClass &c) { c.LDRLockedField = 4; }},
      {mCourseDRLock, &courseDRLockDirty, [](RegimenClass &c) { c.LDRLockedField = 3; }},
  };
  for (const LockBinding &l : locks) {
    bool *flag = l.flag;
    auto write = l.write;
    connect(l.button, &QRadioButton::clicked, this, [this, flag, write] {
      *flag = true;
      if (!*flag)
        return;
      *flag = false;
      write(gCourse[gCourseNum]);
      UpdateLockBtns();
    });
  }

  // The preset title menu, built afresh at each click. Only a chosen item
  // raises its flag, so a menu closed without a choice leaves none set.
  connect(mCourseTitlePopupArrow, &PopupArrow::ConstructContextualMenu, this, [](QMenu *menu, int, int) {
    for (const auto &[entry, items] : TitlePresets()) {
      QMenu *sub = menu->addMenu(entry);
      for (const QString &item : items)
        sub->addAction(item);
    }
  });
  connect(mCourseTitlePopupArrow, &PopupArrow::ContextualMenuAction, this, [this](QAction *item) {
    courseTitleDisclosureDirty = true;
    if (!item || !courseTitleDisclosureDirty)
      return;
    courseTitleDisclosureDirty = false;
    courseTitleDirty = true;
    mCourseTitle->setText(item->text());
    CourseTitle_TextChange();
    update();
  });

  const std::pair<UpDownArrows *, void (QelWndw::*)(bool, bool)> arrows[] = {
      {mCourseTDArrows, &QelWndw::CourseTDArrows_Step},
      {mCourseNumFArrows, &QelWndw::CourseNumFArrows_Step},
      {mCourseRxFArrows, &QelWndw::CourseRxFArrows_Step},
      {mCourseTimeArrows, &QelWndw::CourseTimeArrows_Step},
      {mCourseDRArrows, &QelWndw::CourseDRArrows_Step},
      {mCourseRBEArrows, &QelWndw::CourseRBEArrows_Step},
      {mCourseDoseRxPctArrows, &QelWndw::CourseDoseRxPctArrows_Step},
      {mCourseDoseTxPctArrows, &QelWndw::CourseDoseTxPctArrows_Step},
  };
  for (const auto &[control, step] : arrows) {
    const auto handler = step;
    connect(control, &UpDownArrows::Up, this, [this, handler](bool larger) { (this->*handler)(true, larger); });
    connect(control, &UpDownArrows::Down, this, [this, handler](bool larger) { (this->*handler)(false, larger); });
  }
}

// ---- Active course and the refreshes ----

void QelWndw::SetActiveCourse(int index) {
  gCourseNum = index;
  UpdateAllTreatment();
  CourseChanged();
}

void QelWndw::UpdateAllTreatment() {
  if (gCourseNum < 0 || gCourseNum >= kNumCourses)
    return;
  UpdateBioModel();
  UpdateLQMode();
  UpdateDoseRxPct();
  UpdateDoseTxPct();
  UpdateRBE();
  UpdateABState();
  UpdateAB();
  UpdateDT();
  UpdateGARatio();
  UpdateHeader();
  switch (gCourse[gCourseNum].type) {
  case 0:
  case 1:
  case 2:
  case 5:
    UpdateCourseEBRTTotalDose();
    UpdateNF();
    UpdateDpF();
    break;
  case 3:
    UpdateCourseLDRTotalDose();
    UpdateNF();
    UpdateDpF();
    UpdateDoseRate();
    UpdateTime();
    break;
  case 4:
    UpdateCoursePermTotalDose();
    UpdateDoseRate();
    break;
  default: break;
  }
}

void QelWndw::UpdateBtns() {
  UpdateCourseBtns();
  UpdateAcuteBtns(), UpdateRepopBtns(), UpdateUse2ABBtn(), UpdateUseTangentBtn(), UpdateABMenu(); // biology group
}

void QelWndw::UpdateCourseBtns() {
  if (gCourseNum < 0 || gCourseNum >= kNumCourses)
    return;
  const RegimenClass &c = gCourse[gCourseNum];
  BevelButton *const buttons[kNumCourses] = {mBevelButton0, mBevelButton1, mBevelButton2, mBevelButton3,
                                            mBevelButton4, mBevelButton5, mBevelButton6, mBevelButton7};
  for (int i = 0; i < kNumCourses; ++i)
    if (buttons[i]->isChecked() != (i == gCourseNum))
      buttons[i]->setChecked(i == gCourseNum);

  const QString n = QStringLiteral("Course ") + QString::number(gCourseNum + 1);
  QString text;
  if (c.include && c.simulation)
    text = n + QStringLiteral(" is included as a simulation and will NOT be included in scheduling, calculation of "
                              "total dose or total BED.");
  else if (c.include)
    text = QStringLiteral("BEDn from ") + n +
           QStringLiteral(" will be summed with BEDn from other included courses in the calculation of total BED.");
  else
    text = n + QStringLiteral(" is currently NOT included in scheduling or the calculation of total BED. To include "
                              "this course click the 'include' checkbox.");
  if (mInclText->toPlainText() != text)
    mInclText->setPlainText(text);

  const QColor colour = gCourseColor[gCourseNum];
  for (QWidget *w : std::initializer_list<QWidget *>{mCourseTD, mCourseRxF, mCourseDoseRate, mCourseTime, mCourseRBE,
                                                     mCourseTitle, mCourseDoseRxPct, mCourseDoseTxPct, mInclText})
    SetBackground(w, colour);

  const int typeRow = c.type >= 0 && c.type < gCourseTypeToMenu.size() ? gCourseTypeToMenu[c.type] : 0;
  mCourseTypeMenu->setCurrentIndex(typeRow);
  mCourseIsotopeMenu->setCurrentIndex(GetIsotopeMenuIndex(c.isotope));
  mCourseBIDCheckBox->setChecked(c.BID);

  const QColor seqColour = c.sequence == 1 ? gDarkRedC : c.sequence == 2 ? gBrightRedC : gBlackC;
  mCourseSequence->setText(c.sequence == 0   ? QStringLiteral("Sequential")
                           : c.sequence == 1 ? QStringLiteral("Overlapping")
                           : c.sequence == 2 ? QStringLiteral("Concomitant")
                                             : QStringLiteral("?"));
  QPalette sp = mCourseSequence->palette();
  sp.setColor(QPalette::WindowText, seqColour);
  mCourseSequence->setPalette(sp);

  mCourseSimCheckBox->setChecked(c.simulation);
  mCourseIncludeCheckBox->setChecked(c.include);
  mCoursePlanCheckBox->setChecked(c.planComplete);
  if (c.TxDaysPerWk >= 1 && c.TxDaysPerWk <= 7)
    mCourseTxDaysPerWkMenu->setCurrentIndex(c.TxDaysPerWk - 1);

  UpdateThalf();
  UpdateCourseTitle();
  UpdateLockBtns();
}

// ---- Modality and radionuclide ----

void QelWndw::SetCourseType(RegimenClass &course, int type) {
  course.type = type;
  switch (type) {
  case 2:
  case 3:
  case 4: course.RBE = GetIsotopeRBE(course.isotope); break;
  default: course.RBE = 1; break;
  }
  UpdateRBE();
}

void QelWndw::SetCourseIsotope(RegimenClass &course, int row) {
  if (row < 0 || row >= gIsotope.size())
    return;
  course.isotope = gIsotope[row];
  course.RBE = GetIsotopeRBE(course.isotope);
}

int QelWndw::GetIsotopeMenuIndex(int code) {
  switch (code) {
  case 103: return 1;
  case 125: return 2;
  case 137: return 3;
  case 192: return 4;
  case 198: return 5;
  case 222: return 6;
  case 226: return 7;
  default: return 0;
  }
}

void QelWndw::UpdateThalf() {
  const double d = GetIsotopeThalf(gCourse[gCourseNum].isotope) / 24.0;
  QString text;
  if (d < 365.25) {
    text = QString::number(d, 'f', 1) + QStringLiteral(" days");
  } else {
    const double y = d / 365.25;
    text = (y < 10 ? QString::number(y, 'f', 2) : QString::number(y, 'f', 0)) + QStringLiteral(" years");
  }
  mCourseThalfText->setText(text);
}

void QelWndw::SetDefaultAB() {
  RegimenClass &c = gCourse[gCourseNum];
  c.Alpha = 0.3;
  c.Tpot = 5.0;
  c.Tgap = 14.0;
  c.doseRxPct = 100;
  c.doseTxPct = 100;
  if (gAcuteEffects) {
    gAcuteName = QStringLiteral("none");
    gABAcute = 10;
    gABAcuteMin = gABAcuteMax = 10;
    c.Thalf = 1.5;
  } else {
    gLateName = QStringLiteral("none");
    gABLate = 3;
    gABLateMin = gABLateMax = 3;
  }
  auto set = [&c](double total, int n, double perFraction) {
    c.totalDose = total;
    c.numFractions = n;
    c.RxFrac = perFraction;
  };
  switch (c.type) {
  case 0:
  case 2:
  case 3:
  case 4:
    if (gAcuteEffects)
      set(6000, 30, 200);
    else
      set(4500, 25, 180);
    break;
  case 1: set(2000, 5, 400); break;
  // The late defaults name no SBRT doses: the course keeps its own.
  case 5:
    if (gAcuteEffects)
      set(2000, 2, 1000);
    break;
  default: break;
  }
}

// ---- Title, flags and schedule ----

void QelWndw::CourseTitle_TextChange() {
  if (!courseTitleDirty)
    return;
  courseTitleDirty = false;
  RegimenClass &c = gCourse[gCourseNum];
  c.name = mCourseTitle->text();
  // A new title changes no dose: the list and the calendar are redrawn, the
  // plan is not recomputed.
  BuildCourseList();
  if (c.include)
    UpdateCalendarCourse();
  UpdateDocuments(this);
  repaint();
}

void QelWndw::UpdateCourseTitle() {
  const QString &name = gCourse[gCourseNum].name;
  if (mCourseTitle->text() != name)
    mCourseTitle->setText(name);
}

void QelWndw::SetSimulation(RegimenClass &course, bool on) {
  course.simulation = on;
  UpdateBtns();
  CourseChanged();
}

// ---- Locks and field availability ----

void QelWndw::EnableCourseTD(bool editable) {
  mCourseTD->setReadOnly(!editable);
  mCourseTD->setEnabled(editable);
  Show(mCourseTDArrows, editable);
  Show(mCourseTDLock, editable);
}

void QelWndw::EnableCourseNumF(bool show, bool showLock, bool showBID) {
  mCourseNumFLabel->setVisible(show);
  Show(mCourseNumF, show);
  Show(mCourseNumFArrows, show);
  Show(mCourseNumFLock, showLock);
  Show(mCourseBIDCheckBox, showBID);
}

void QelWndw::EnableCourseRxF(bool show) {
  mCourseRxFLabel->setVisible(show);
  Show(mCourseRxF, show);
  Show(mCourseRxFArrows, show);
  Show(mCourseRxFLock, show);
}

void QelWndw::EnableCourseDoseRate(bool show, bool showLock) {
  mCourseDRLabel->setVisible(show);
  Show(mCourseDoseRate, show);
  Show(mCourseDRArrows, show);
  Show(mCourseDRLock, showLock);
}

void QelWndw::EnableCourseTime(bool show) {
  mCourseTimeLabel->setVisible(show);
  Show(mCourseTime, show);
  Show(mCourseTimeArrows, show);
  Show(mCourseTimeLock, show);
}

void QelWndw::UpdateLockBtns() {
  if (gCourseNum < 0 || gCourseNum >= kNumCourses)
    return;
  const RegimenClass &c = gCourse[gCourseNum];
  const int t = c.type;
  if (t < 0 || t > 5)
    return;
  const bool fractionated = t == 0 || t == 1 || t == 2 || t == 5;
  const bool ldr = t == 3, perm = t == 4;

  const bool radionuclide = t == 2 || ldr || perm;
  for (QWidget *w : std::initializer_list<QWidget *>{mCourseRadionuclideLabel, mCourseIsotopeMenu, mCourseThalfText})
    w->setVisible(radionuclide);

  EnableCourseTD(fractionated);
  EnableCourseNumF(!perm, fractionated, fractionated);
  EnableCourseRxF(!perm);
  EnableCourseDoseRate(ldr || perm, ldr);
  EnableCourseTime(ldr);

  mCourseTxDaysLabel->setVisible(fractionated);
  mCourseTxDaysPerWkMenu->setVisible(fractionated);

  if ((t == 1 || t == 5) && c.numFractions > 5)
    SetColours(mCourseNumF, gLightRedC, gWhiteC);
  else
    SetColours(mCourseNumF, gCourseColor[gCourseNum], gBlackC);

  // The radio buttons share a parent, so setting one on turns the others
  // off; none of them reacts, their handlers only answer clicks.
  auto lockOn = [](QRadioButton *b) { b->setChecked(true); };
  if (fractionated) {
    const int lock = c.EBRTLockedField;
    if (lock == 0)
      lockOn(mCourseTDLock);
    else if (lock == 1)
      lockOn(mCourseNumFLock);
    else if (lock == 2)
      lockOn(mCourseRxFLock);
    mCourseTD->setEnabled(lock != 0);
    mCourseTDArrows->setEnabled(lock != 0);
    mCourseNumF->setEnabled(lock != 1);
    mCourseNumFArrows->setEnabled(lock != 1);
    mCourseRxF->setEnabled(lock != 2);
    mCourseRxFArrows->setEnabled(lock != 2);
  } else if (ldr) {
    const int lock = c.LDRLockedField;
    if (lock == 2)
      lockOn(mCourseRxFLock);
    else if (lock == 3)
      lockOn(mCourseDRLock);
    else if (lock == 4)
      lockOn(mCourseTimeLock);
    mCourseRxF->setEnabled(lock != 2);
    mCourseRxFArrows->setEnabled(lock != 2);
    mCourseDoseRate->setEnabled(lock != 3);
    mCourseDRArrows->setEnabled(lock != 3);
    mCourseTime->setEnabled(lock != 4);
    mCourseTimeArrows->setEnabled(lock != 4);
  }
}
