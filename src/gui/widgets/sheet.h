#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

// A sheet: a dialog of a fixed size, window-modal over the window that opens
// it, with no frame buttons (its own buttons are the only ways out), made for
// one showing and deleted when it closes. Escape, and every other way the
// window system has to dismiss it, is the sheet's own Cancel.
class Sheet : public QDialog {
  Q_OBJECT
protected:
  Sheet(QWidget *parent, const QString &name, const QString &title, QSize size);

  // What the sheet's Cancel button does.
  virtual void CancelSheet() = 0;

  void reject() final;
};

// The one open sheet of a kind: made by `make` and sent its Open event when
// none is open, forgotten as it starts being destroyed (the sheet's
// destructor calls Forget first, so nothing finds it half taken down).
template <class T>
class OpenSheet {
public:
  template <class Make>
  T *Get(Make make) {
    if (!mSheet) {
      mSheet = make();
      mSheet->Event_Open();
    }
    return mSheet;
  }
  T *Current() const { return mSheet; }
  void Forget(const T *sheet) {
    if (mSheet == sheet)
      mSheet = nullptr;
  }

private:
  T *mSheet = nullptr;
};
