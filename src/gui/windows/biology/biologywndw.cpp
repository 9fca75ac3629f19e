// The biology parameter sheet: one course's repopulation, repair and TDF
// parameters and the plan's LQ-L slope modifier, with OK, Cancel, Default
// and Copy to All Courses.

#include "windows/biology/biologywndw.h"

#include "model/dose.h"
#include "platform/numberformat.h"
#include "platform/uiseam.h"
#include "state/globals.h"
#include "state/planbiology.h"
#include "widgets/controltable.h"
#include "widgets/numericentry.h"

#include <QEvent>

#include <functional>
#include <utility>

namespace {

BiologyWndw *gSheet = nullptr;

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kWrap = Qt::AlignLeft | Qt::AlignTop;

const std::array<ControlSpec, 45> kControls = {{
    {.name = "PushButton1", .kind = ControlKind::PushButton, .left = 540, .top = 499, .width = 80, .height = 20,
     .text = "OK", .fontSize = 12, .tabIndex = 0},
    {.name = "PushButton2", .kind = ControlKind::PushButton, .left = 448, .top = 499, .width = 80, .height = 20,
     .text = "Cancel", .fontSize = 12, .tabIndex = 1},
    {.name = "DefaultBtn", .kind = ControlKind::PushButton, .left = 20, .top = 499, .width = 80, .height = 20,
     .text = "Default", .fontSize = 12, .tabIndex = 2},
    {.name = "GroupBox1", .kind = ControlKind::GroupBox, .left = 20, .top = 33, .width = 600, .height = 282,
     .text = "LQ", .fontSize = 12, .tabIndex = 3},
    {.name = "StaticText11", .kind = ControlKind::Label, .left = 36, .top = 60, .width = 100, .height = 20,
     .text = "Alpha (1/Gy):", .fontSize = 12, .parent = "GroupBox1"},
    {.name = "StaticText12", .kind = ControlKind::Label, .left = 314, .top = 58, .width = 275, .height = 30,
     .text = "constant for the linear component of the LQ dose response curve (log cell kill per Gy).",
     .fontSize = 10, .parent = "GroupBox1", .alignment = kWrap},
    {.name = "StaticText13", .kind = ControlKind::Label, .left = 314, .top = 159, .width = 300, .height = 15,
     .text = "Generic repopulation rate parameter", .fontSize = 10, .parent = "GroupBox1"},
    {.name = "StaticText14", .kind = ControlKind::Label, .left = 36, .top = 156, .width = 100, .height = 20,
     .text = "k (Gy/day):", .fontSize = 12, .parent = "GroupBox1"},
    {.name = "StaticText15", .kind = ControlKind::Label, .left = 314, .top = 255, .width = 300, .height = 15,
     .text = "Days between brachytherapy fractions", .fontSize = 10, .parent = "GroupBox1"},
    {.name = "StaticText16", .kind = ControlKind::Label, .left = 36, .top = 251, .width = 100, .height = 20,
     .text = "Rest (days):", .fontSize = 12, .parent = "GroupBox1"},
    {.name = "StaticText17", .kind = ControlKind::Label, .left = 36, .top = 92, .width = 100, .height = 20,
     .text = "Tpot (days):", .fontSize = 12, .parent = "GroupBox1"},
    {.name = "StaticText18", .kind = ControlKind::Label, .left = 36, .top = 124, .width = 100, .height = 20,
     .text = "T 1/2 (hrs):", .fontSize = 12, .parent = "GroupBox1"},
    {.name = "StaticText19", .kind = ControlKind::Label, .left = 314, .top = 126, .width = 300, .height = 15,
     .text = "Half time for repair", .fontSize = 10, .parent = "GroupBox1"},
    {.name = "StaticText20", .kind = ControlKind::Label, .left = 314, .top = 95, .width = 300, .height = 15,
     .text = "Potential doubling time", .fontSize = 10, .parent = "GroupBox1"},
    {.name = "StaticText35", .kind = ControlKind::Label, .left = 36, .top = 188, .width = 100, .height = 20,
     .text = "Tk (days):", .fontSize = 12, .parent = "GroupBox1"},
    {.name = "StaticText36", .kind = ControlKind::Label, .left = 314, .top = 191, .width = 300, .height = 15,
     .text = "Repopulation kick-in delay", .fontSize = 10, .parent = "GroupBox1"},
    {.name = "LQUseKCheckBox", .kind = ControlKind::CheckBox, .left = 236, .top = 156, .width = 66, .height = 20,
     .text = "Auto", .fontSize = 12, .tabIndex = 0, .parent = "GroupBox1"},
    {.name = "LQAlphaField", .kind = ControlKind::LineEdit, .left = 165, .top = 60, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 1, .helpTag = "Alpha is the initial slope of the cell survival curve.",
     .parent = "GroupBox1"},
    {.name = "LQTpotField", .kind = ControlKind::LineEdit, .left = 165, .top = 92, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 2, .helpTag = "Tpot is the potential doubling time of the tumor.",
     .parent = "GroupBox1"},
    {.name = "LQThalfField", .kind = ControlKind::LineEdit, .left = 165, .top = 124, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 3, .helpTag = "The half time for repair in hours.", .parent = "GroupBox1"},
    {.name = "LQkField", .kind = ControlKind::LineEdit, .left = 165, .top = 156, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 4,
     .helpTag = "A generic repopulation rate parameter expressed in equivalent Gy per day.", .parent = "GroupBox1"},
    {.name = "LQTkField", .kind = ControlKind::LineEdit, .left = 165, .top = 188, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 5, .helpTag = "The \"kick-in\" delay for repopulation.", .parent = "GroupBox1"},
    {.name = "LQTgapField", .kind = ControlKind::LineEdit, .left = 165, .top = 251, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 6, .helpTag = "The number of days between brachytherapy fractions.",
     .parent = "GroupBox1"},
    {.name = "LQLateRepairField", .kind = ControlKind::LineEdit, .left = 165, .top = 283, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 7, .parent = "GroupBox1"},
    {.name = "StaticText39", .kind = ControlKind::Label, .left = 36, .top = 283, .width = 117, .height = 20,
     .text = "Late repair (1/yr):", .fontSize = 12, .parent = "GroupBox1"},
    {.name = "StaticText40", .kind = ControlKind::Label, .left = 314, .top = 286, .width = 300, .height = 15,
     .text = "Fractional repair of late effects per year", .fontSize = 10, .parent = "GroupBox1"},
    {.name = "LQUseLateRepairCheckBox", .kind = ControlKind::CheckBox, .left = 235, .top = 283, .width = 66,
     .height = 20, .text = "Enable", .fontSize = 12, .tabIndex = 8, .parent = "GroupBox1"},
    {.name = "StaticText351", .kind = ControlKind::Label, .left = 37, .top = 218, .width = 100, .height = 20,
     .text = "T (days):", .fontSize = 12, .parent = "GroupBox1"},
    {.name = "LQUseTminus1CheckBox", .kind = ControlKind::CheckBox, .left = 236, .top = 218, .width = 66,
     .height = 20, .text = "Tx-1", .fontSize = 12, .tabIndex = 9, .parent = "GroupBox1"},
    {.name = "StaticText361", .kind = ControlKind::Label, .left = 314, .top = 216, .width = 300, .height = 26,
     .text = "Calc. repop. using either the total # of treatment days (Tx) or the elapsed time between the 1st "
             "and last fraction (Tx-1)",
     .fontSize = 10, .parent = "GroupBox1", .alignment = kWrap},
    {.name = "LQTxLabel", .kind = ControlKind::Label, .left = 165, .top = 221, .width = 59, .height = 15,
     .fontSize = 12, .parent = "GroupBox1", .alignment = Qt::AlignCenter},
    {.name = "GroupBox4", .kind = ControlKind::GroupBox, .left = 20, .top = 391, .width = 600, .height = 92,
     .text = "TDF", .fontSize = 12, .tabIndex = 4},
    {.name = "StaticText31", .kind = ControlKind::Label, .left = 34, .top = 419, .width = 100, .height = 20,
     .text = "Power of d", .fontSize = 12, .parent = "GroupBox4"},
    {.name = "StaticText32", .kind = ControlKind::Label, .left = 314, .top = 421, .width = 300, .height = 15,
     .text = "Raise d to this power (default = 1.538)", .fontSize = 10, .parent = "GroupBox4"},
    {.name = "StaticText33", .kind = ControlKind::Label, .left = 34, .top = 450, .width = 100, .height = 20,
     .text = "Power of T/N", .fontSize = 12, .parent = "GroupBox4"},
    {.name = "StaticText34", .kind = ControlKind::Label, .left = 314, .top = 453, .width = 300, .height = 15,
     .text = "Raise T/N to this power (default = -0.169)", .fontSize = 10, .parent = "GroupBox4"},
    {.name = "TDFdPower", .kind = ControlKind::LineEdit, .left = 163, .top = 418, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 0, .helpTag = "A parameter used for NSD calculations.", .parent = "GroupBox4"},
    {.name = "TDFTNPower", .kind = ControlKind::LineEdit, .left = 163, .top = 450, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 1, .helpTag = "A parameter used for NSD calculations.", .parent = "GroupBox4"},
    {.name = "StaticText1", .kind = ControlKind::Label, .left = 20, .top = 9, .width = 46, .height = 20,
     .text = "Title:", .fontSize = 12},
    {.name = "courseName", .kind = ControlKind::LineEdit, .left = 76, .top = 11, .width = 300, .height = 20,
     .text = "Course #", .fontSize = 12, .enabled = false},
    {.name = "CopyToAllBtn", .kind = ControlKind::PushButton, .left = 241, .top = 499, .width = 158, .height = 20,
     .text = "Copy to All Courses", .fontSize = 12, .tabIndex = 5},
    {.name = "GroupBox5", .kind = ControlKind::GroupBox, .left = 20, .top = 318, .width = 600, .height = 61,
     .text = "LQ-L", .tabIndex = 6},
    {.name = "StaticText38", .kind = ControlKind::Label, .left = 36, .top = 348, .width = 100, .height = 20,
     .text = "DTk:", .fontSize = 12, .parent = "GroupBox5"},
    {.name = "DTkField", .kind = ControlKind::LineEdit, .left = 166, .top = 349, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 0, .parent = "GroupBox5"},
    {.name = "StaticText37", .kind = ControlKind::Label, .left = 314, .top = 345, .width = 267, .height = 30,
     .text = "Slope modifier when gamma is constrained to be the tangent to the LQ curve at DT (usually = 1.0) ",
     .fontSize = 10, .parent = "GroupBox5", .alignment = kWrap},
}};

void Write(QLineEdit *field, const QString &text) {
  if (field->text() != text)
    field->setText(text);
}

void SetCheck(QCheckBox *box, bool on) {
  if (box->isChecked() != on)
    box->setChecked(on);
}

// A press arms the control's flag; the press goes on as usual.
class SheetPressFlag : public QObject {
public:
  SheetPressFlag(QObject *owner, bool *flag) : QObject(owner), mFlag(flag) {}

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::MouseButtonPress)
      *mFlag = true;
    return false;
  }

