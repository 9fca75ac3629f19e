#include "windows/planning/patientinfodialog.h"

#include "plan/openplan.h"
#include "platform/uiseam.h"
#include "services/plancopy.h"
#include "services/printing.h"
#include "services/refresh.h"
#include "state/globals.h"
#include "widgets/controltable.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <array>

namespace {

// clang-format off
const std::array<ControlSpec, 11> kControls = {{
    {.name = "StaticText1", .kind = ControlKind::Label, .left = 20, .top = 14, .width = 100, .height = 20,
     .text = "Disease stage:", .tabIndex = 4},
    {.name = "Stage", .kind = ControlKind::LineEdit, .left = 130, .top = 13, .width = 375, .height = 22,
     .tabIndex = 6, .helpTag = "Disease stage."},
    {.name = "StaticText3", .kind = ControlKind::Label, .left = 20, .top = 46, .width = 100, .height = 20,
     .text = "Tx protocol:", .tabIndex = 5},
    {.name = "Protocol", .kind = ControlKind::LineEdit, .left = 130, .top = 45, .width = 375, .height = 22,
     .tabIndex = 7, .helpTag = "Treatment protocol."},
    {.name = "GroupBox1", .kind = ControlKind::GroupBox, .left = 20, .top = 87, .width = 485, .height = 152,
     .text = "Email Settings for this Patient", .tabIndex = 0},
    {.name = "emailOK", .kind = ControlKind::CheckBox, .left = 40, .top = 113, .width = 445, .height = 20,
     .text = "Allow email regarding this patient to be sent to doctors and planners", .tabIndex = 2,
     .helpTag = "When checked, doctors and planners will receive email regarding this patient's treatment progress "
                "and upcoming course changes. Patient email is enabled by default.",
     .parent = "GroupBox1"},
    {.name = "StaticText5", .kind = ControlKind::Label, .left = 40, .top = 141, .width = 334, .height = 20,
     .text = "When emailing the doctor, send cc notifications to:", .tabIndex = 0, .parent = "GroupBox1"},
    {.name = "EmailCC", .kind = ControlKind::EditArea, .left = 40, .top = 165, .width = 445, .height = 52,
     .tabIndex = 1, .helpTag = "Other persons to cc when email regarding this patient is sent to their doctor.",
     .parent = "GroupBox1"},
    {.name = "DefaultBtn", .kind = ControlKind::PushButton, .left = 20, .top = 258, .width = 80, .height = 20,
     .text = "Default", .tabIndex = 3, .helpTag = "Clears all the fields."},
    {.name = "CancelBtn", .kind = ControlKind::PushButton, .left = 333, .top = 258, .width = 80, .height = 20,
     .text = "Cancel", .tabIndex = 2, .helpTag = "Undoes changes and exits."},
    {.name = "OKBtn", .kind = ControlKind::PushButton, .left = 425, .top = 258, .width = 80, .height = 20,
     .text = "OK", .tabIndex = 1, .helpTag = "Keeps changes and exits."},
}};
// clang-format on

// The copy list's entries: what lies between commas, semicolons, blanks and
// line ends.
QStringList CopyEntries(const QString &text) {
  static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
  return text.split(separators, Qt::SkipEmptyParts);
}

} // namespace

PatientWndw &PatientWndw::instance() {
  return Single([] { return new PatientWndw(OpenPlan::Get()); });
}

