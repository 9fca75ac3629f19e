#pragma once

// The plan's choice in the normal-tissue tolerance table: the organ, the
// tolerance dose column, the conventional dose per fraction the table's doses
// assume, and whether the list shows BED. The tolerance window and the NTCP
// plot read it; the plan file keeps it. The part also owns the edits of the
// table itself (the organs' parameters), which the NTCP plot reads with it.

#include "refdata/tolerance.h"

#include <QObject>
#include <QtGlobal>

// The organ parameters the tolerance window edits.
enum class OrganField { ABRatio, DT, LateRepair, Alpha };

struct ToleranceSelectionState {
  qint32 gTDindex = -1;            // -1 = no organ chosen
  qint32 gTDColumn = 5;            // 5..10
  double gTDDosePerFraction = 180; // cGy
  bool gListNTTasBED = false;

  // The rules of a choice, on the value, so that a window's copy keeps them
  // as the plan does. An organ outside a table of tableSize rows is none
  // (-1); a column is brought into 5..10; a dose per fraction divides the
  // tolerance doses, so one not above 0 is refused (false).
  void ChooseOrgan(int item, int tableSize);
  void ChooseColumn(int column);
  bool ChooseDosePerFraction(double cGy);

  friend bool operator==(const ToleranceSelectionState &, const ToleranceSelectionState &) = default;
};

// The chosen organ's parameter in table, a value below 0 or not finite
// refused (false), as is an edit without a chosen organ. Alpha is that of
// the chosen column's volume, kept within 0..100.
bool EditToleranceOrgan(ToleranceList &table, const ToleranceSelectionState &selection, OrganField field, double value);

class TolerancePart : public QObject {
  Q_OBJECT
public:
  TolerancePart() = default;

  const ToleranceSelectionState &Value() const { return mState; }
  // The whole selection (a plan read from a file, a window's OK).
  void Assign(const ToleranceSelectionState &value);
  // Each stores what it is given, the bounds unchecked (a plan's file may
  // name an organ its table does not hold).
  void SetOrgan(int index);
  void SetColumn(int column);
  void SetDosePerFraction(double cGy);
  void SetListAsBED(bool on);
  // The choices by their rules (ToleranceSelectionState), against the
  // program's tolerance table; a refused value changes nothing.
  void ChooseOrgan(int item);
  void ChooseColumn(int column);
  bool ChooseDosePerFraction(double cGy);
  // The program's tolerance table (gTolerance): one organ's parameter by
  // EditToleranceOrgan, or the whole table (a window's OK).
  bool EditOrgan(OrganField field, double value);
  void AssignTable(const ToleranceList &table);
  // The start-up values again, without a signal.
  void Reset() { mState = ToleranceSelectionState(); }

signals:
  // The selection or the table changed: the NTCP plot follows.
  void changed();

private:
  template <typename T>
  void Store(T ToleranceSelectionState::*member, T value);
  ToleranceSelectionState mState;
};