private:
  bool *mFlag;
};

// Runs a check when the field loses the focus, which ends an entry.
class DTkEntryEnd : public QObject {
public:
  DTkEntryEnd(QObject *owner, std::function<void()> check) : QObject(owner), mCheck(std::move(check)) {}

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::FocusOut)
      mCheck();
    return false;
  }

private:
  std::function<void()> mCheck;
};

// The ten values that Copy to All Courses carries.
void CopyBiology(const RegimenClass &from, RegimenClass &to) {
  to.Tpot = from.Tpot;
  to.Thalf = from.Thalf;
  to.k = from.k;
  to.Tk = from.Tk;
  to.Alpha = from.Alpha;
  to.Tgap = from.Tgap;
  to.useK = from.useK;
  to.useTminus1 = from.useTminus1;
  to.TDFdPower = from.TDFdPower;
  to.TDFTNPower = from.TDFTNPower;
}

} // namespace

BiologyWndw *BiologyWndw::instance(QWidget *parent) {
  if (!gSheet) {
    gSheet = new BiologyWndw(parent);
    gSheet->Event_Open();
  }
  return gSheet;
}

BiologyWndw *BiologyWndw::current() { return gSheet; }

BiologyWndw::BiologyWndw(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("BiologyWndw"));
  setWindowTitle(QStringLiteral("LQ and TDF Parameters"));
  // Window-modal over its opener, with no frame buttons: OK and Cancel are
  // the only ways out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowModality(Qt::WindowModal);
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(kWidth, kHeight);
  setSizeGripEnabled(false);
  CreateControls();
  BindControls();
}