PatientWndw::PatientWndw(OpenPlan &plan) : QDialog(nullptr), mPlan(plan) {
  setObjectName(QStringLiteral("PatientWndw"));
  setWindowTitle(QStringLiteral("Qel Patient Info"));
  setWindowFlags(Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(kWidth, kHeight);
  const auto controls = BuildControls(this, kControls);
  mStage = qobject_cast<QLineEdit *>(controls.value(QStringLiteral("Stage")));
  mProtocol = qobject_cast<QLineEdit *>(controls.value(QStringLiteral("Protocol")));
  mEmailCC = qobject_cast<QPlainTextEdit *>(controls.value(QStringLiteral("EmailCC")));
  mEmailOK = qobject_cast<QCheckBox *>(controls.value(QStringLiteral("emailOK")));
  mDefaultBtn = qobject_cast<QPushButton *>(controls.value(QStringLiteral("DefaultBtn")));
  mCancelBtn = qobject_cast<QPushButton *>(controls.value(QStringLiteral("CancelBtn")));
  mOKBtn = qobject_cast<QPushButton *>(controls.value(QStringLiteral("OKBtn")));
  mEmailCC->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mEmailCC->setLineWrapMode(QPlainTextEdit::NoWrap);
  mOKBtn->setDefault(true);
  mOKBtn->setAutoDefault(true);

  connect(mStage, &QLineEdit::textEdited, this, [this] {
    stageDirty = true;
    Stage_TextChange();
  });
  connect(mProtocol, &QLineEdit::textEdited, this, [this] {
    protocolDirty = true;
    Protocol_TextChange();
  });
  // A plain text area has no user-only signal; the program's own writes are
  // fenced off instead.
  connect(mEmailCC, &QPlainTextEdit::textChanged, this, [this] {
    if (mWriting)
      return;
    emailccDirty = true;
    EmailCC_TextChange();
  });
  connect(mEmailOK, &QCheckBox::clicked, this, [this] {
    emailOKDirty = true;
    emailOK_Action();
  });
  connect(mOKBtn, &QPushButton::clicked, this, &PatientWndw::OKBtn_Action);
  connect(mCancelBtn, &QPushButton::clicked, this, &PatientWndw::CancelBtn_Action);
  connect(mDefaultBtn, &QPushButton::clicked, this, &PatientWndw::DefaultBtn_Action);
}

void PatientWndw::OpenOn(QWidget *parent) {
  if (parent && parentWidget() != parent) {
    const Qt::WindowFlags flags = windowFlags();
    setParent(parent);
    setWindowFlags(flags);
  }
  setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  Init();
  PushPatient();
  UpdateFields();
  UpdateBtns();
  UpdateWindow();
  open();
}

void PatientWndw::Init() { stageDirty = protocolDirty = emailccDirty = emailOKDirty = false; }

void PatientWndw::UpdateWindow() { repaint(); }

void PatientWndw::UpdateFields() {
  mWriting = true;
  mStage->setText(mEdit.stage);
  mProtocol->setText(mEdit.protocol);
  if (mEmailCC->toPlainText() != mEdit.emailcc)
    mEmailCC->setPlainText(mEdit.emailcc);
  mWriting = false;
}

void PatientWndw::UpdateBtns() { mEmailOK->setChecked(mEdit.emailOK); }

void PatientWndw::PushPatient() {
  mOpening = mPlan.Courses().Value().gPatient;
  mEdit = mOpening;
  mPlanIdentity = mPlan.Identity();
}

void PatientWndw::PopPatient() { mEdit = mOpening; }

void PatientWndw::Stage_TextChange() {
  if (!stageDirty)
    return;
  stageDirty = false;
  mEdit.stage = mStage->text();
}

void PatientWndw::Protocol_TextChange() {
  if (!protocolDirty)
    return;
  protocolDirty = false;
  mEdit.protocol = mProtocol->text();
}

void PatientWndw::EmailCC_TextChange() {
  if (!emailccDirty)
    return;
  emailccDirty = false;
  mEdit.emailcc = mEmailCC->toPlainText();
}

void PatientWndw::emailOK_Action() {
  if (!emailOKDirty)
    return;
  emailOKDirty = false;
  mEdit.emailOK = !mEdit.emailOK;
  UpdateBtns();
}

bool PatientWndw::ValidateEmailCC(const QString &text, QString *badEntry) {
  // A bare address: no blanks, quotes, angle brackets, commas or control
  // characters anywhere, one "@", and a dotted domain.
  static const QRegularExpression address(
      QStringLiteral(R"(^[A-Za-z0-9!#$%&'*+/=?^_`{|}~.-]+@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+$)"));
  const QStringList entries = CopyEntries(text);
  for (const QString &entry : entries) {
    const bool ok = address.match(entry).hasMatch() && !entry.startsWith(QLatin1Char('.')) &&
                    !entry.contains(QLatin1String("..")) && entry.size() <= 254;
    if (!ok) {
      if (badEntry)
        *badEntry = entry;
      return false;
    }
  }
  // Anything the split swallowed that is neither a separator nor part of an
  // entry (control characters other than line ends) would not show up above.
  for (const QChar ch : text)
    if (ch.category() == QChar::Other_Control && ch != QLatin1Char('\n') && ch != QLatin1Char('\r') &&
        ch != QLatin1Char('\t')) {
      if (badEntry)
        *badEntry = text.trimmed();
      return false;
    }
  return true;
}

void PatientWndw::OKBtn_Action() {
  QString bad;
  if (!ValidateEmailCC(mEdit.emailcc, &bad)) {
    MsgBox(QStringLiteral("\"") + bad +
           QStringLiteral("\" is not an e-mail address. Enter the cc addresses alone, "
                          "separated by commas or on lines of their own."));
    return;
  }
  if (!StillThePlanCopied(mPlan, mPlanIdentity)) {
    QDialog::reject();
    return;
  }
  OpenPlan &plan = mPlan;
  plan.SetPatientField(PatientField::Stage, mEdit.stage);
  plan.SetPatientField(PatientField::Protocol, mEdit.protocol);
  // Kept as a plain comma-separated list: whatever later puts it into a mail
  // header never meets a line break from the text area.
  plan.SetPatientField(PatientField::EmailCC, CopyEntries(mEdit.emailcc).join(QStringLiteral(", ")));
  plan.SetPatientFlag(PatientFlag::EmailOK, mEdit.emailOK);
  accept();
}

void PatientWndw::CancelBtn_Action() {
  PopPatient();
  UpdateFields();
  UpdateBtns();
  UpdateWindow();
  QDialog::reject();
}

void PatientWndw::DefaultBtn_Action() {
  mEdit.stage.clear();
  mEdit.protocol.clear();
  mEdit.emailcc.clear();
  mEdit.emailOK = true;
  UpdateFields();
  UpdateBtns();
  UpdateWindow();
}

void PatientWndw::reject() { CancelBtn_Action(); }

void PatientWndw::done(int result) {
  QDialog::done(result);
  // These fields belong to the patient's database record as much as to the
  // plan: the preview follows as for a change in the database window.
  UpdateDocumentsFrom(kDocPatientDatabase);
}
