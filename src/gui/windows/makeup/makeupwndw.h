#pragma once

#include "plan/makeup.h"
#include "widgets/arrows.h"
#include "widgets/sheet.h"
#include "widgets/windowkit.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

class OpenPlan;
class SettingsRows;

#define MAKEUP_WNDW_CONTROLS(X) \
  X(QTextEdit, TextArea1) \
  X(QLabel, StaticText11) \
  X(QRadioButton, AcuteBtn) \
  X(QRadioButton, LateBtn) \
  X(QLabel, StaticText10) \
  X(QLabel, IntendedLabel) \
  X(QComboBox, IntendedCourseMenu) \
  X(QLabel, IntendedCourseInfo) \
  X(QLabel, IntendedBEDLabel) \
  X(QLabel, IntendedBEDText) \
  X(QLabel, DeliveredBEDLabel) \
  X(QLabel, DeliveredBEDText) \
  X(QLabel, MakeupBEDLabel) \
  X(QLabel, MakeupBEDText) \
  X(QLabel, StaticText1) \
  X(QComboBox, MakeupCourseMenu) \
  X(QLabel, NumFLabel) \
  X(QLineEdit, NumFractions) \
  X(UpDownArrows, NumFracArrows) \
  X(QPushButton, DefaultBtn) \
  X(QPushButton, CancelBtn) \
  X(QPushButton, OKBtn)

// The make-up sheet: the course that delivers the BED still owed to an
// intended course, a copy of it with its dose solved, installed in a plan
// course. A window-modal sheet over the planning window, created for
// each showing with defaults drawn from the plan, and gone when it closes.
class MakeupWndw : public Sheet {
  Q_OBJECT
public:
  // The open sheet, or a new one over parent (its Open event run).
  static MakeupWndw *instance(QWidget *parent);
  static MakeupWndw *current();
  ~MakeupWndw() override;

  static constexpr int kWidth = 700;
  static constexpr int kHeight = 350;

#define MAKEUP_WNDW_ACCESSOR(Kind, Name) \
  Kind *Name() const { return m##Name; }
  MAKEUP_WNDW_CONTROLS(MAKEUP_WNDW_ACCESSOR)
#undef MAKEUP_WNDW_ACCESSOR

  // ---- State ----
  bool makeupAcute = false;
  int intendedCourseNum = 0;
  int makeupCourseNum = 0;
  int makeupFractions = 0;
  double makeupBED = 0; // Gy owed, 0 when nothing is
  EditFlag acuteDirty, lateDirty, makeupCourseDirty, intendedCourseDirty;

  // ---- Operations ----
  void Event_Open();
  void Init();
  int InitIntendedCourse() const;
  int InitMakeupCourse() const;
  int InitNumFractions() const;
  void UpdateBtns();
  void UpdateFields();
  void UpdateNF();
  void UpdateWindow();
  void HandleIntendedChanged();
  void HandleReactionsChanged();
  // Has the open plan solve the make-up and install it; when the plan
  // refuses (nothing owed, a course that cannot be made of those fractions)
  // nothing changes, the user is told why and false comes back.
  bool CalculateMakeup();
  // Calculate is offered: something is owed, the make-up course is free and
  // gets at least one fraction; its help tag says which of these fails.
  void EnableCalculate();

  // ---- Handlers ----
  void AcuteBtn_Action();
  void LateBtn_Action();
  void IntendedCourseMenu_Change(int row);
  void MakeupCourseMenu_Change(int row);
  void OKBtn_Action();
  void CancelBtn_Action();
  void DefaultBtn_Action();

protected:
  void CancelSheet() override;

private:
  // The sheet reads and changes the plan it is handed; its creator hands it.
  MakeupWndw(OpenPlan &plan, QWidget *parent);
  OpenPlan &mPlan;
  // The plan the sheet's choices were made on.
  quint64 mPlanIdentity = 0;
  MakeupChoice Choice() const;
  void CreateControls(); // makeupwndw_layout.cpp
  void BindControls();   // makeupwndw_bindings.cpp

#define MAKEUP_WNDW_MEMBER(Kind, Name) Kind *m##Name = nullptr;
  MAKEUP_WNDW_CONTROLS(MAKEUP_WNDW_MEMBER)
#undef MAKEUP_WNDW_MEMBER
  // The fractions field and its arrows, bound to makeupFractions.
  SettingsRows *mValues = nullptr;
};