BiologyWndw::~BiologyWndw() {
  // The field may lose the focus while the sheet is taken down; by then
  // there is nothing left to check it against.
  delete mDTkEntryEnd;
  if (gSheet == this)
    gSheet = nullptr;
}

void BiologyWndw::CreateControls() {
  const auto controls = BuildControls(this, kControls);
#define BIOLOGY_WNDW_FIND(Kind, Name) m##Name = qobject_cast<Kind *>(controls.value(QStringLiteral(#Name)));
  BIOLOGY_WNDW_CONTROLS(BIOLOGY_WNDW_FIND)
#undef BIOLOGY_WNDW_FIND
  for (QLabel *l : {mStaticText12, mStaticText361, mStaticText37})
    l->setWordWrap(true);
  // The slope modifier belongs to no course: its field stays white.
  QPalette dtk = mDTkField->palette();
  dtk.setColor(QPalette::Base, gWhiteC);
  mDTkField->setPalette(dtk);
  mcourseName->setFrame(false);
  mcourseName->setFocusPolicy(Qt::NoFocus);
  for (QPushButton *b : {mPushButton1, mPushButton2, mDefaultBtn, mCopyToAllBtn})
    b->setAutoDefault(false);
  mPushButton1->setDefault(true);
}

void BiologyWndw::BindControls() {
  struct Field {
    QLineEdit *field;
    bool *flag;
    bool anySign;
    std::function<void(double)> store;
    void (BiologyWndw::*filler)();
  };
  const Field fields[] = {
      {mLQAlphaField, &alphaDirty, false, [this](double v) { pCourse->Alpha = v; }, &BiologyWndw::UpdateAlpha},
      {mLQTpotField, &TpotDirty, false, [this](double v) { pCourse->Tpot = v; }, &BiologyWndw::UpdateTpot},
      {mLQThalfField, &ThalfDirty, false, [this](double v) { pCourse->Thalf = v; }, &BiologyWndw::UpdateThalf},
      {mLQkField, &kDirty, false, [this](double v) { pCourse->k = v; }, &BiologyWndw::Updatek},
      {mLQTkField, &TkDirty, false, [this](double v) { pCourse->Tk = v; }, &BiologyWndw::UpdateTk},
      {mLQTgapField, &TgapDirty, false, [this](double v) { pCourse->Tgap = v; }, &BiologyWndw::UpdateTgap},
      {mLQLateRepairField, &lateRepairDirty, false, [this](double v) { pCourse->LateRepair = v; },
       &BiologyWndw::UpdateLateRepair},
      {mTDFdPower, &TDFdDirty, true, [this](double v) { pCourse->TDFdPower = v; }, &BiologyWndw::UpdateTDFdPower},
      {mTDFTNPower, &TDFTNDirty, true, [this](double v) { pCourse->TDFTNPower = v; },
       &BiologyWndw::UpdateTDFTNPower},
      {mDTkField, &DTkDirty, false, {}, &BiologyWndw::UpdateDTk},
  };
  for (const Field &f : fields) {
    bool *flag = f.flag;
    QLineEdit *field = f.field;
    InstallKeyFilter(field, f.anySign ? KeyFilter(AllNumeric) : KeyFilter(PosNumeric), [flag] { *flag = true; });
    field->installEventFilter(new SheetPressFlag(field, flag));
    const bool anySign = f.anySign;
    const auto store = f.store;
    const auto filler = f.filler;
    const bool isDTk = field == mDTkField;
    // Only the user's own edits reach here: a value the sheet writes back
    // (Default, Cancel, a refused text) is never taken as an entry.
    connect(field, &QLineEdit::textEdited, this, [this, field, flag, anySign, store, filler, isDTk] {
      *flag = true;
      double v = 0;
      const bool ok = anySign ? IsAllNumeric(field->text(), v) : IsPosNumeric(field->text(), v);
      if (!ok) {
        Beep();
        (this->*filler)();
        return;
      }
      // The slope modifier divides the tangent, so 0 is no factor; but "0"
      // and "0." start every entry below 1, so such a text waits for the
      // entry to end (the field losing the focus) before it is refused.
      if (isDTk && !(v > 0))
        return;
      *flag = false;
      if (!pCourse)
        return;
      if (isDTk)
        SetDTkFactor(v, gAcuteEffects);
      else
        store(v);
    });
  }

  // A DTk entry that ends at no factor is refused: beep, last good value.
  mDTkEntryEnd = new DTkEntryEnd(mDTkField, [this] {
    double v = 0;
    if (pCourse && !(IsPosNumeric(mDTkField->text(), v) && v > 0)) {
      Beep();
      UpdateDTk();
    }
  });
  mDTkField->installEventFilter(mDTkEntryEnd);

  struct Box {
    QCheckBox *box;
    bool *flag;
    std::function<void()> toggle;
  };
  const Box boxes[] = {
      {mLQUseKCheckBox, &useKDirty,
       [this] {
         pCourse->useK = !pCourse->useK;
         UpdateUseK();
       }},
      {mLQUseLateRepairCheckBox, &useLateRepairDirty,
       [this] {
         pCourse->useLateRepair = !pCourse->useLateRepair;
         UpdateUseLateRepair();
       }},
      {mLQUseTminus1CheckBox, &useTminus1Dirty,
       [this] {
         pCourse->useTminus1 = !pCourse->useTminus1;
         UpdateUseTminus1();
         UpdateTx();
       }},
  };
  for (const Box &b : boxes) {
    bool *flag = b.flag;
    const auto toggle = b.toggle;
    connect(b.box, &QCheckBox::clicked, this, [this, flag, toggle] {
      *flag = false;
      if (pCourse)
        toggle();
    });
  }

  connect(mPushButton1, &QPushButton::clicked, this, &BiologyWndw::PushButton1_Action);
  connect(mPushButton2, &QPushButton::clicked, this, &BiologyWndw::PushButton2_Action);
  connect(mDefaultBtn, &QPushButton::clicked, this, &BiologyWndw::DefaultBtn_Action);
  connect(mCopyToAllBtn, &QPushButton::clicked, this, &BiologyWndw::CopyToAllBtn_Action);
}

