#pragma once

#include "model/regimen.h"
#include "plan/openplan.h"
#include "services/printing.h"
#include "widgets/arrows.h"
#include "widgets/bevelbutton.h"
#include "widgets/canvas.h"
#include "widgets/popuparrow.h"
#include "widgets/singlewindow.h"
#include "widgets/windowadapter.h"
#include "widgets/windowkit.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTextEdit>

#include <functional>
#include <memory>

class Graphics;
class PresetClass;
class SettingsRows;
struct NumberRow;
enum class ESCField;
enum class Quantity;

// The window's 53 controls in the order the layout creates them: the BED
// box and the entry frame with its Rx fraction box, then the button row.
// X(kind, name) for each; the name is the control's objectName and the name
// of its accessor.
#define ESC_WNDW_CONTROLS(X) \
  X(Canvas, AltBEDCanvas) \
  X(QGroupBox, GroupBox2) \
  X(QLabel, TargetLabel) \
  X(QLineEdit, AltTargetBED) \
  X(UpDownArrows, AltTargetBEDArrows) \
  X(QCheckBox, AltMatchTRCheckBox) \
  X(QLabel, AltPCLabel) \
  X(QLabel, AltPC) \
  X(QCheckBox, AltStartDayCheckBox) \
  X(QLabel, StaticText8) \
  X(BevelButton, AltBiologyBtn) \
  X(QLabel, StaticText2) \
  X(QComboBox, AltPresetMenu) \
  X(QLabel, StaticText1) \
  X(QLineEdit, AltTitle) \
  X(PopupArrow, AltTitlePopupArrow) \
  X(QLabel, StaticText5) \
  X(QComboBox, AltCourseTypemenu) \
  X(QLabel, StaticText6) \
  X(QComboBox, AltIsotopeMenu) \
  X(QLabel, AltThalfText) \
  X(QLabel, AltTxDaysLabel) \
  X(QComboBox, AltTxDaysPerWkMenu) \
  X(QLabel, StaticText3) \
  X(QLabel, AltTotalDose) \
  X(QLabel, AltNumFLabel) \
  X(QLineEdit, AltNumFractions) \
  X(UpDownArrows, AltNumFracArrows) \
  X(QCheckBox, AltBIDCheckBox) \
  X(QLabel, AltDaysText) \
  X(QLabel, AltTxPctLabel) \
  X(QLineEdit, AltDoseTxPct) \
  X(UpDownArrows, AltDoseTxPctArrows) \
  X(QLabel, AltTxPctLabel1) \
  X(QLabel, AltRxPctLabel) \
  X(QLineEdit, AltDoseRxPct) \
  X(UpDownArrows, AltDoseRxPctArrows) \
  X(QLabel, AltDpfLabel) \
  X(QGroupBox, GroupBox1) \
  X(QTextEdit, AltDosePerFraction) \
  X(QTextEdit, AltDpF2Label) \
  X(QLabel, AltTimeLabel) \
  X(QLineEdit, AltTime) \
  X(UpDownArrows, AltTimeArrows) \
  X(QLabel, AltDRLabel) \
  X(QLabel, AltDoseRate) \
  X(QLabel, AltRBELabel) \
  X(QLineEdit, AltRBE) \
  X(UpDownArrows, AltRBEArrows) \
  X(QPushButton, PrintBtn) \
  X(BevelButton, PreviewBtn) \
  X(BevelButton, QelWndwBtn) \
  X(QPushButton, OKButton)

// The equivalent single course (ESC) calculator: the open plan's ESC course,
// solved so that it delivers a typed BED or the plan's own, shown with its
// BED box, edited through the plan's ESC commands, printed as the ESC
// document and copied to the course clipboard. It follows the plan itself
// (OpenPlan's signals). One instance at a time: the accessor creates it
// hidden, "Hide" keeps it, its close box discards it (the course stays).
class ESCWndw : public QMainWindow, public PrintableWindow, public SingleWindow<ESCWndw> {
  Q_OBJECT
public:
  // The window, created hidden (and filled) when there is none.
  static ESCWndw &instance();
  // A window on the plan it is handed, which it shows and edits: instance()
  // makes the program's on the open plan; one on a plan of one's own (a
  // test's) is nobody's instance.
  explicit ESCWndw(OpenPlan &plan);
  ~ESCWndw() override;

  static constexpr int kWidth = 466;
  static constexpr int kHeight = 680;
  // The warning red of few fractions and of doses beyond the LQ-L transition.
  static constexpr QColor kWarningRed{192, 64, 64};
  // What the Rx box says when no prescription reaches the target.
  static constexpr const char *kUnreachableText = "(no dose reaches this target)";

