#pragma once

#include "model/regimen.h"
#include "plan/openplan.h"
#include "widgets/settingsform.h"
#include "widgets/sheet.h"
#include "widgets/windowkit.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class SettingsRows;

#define BIOLOGY_WNDW_CONTROLS(X) \
  X(QPushButton, PushButton1) \
  X(QPushButton, PushButton2) \
  X(QPushButton, DefaultBtn) \
  X(QGroupBox, GroupBox1) \
  X(QLabel, StaticText11) \
  X(QLabel, StaticText12) \
  X(QLabel, StaticText13) \
  X(QLabel, StaticText14) \
  X(QLabel, StaticText15) \
  X(QLabel, StaticText16) \
  X(QLabel, StaticText17) \
  X(QLabel, StaticText18) \
  X(QLabel, StaticText19) \
  X(QLabel, StaticText20) \
  X(QLabel, StaticText35) \
  X(QLabel, StaticText36) \
  X(QCheckBox, LQUseKCheckBox) \
  X(QLineEdit, LQAlphaField) \
  X(QLineEdit, LQTpotField) \
  X(QLineEdit, LQThalfField) \
  X(QLineEdit, LQkField) \
  X(QLineEdit, LQTkField) \
  X(QLineEdit, LQTgapField) \
  X(QLineEdit, LQLateRepairField) \
  X(QLabel, StaticText39) \
  X(QLabel, StaticText40) \
  X(QCheckBox, LQUseLateRepairCheckBox) \
  X(QLabel, StaticText351) \
  X(QCheckBox, LQUseTminus1CheckBox) \
  X(QLabel, StaticText361) \
  X(QLabel, LQTxLabel) \
  X(QGroupBox, GroupBox4) \
  X(QLabel, StaticText31) \
  X(QLabel, StaticText32) \
  X(QLabel, StaticText33) \
  X(QLabel, StaticText34) \
  X(QLineEdit, TDFdPower) \
  X(QLineEdit, TDFTNPower) \
  X(QLabel, StaticText1) \
  X(QLineEdit, courseName) \
  X(QPushButton, CopyToAllBtn) \
  X(QGroupBox, GroupBox5) \
  X(QLabel, StaticText38) \
  X(QLineEdit, DTkField) \
  X(QLabel, StaticText37)

// The biology parameter sheet: edits the repopulation, repair and TDF
// parameters of one course (a plan course or the ESC course) and the plan's
// LQ-L slope modifier. It edits a copy of every course's biology and of the
// slope modifiers (Copy to All Courses reaches them all), taken when it
// opens: nothing outside the sheet changes until OK, which hands the copy to
// the open plan in one command (a recompute, or the ESC course solved), and
// Cancel drops it. A window-modal dialog over its opener, created for each
// showing and destroyed when it closes.
class BiologyWndw : public Sheet {
  Q_OBJECT
public:
  // The open sheet, or a new one over parent bound to plan course 0..7 or
  // the ESC course (OpenPlan::kESCCourse).
  static BiologyWndw *instance(QWidget *parent, int course);
  static BiologyWndw *current();
  ~BiologyWndw() override;

  static constexpr int kWidth = 640;
  static constexpr int kHeight = 539;

#define BIOLOGY_WNDW_ACCESSOR(Kind, Name) \
  Kind *Name() const { return m##Name; }
  BIOLOGY_WNDW_CONTROLS(BIOLOGY_WNDW_ACCESSOR)
#undef BIOLOGY_WNDW_ACCESSOR

  void Event_Open();
  void Event_Activate();
  void Init();
  void UpdateAll();
  void UpdateTx();
  void ValidateCourse();
  void CopyToAllCourses();

  void PushButton1_Action(); // OK
  void PushButton2_Action(); // Cancel
  void DefaultBtn_Action();
  void CopyToAllBtn_Action();

  // The course shown, for its title and length, which the sheet never
  // changes.
  const RegimenClass *pCourse = nullptr;
  // The sheet's copy of what it edits.
  const CourseBiologies &Edited() const { return mForm.Copy(); }

protected:
  bool event(QEvent *e) override;
  void CancelSheet() override;

private:
  // The sheet edits the plan it is handed; its creator hands it.
  BiologyWndw(OpenPlan &plan, QWidget *parent, int course);
  OpenPlan &mPlan;
  void CreateControls(); // biologywndw_layout.cpp
  void BindControls();   // biologywndw_bindings.cpp
  // The fields and boxes: rows on the copy of the shown course's biology
  // and, for DTk, of the slope modifier of the effects in view.
  void BindValues();
  SettingsRows *mRows = nullptr;
  // The shown course's biology in the copy.
  CourseBiology &Shown();

  int mCourse = 0; // the plan course, or OpenPlan::kESCCourse
  // The plan the copy was taken from.
  quint64 mPlanIdentity = 0;
  CourseBiologies mOpening;
  SettingsForm<CourseBiologies> mForm;
  CourseBiology mNone; // what a sheet on no course edits

#define BIOLOGY_WNDW_MEMBER(Kind, Name) Kind *m##Name = nullptr;
  BIOLOGY_WNDW_CONTROLS(BIOLOGY_WNDW_MEMBER)
#undef BIOLOGY_WNDW_MEMBER
};