bool BiologyWndw::event(QEvent *e) {
  if (e->type() == QEvent::WindowActivate)
    Event_Activate();
  return QDialog::event(e);
}

// Escape and every other way to dismiss the sheet count as Cancel.
void BiologyWndw::reject() { PushButton2_Action(); }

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
  for (bool *flag : {&alphaDirty, &TpotDirty, &ThalfDirty, &kDirty, &TkDirty, &TgapDirty, &lateRepairDirty,
                     &TDFdDirty, &TDFTNDirty, &DTkDirty, &useKDirty, &useLateRepairDirty, &useTminus1Dirty})
    *flag = false;
  ValidateCourse();
}

void BiologyWndw::ValidateCourse() {
  pCourse = gActiveCourse;
  if (!pCourse)
    return;
  const QColor colour =
      pCourse == &gAlt ? gWhiteC : gCourseColor[(gCourseNum >= 0 && gCourseNum < kNumCourses) ? gCourseNum : 8];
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
  mcourseName->setText(pCourse->name);
}

void BiologyWndw::UpdateAll() {
  if (!pCourse)
    return;
  UpdateAlpha();
  UpdateTpot();
  UpdateThalf();
  Updatek();
  UpdateTk();
  UpdateTx();
  UpdateTgap();
  UpdateLateRepair();
  UpdateUseK();
  UpdateUseLateRepair();
  UpdateUseTminus1();
  UpdateDTk();
  UpdateTDFdPower();
  UpdateTDFTNPower();
}