  // ---- Controls ----
#define ESC_WNDW_ACCESSOR(Kind, Name) \
  Kind *Name() const { return m##Name; }
  ESC_WNDW_CONTROLS(ESC_WNDW_ACCESSOR)
#undef ESC_WNDW_ACCESSOR

  // ---- Lifecycle and menus ----
  void Init();
  void Event_Open();
  void Event_Close();
  // Copy ESC: the course onto the course clipboard, its fractions held.
  bool _EditCopyCourse_Action();
  PositionedWindow *Positioned() { return &mPositioned; }

  // ---- Display ----
  // Which entry fields are written again from the course: the field being
  // typed in is not, so the text stays as typed.
  void UpdateAlt(bool nf, bool time, bool rbe, bool target, bool rxPct, bool txPct);
  void UpdateAltAll() { UpdateAlt(true, true, true, true, true, true); }
  void UpdateAltCourseBtns();
  void UpdateAltDays();
  void UpdateAltDoseRate();
  void UpdateAltDpF();
  void UpdateAltMatchTR();
  void UpdateAltNF();
  void UpdateAltNFColours();
  void UpdateAltRBE();
  void UpdateAltTargetBED();
  void UpdateAltThalf();
  void UpdateAltTime();
  void UpdateAltPC();
  void UpdateAltStartDay();
  void UpdateAltDoseRxPct();
  void UpdateAltDoseTxPct();
  void EnableAltDpF(bool show);
  void EnableAltNumF(bool showFractions, bool showBID);
  void EnableAltTargetBED();
  void EnablePC();

  // ---- Presets ----
  // The popup rebuilt from the loaded presets when they changed, with the
  // chosen preset's row selected.
  void UpdateAltPresetMenu();

  // ---- The BED box and the ESC page ----
  // What the BED box shows: its title, the value with its colour and the
  // α/β subscript beside it.
  struct BEDBoxTexts {
    QString title, value, subscript;
    QColor colour;
  };
  static BEDBoxTexts GetBEDBoxTexts(const OpenPlan &plan);
  void UpdateAlt2(Graphics *g) const;
  static void DrawPage(const OpenPlan &plan, Graphics *g, const PageFrame &frame);
  // The ESC document of a plan, which printing and the preview draw; the
  // window prints its own, on the plan it shows.
  static std::unique_ptr<PrintableDocument> NewDocument(const OpenPlan &plan);
  PrintableDocument *PrintedDocument() override { return mDocument.get(); }
  int PrintedDocumentNumber() const override { return kDocESC; }

  // ---- Handlers ----
  // The number fields and their arrows are number rows (mValues), written
  // through the plan's ESC command.
  void AltTitle_TextChange();
  void AltPresetMenu_Change(int row);
  void AltCourseTypemenu_Change(int row);
  void AltIsotopeMenu_Change(int row);
  void AltTxDaysPerWkMenu_Change(int row);
  void AltBIDCheckBox_Action();
  void AltMatchTRCheckBox_Action();
  void AltStartDayCheckBox_Action();
  void AltBiologyBtn_Action();
  void PrintBtn_Action();
  void QelWndwBtn_Action();
  void OKButton_Action();
  void PreviewBtn_Action();
  // The common titles, built afresh at each press; a chosen one becomes the
  // title as if typed.
  void AltTitlePopupArrow_ConstructContextualMenu(QMenu *menu);
  void AltTitlePopupArrow_ContextualMenuAction(const QString &item);

  // ---- User-edit flags (widgets/windowkit.h) ----
  EditFlag altTitleDirty, altTitleDisclosureDirty;
  EditFlag altPresetMenuDirty, altCourseTypeDirty, altIsotopeDirty, altTxDaysPerWkDirty;
  EditFlag altBIDDirty, altMatchTRDirty, altStartDirty;

  // How many solves of the course the window has shown (tests read it).
  int solveCount = 0;

protected:
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  OpenPlan &mPlan;
  std::unique_ptr<PrintableDocument> mDocument; // on mPlan
  void Layout();
  void CreateControls(); // escwndw_layout.cpp
  void BindControls();   // escwndw_bindings.cpp
  // ---- What the open plan reports ----
  // After the plan's recompute, which solved the course: the results.
  void PlanRecomputed();
  // The course solved again or changed without a recompute: all of it,
  // but the field being typed in, which keeps its text.
  void ESCChanged();
  // A plan restored at start, or a new plan: presets and every control.
  void PlanReplaced();
  // A plan opened: as PlanReplaced while the window is shown; a hidden
  // window shows its presets and course controls again when it is next shown.
  void PlanOpened();
  // A typed value handed to the plan, its field left as typed; false when
  // the plan refused it.
  bool EnterField(ESCField field, double value, int keep);
  // The row of a field of the course and its arrows (escwndw_bindings.cpp).
  NumberRow CourseRow(const char *field, const char *arrows, Entry entry, const char *pattern, ESCField what, int keep,
                      Quantity quantity, std::function<double()> read);
  void SetDoseTexts(const QString &rx, const QString &perFraction, const QColor &rxColour);

  QWidget *mContent = nullptr;
  bool mCourseControlsStale = false;
  // The entry fields, in the order UpdateAlt takes their selections.
  enum Keep { kKeepNone = -1, kKeepNF, kKeepTime, kKeepRBE, kKeepTarget, kKeepRxPct, kKeepTxPct };
  // The entry field being typed in while its value goes to the plan, which
  // then shows everything but it.
  int mKeep = kKeepNone;
  // The value being written is an arrow's step: its field shows it as stored.
  bool mStepping = false;
  SettingsRows *mValues = nullptr;

#define ESC_WNDW_MEMBER(Kind, Name) Kind *m##Name = nullptr;
  ESC_WNDW_CONTROLS(ESC_WNDW_MEMBER)
#undef ESC_WNDW_MEMBER

  WidgetWindowAdapter<ESCWndw> mPositioned{this};
};
