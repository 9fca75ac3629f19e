#pragma once

#include "widgets/singlewindow.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The patient's stage, protocol, e-mail permission and copy addresses. The
// dialog edits a copy of them taken when it opens; OK hands the copy to the
// open plan, provided that it is still the plan the copy was taken from, and
// Cancel drops it, writing nothing. Window-modal on the planning window.
#include "model/patient.h"

class OpenPlan;

class PatientWndw : public QDialog, public SingleWindow<PatientWndw> {
  Q_OBJECT
public:
  static PatientWndw &instance();

  static constexpr int kWidth = 525;
  static constexpr int kHeight = 300;

  // Takes a fresh snapshot and shows the dialog modal within parent.
  void OpenOn(QWidget *parent);

  QLineEdit *Stage() const { return mStage; }
  QLineEdit *Protocol() const { return mProtocol; }
  QPlainTextEdit *EmailCC() const { return mEmailCC; }
  QCheckBox *emailOK() const { return mEmailOK; }
  QPushButton *DefaultBtn() const { return mDefaultBtn; }
  QPushButton *CancelBtn() const { return mCancelBtn; }
  QPushButton *OKBtn() const { return mOKBtn; }

  void Init();
  void UpdateWindow();
  // The controls from the copy.
  void UpdateFields();
  void UpdateBtns();
  // The copy taken from the open plan's patient, and the copy back to what
  // it held at the opening.
  void PushPatient();
  void PopPatient();
  // The copy as the dialog holds it.
  const PatientClass &Edited() const { return mEdit; }

  void Stage_TextChange();
  void Protocol_TextChange();
  void EmailCC_TextChange();
  void emailOK_Action();
  void OKBtn_Action();
  void CancelBtn_Action();
  void DefaultBtn_Action();

  // The copy list as addresses: entries separated by commas, semicolons,
  // blanks or line ends, each a bare address (no display name, no angle
  // brackets, no quotes). False with the first bad entry otherwise.
  static bool ValidateEmailCC(const QString &text, QString *badEntry = nullptr);

  bool stageDirty = false, protocolDirty = false, emailccDirty = false, emailOKDirty = false;

protected:
  void reject() override; // Escape: as Cancel
  void done(int result) override;

private:
  // The plan whose patient the dialog edits; its creator hands it.
  explicit PatientWndw(OpenPlan &plan);
  OpenPlan &mPlan;
  // The patient as the plan held it at the opening, the copy edited, and
  // the plan it was taken from.
  PatientClass mOpening, mEdit;
  quint64 mPlanIdentity = 0;
  QLineEdit *mStage = nullptr;
  QLineEdit *mProtocol = nullptr;
  QPlainTextEdit *mEmailCC = nullptr;
  QCheckBox *mEmailOK = nullptr;
  QPushButton *mDefaultBtn = nullptr;
  QPushButton *mCancelBtn = nullptr;
  QPushButton *mOKBtn = nullptr;
  bool mWriting = false; // the program is writing the fields
};
