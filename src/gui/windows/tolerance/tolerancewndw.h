#pragma once

#include "plan/openplan.h"
#include "widgets/arrows.h"
#include "widgets/bevelbutton.h"
#include "widgets/canvas.h"
#include "widgets/listbox.h"
#include "widgets/settingsform.h"
#include "widgets/sheet.h"
#include "widgets/windowkit.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

class Graphics;
class SettingsRows;

// What the tolerance window edits: the choice in the table, the table
// itself (the organs' parameters) and the NTCP plot's axis.
struct ToleranceSheetState {
  ToleranceSelectionState chosen;
  ToleranceList table;
  bool plotNTCPasBED = false;
  friend bool operator==(const ToleranceSheetState &, const ToleranceSheetState &) = default;
};

#define TOLERANCE_WNDW_CONTROLS(X) \
  X(QGroupBox, GroupBox1) \
  X(QLineEdit, TDDpF) \
  X(QLabel, CourseNumFLabel) \
  X(QLabel, StaticText1) \
  X(UpDownArrows, TDNumFArrows) \
  X(UpDownArrows, AlphaBetaArrows) \
  X(QLineEdit, abRatio) \
  X(UpDownArrows, DTArrows) \
  X(QLineEdit, DT) \
  X(Canvas, AlphaBetaCanvas) \
  X(Canvas, DTCanvas) \
  X(UpDownArrows, lateRepairArrows) \
  X(QLineEdit, lateRepair) \
  X(QLabel, CourseNumFLabel11) \
  X(UpDownArrows, AlphaArrows) \
  X(QLineEdit, alpha) \
  X(QLabel, CourseNumFLabel1) \
  X(BevelButton, GraphBtn) \
  X(QCheckBox, XBEDCheckBox) \
  X(QPushButton, OKButton) \
  X(QPushButton, CancelButton) \
  X(ListBox, ToleranceList) \
  X(QLabel, Label5_5) \
  X(QLabel, Label50_5) \
  X(QLabel, StaticText5) \
  X(QLabel, NTCP) \
  X(ListBox, NTCPList) \
  X(QLabel, StaticText6) \
  X(QCheckBox, BEDCheckBox) \
  X(QLabel, Selection) \
  X(QPushButton, SaveButton)

// The normal tissue tolerance sheet over the planning window: the tolerance
// table (in cGy or as BED), the choice of an organ and a tolerance dose, the
// organ's parameters, the complication probability (NTCP) of the active
// course, the tolerance course that OK makes of the active course, and the
// saving of the edited table as a tolerance file.
//
// It edits a copy of the table, the choice and the settings, taken when it
// opens, and its NTCP table follows the copy; nothing outside the window
// changes until OK, which hands the copy to the plan's tolerance selection
// (and the NTCP plot's axis to the plot settings), stores the NTCP the user
// last computed in the active course and makes the tolerance course. Cancel
// drops the copy. A window-modal dialog, created for each showing and
// destroyed when it closes.
class ToleranceWndw : public Sheet {
  Q_OBJECT
public:
  // The open window, or a new one over parent, made hidden with its opening
  // sequence run.
  static ToleranceWndw *instance(QWidget *parent);
  static ToleranceWndw *current();
  ~ToleranceWndw() override;
  // The window's copy of the selection and of the table.
  const ToleranceSelectionState &Chosen() const { return mForm.Copy().chosen; }
  const QList<ToleranceClass> &Table() const { return mForm.Copy().table; }
  bool PlotNTCPasBED() const { return mForm.Copy().plotNTCPasBED; }