void BiologyWndw::UpdateAlpha() { Write(mLQAlphaField, FormatNumber(pCourse->Alpha, QStringLiteral("##.000"))); }
void BiologyWndw::UpdateTpot() { Write(mLQTpotField, FormatNumber(pCourse->Tpot, QStringLiteral("###.000"))); }
void BiologyWndw::UpdateThalf() { Write(mLQThalfField, FormatNumber(pCourse->Thalf, QStringLiteral("##.000"))); }
void BiologyWndw::Updatek() { Write(mLQkField, FormatNumber(pCourse->k, QStringLiteral("##.000"))); }
void BiologyWndw::UpdateTk() { Write(mLQTkField, FormatNumber(pCourse->Tk, QStringLiteral("##.00"))); }
void BiologyWndw::UpdateTgap() { Write(mLQTgapField, FormatNumber(pCourse->Tgap, QStringLiteral("###.00"))); }
void BiologyWndw::UpdateLateRepair() {
  Write(mLQLateRepairField, FormatNumber(pCourse->LateRepair, QStringLiteral("#.000")));
}
void BiologyWndw::UpdateTDFdPower() { Write(mTDFdPower, FormatNumber(pCourse->TDFdPower, QStringLiteral("-##.000"))); }
void BiologyWndw::UpdateTDFTNPower() {
  Write(mTDFTNPower, FormatNumber(pCourse->TDFTNPower, QStringLiteral("-##.000")));
}
void BiologyWndw::UpdateDTk() { Write(mDTkField, FormatNumber(GetDTkFactor(gAcuteEffects), QStringLiteral("#.000"))); }
void BiologyWndw::UpdateUseK() { SetCheck(mLQUseKCheckBox, pCourse->useK); }
void BiologyWndw::UpdateUseLateRepair() { SetCheck(mLQUseLateRepairCheckBox, pCourse->useLateRepair); }
void BiologyWndw::UpdateUseTminus1() { SetCheck(mLQUseTminus1CheckBox, pCourse->useTminus1); }

