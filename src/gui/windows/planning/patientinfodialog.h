#pragma once

#include "widgets/singlewindow.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The patient's stage, protocol, e-mail permission and copy addresses, edited
// live in the open plan's patient; Cancel puts back what they were when the
// dialog opened. Window-modal on the planning window.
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
  void UpdateFields();
  void UpdateBtns();
  void PushPatient();
  void PopPatient();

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
  QString saveStage, saveProtocol, saveEmailCC;
  bool saveemailOK = true;

protected:
  void reject() override; // Escape: as Cancel
  void done(int result) override;

private:
  // The plan whose patient the dialog edits; its creator hands it.
  explicit PatientWndw(OpenPlan &plan);
  OpenPlan &mPlan;
  QLineEdit *mStage = nullptr;
  QLineEdit *mProtocol = nullptr;
  QPlainTextEdit *mEmailCC = nullptr;
  QCheckBox *mEmailOK = nullptr;
  QPushButton *mDefaultBtn = nullptr;
  QPushButton *mCancelBtn = nullptr;
  QPushButton *mOKBtn = nullptr;
  bool mWriting = false; // the program is writing the fields
};