  static constexpr int kWidth = 950;
  static constexpr int kHeight = 604;

#define TOLERANCE_WNDW_ACCESSOR(Kind, Name) \
  Kind *Name() const { return m##Name; }
  TOLERANCE_WNDW_CONTROLS(TOLERANCE_WNDW_ACCESSOR)
#undef TOLERANCE_WNDW_ACCESSOR

  // ---- The window (tolerancewndw.cpp) ----
  void Event_Open();
  void Init();
  void UpdateBtns();
  void UpdateLabels();
  void OKButton_Action();
  void CancelButton_Action();

  // ---- The tolerance list (tolerancewndw_list.cpp) ----
  void InitToleranceList();
  void UpdateToleranceList(int item);
  void UpdateToleranceListAlpha();
  void UpdateSelection();
  void SetTDColumn(int column);
  void ValidateTDColumn();
  bool ToleranceList_CellBackgroundPaint(Graphics &g, int row, int column) const;
  bool ToleranceList_MouseDown(int x, int y);
  void ToleranceList_Change();
  bool ToleranceList_HeaderPressed(int column);
  bool ToleranceList_CellClick(int row, int column, int x, int y);

  // ---- The organ parameters (tolerancewndw_organ.cpp) ----
  void UpdateTDDpF();
  void UpdateAB();
  void UpdateDT();
  void UpdateLateRepair();
  void UpdateAlpha();

  // ---- The NTCP table (tolerancewndw_ntcp.cpp) ----
  void InitNTCPList();
  void UpdateNTCP();
  bool NTCPList_CellBackgroundPaint(Graphics &g, int row, int column) const;
  void BEDCheckBox_Action();
  void XBEDCheckBox_Action();
  void GraphBtn_Action();

  // ---- The tolerance course and the tolerance file (tolerancewndw_course.cpp) ----
  // True when the tolerance course was made (or there was none to make).
  bool UpdateCourse();
  void SaveButton_Action();
  // True when the file was written; false when the dialog was cancelled or
  // the file could not be written (which is reported).
  bool DoSaveToleranceFile(const QString &suggestedName);

  // User-edit flags (widgets/windowkit.h).
  // The number fields' flags are their rows' own.
  EditFlag toleranceListDirty, xBEDDirty, BEDDirty;

protected:
  void CancelSheet() override;

private:
  // The window shows and changes the plan it is handed; its creator hands it.
  ToleranceWndw(OpenPlan &plan, QWidget *parent);
  OpenPlan &mPlan;
  void CreateControls(); // tolerancewndw_layout.cpp
  void BindControls();   // tolerancewndw_bindings.cpp
  // The number fields and their arrows (tolerancewndw_organ.cpp): an
  // entry goes into the window's copy when it ends.
  void BindValues();
  SettingsRows *mRows = nullptr;

  // The row of the copy's table that the selection chooses, nullptr for
  // none.
  const ToleranceClass *ChosenRow() const;
  ToleranceSelectionState &Choice() { return mForm.Copy().chosen; }
  // Columns 1 to 10 of the list row showing item.
  void WriteItemCells(int listRow, int item);

  // Results reach the active course only from the user's own acts in the
  // window, never from its opening, and only with OK.
  bool mStoreResults = false;
  struct StoredNTCP {
    double ntcp = 0, n0 = 0;
    QString volumeLabel;
  };
  std::optional<StoredNTCP> mNTCPToStore;
  // A rebuild of the list is not a change of the chosen item.
  bool mBuildingList = false;
  // What the window opened with, and its copy.
  ToleranceSheetState mOpening;
  SettingsForm<ToleranceSheetState> mForm;
  // The plan the copy was taken from.
  quint64 mPlanIdentity = 0;
  void HandOn(const ToleranceSheetState &edited);
  // The Graphs window draws the NTCP plot from the copy while the window is
  // open, and from the plan again once it closes.
  void ShowInPlots();
  bool mPreviewing = false;
  void EndPreview();

#define TOLERANCE_WNDW_MEMBER(Kind, Name) Kind *m##Name = nullptr;
  TOLERANCE_WNDW_CONTROLS(TOLERANCE_WNDW_MEMBER)
#undef TOLERANCE_WNDW_MEMBER
};