void BiologyWndw::UpdateTx() {
  const int days = pCourse->useTminus1 ? pCourse->numDays - 1 : pCourse->numDays;
  mLQTxLabel->setText(FormatNumber(days, QStringLiteral("###")));
}

void BiologyWndw::PushBio() {
  if (!pCourse)
    return;
  saveCourse = pCourse;
  saveTpot = pCourse->Tpot;
  saveThalf = pCourse->Thalf;
  savek = pCourse->k;
  saveTk = pCourse->Tk;
  saveAlpha = pCourse->Alpha;
  saveTgap = pCourse->Tgap;
  saveUseK = pCourse->useK;
  saveTDFdPower = pCourse->TDFdPower;
  saveTDFTNPower = pCourse->TDFTNPower;
  saveLateRepair = pCourse->LateRepair;
  saveUseLateRepair = pCourse->useLateRepair;
  saveUseTminus1 = pCourse->useTminus1;
  saveDTkAcute = gDTkAcute;
  saveDTkLate = gDTkLate;
  for (int i = 0; i < kNumCourses; ++i)
    saveOthers[static_cast<size_t>(i)] = gCourse[i];
  saveOthers[kNumCourses] = gAlt;
  copied = false;
}

void BiologyWndw::PopBio() {
  // The values go back into the course they were taken from, even should the
  // sheet have been bound to another course since.
  RegimenClass *const c = saveCourse;
  if (!c)
    return;
  // Other courses first: when the sheet edits the ESC course, the copy wrote
  // it onto itself, and its own values come back below.
  if (copied) {
    for (int i = 0; i < kNumCourses; ++i)
      if (&gCourse[i] != c)
        CopyBiology(saveOthers[static_cast<size_t>(i)], gCourse[i]);
    if (&gAlt != c)
      CopyBiology(saveOthers[kNumCourses], gAlt);
    copied = false;
  }
  c->Tpot = saveTpot;
  c->Thalf = saveThalf;
  c->k = savek;
  c->Tk = saveTk;
  c->Alpha = saveAlpha;
  c->Tgap = saveTgap;
  c->useK = saveUseK;
  c->TDFdPower = saveTDFdPower;
  c->TDFTNPower = saveTDFTNPower;
  c->LateRepair = saveLateRepair;
  c->useLateRepair = saveUseLateRepair;
  c->useTminus1 = saveUseTminus1;
  gDTkAcute = saveDTkAcute;
  gDTkLate = saveDTkLate;
}

void BiologyWndw::PushButton1_Action() {
  gBiologyDirty = true;
  done(QDialog::Accepted);
}

void BiologyWndw::PushButton2_Action() {
  PopBio();
  UpdateAll();
  gBiologyDirty = false;
  done(QDialog::Rejected);
}

void BiologyWndw::DefaultBtn_Action() {
  if (!pCourse)
    return;
  pCourse->Alpha = 0.3;
  pCourse->Tpot = 5.0;
  pCourse->Thalf = 1.5;
  pCourse->k = 0.1;
  pCourse->Tk = 28.0;
  pCourse->Tgap = 14.0;
  pCourse->useK = true;
  pCourse->TDFdPower = 1.538;
  pCourse->TDFTNPower = -0.169;
  UpdateAll();
}

void BiologyWndw::CopyToAllBtn_Action() { CopyToAllCourses(); }

void BiologyWndw::CopyToAllCourses() {
  if (!pCourse)
    return;
  for (RegimenClass &c : gCourse)
    if (&c != pCourse)
      CopyBiology(*pCourse, c);
  CopyBiology(*pCourse, gAlt);
  copied = true;
  MsgBox(QStringLiteral("These settings have been copied to the ESC course and all other IMR courses."));
}
