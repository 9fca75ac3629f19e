#pragma once

// The plan's choice in the normal-tissue tolerance table: the organ, the
// tolerance dose column, the conventional dose per fraction the table's doses
// assume, and whether the list shows BED. The tolerance window and the NTCP
// plot read it; the plan file keeps it.

#include <QObject>
#include <QtGlobal>

struct ToleranceSelectionState {
  qint32 gTDindex = -1;            // -1 = no organ chosen
  qint32 gTDColumn = 5;            // 5..10
  double gTDDosePerFraction = 180; // cGy
  bool gListNTTasBED = false;

  friend bool operator==(const ToleranceSelectionState &, const ToleranceSelectionState &) = default;
};

class TolerancePart : public QObject {
  Q_OBJECT
public:
  TolerancePart() = default;

  const ToleranceSelectionState &Value() const { return mState; }
  // The whole selection (a plan read from a file, a window's Cancel).
  void Assign(const ToleranceSelectionState &value);
  // Each stores what it is given: the bounds are the commands' business.
  void SetOrgan(int index);
  void SetColumn(int column);
  void SetDosePerFraction(double cGy);
  void SetListAsBED(bool on);
  // The start-up values again, without a signal.
  void Reset() { mState = ToleranceSelectionState(); }

signals:
  void changed();

private:
  template <typename T>
  void Store(T ToleranceSelectionState::*member, T value);
  ToleranceSelectionState mState;
};
