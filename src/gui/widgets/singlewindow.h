#pragma once

#include <QPointer>

// The one window of a kind the program keeps: built on first use, and
// forgotten once it is destroyed (closing a window that deletes itself on
// close), so the next use builds a new one. A window derives from it,
// naming itself:
//
//   class PlotWndw : public QMainWindow, public SingleWindow<PlotWndw> { ... };
//
//   PlotWndw &PlotWndw::instance() {
//     return Single([] { return new PlotWndw(OpenPlan::Get()); }, [](PlotWndw &w) { w.Event_Open(); });
//   }
//
// A window built otherwise (a test's, on its own plan) is nobody's instance.
template <class Window>
class SingleWindow {
public:
  // True while the instance exists (without building it).
  static bool exists() { return !Slot().isNull(); }

protected:
  // The instance, made by make on first use; opened then runs on it, after
  // it is known as the instance, so that whatever the opening reaches which
  // asks for the window finds this one rather than building another.
  template <class Make, class Opened>
  static Window &Single(Make make, Opened opened) {
    if (Slot().isNull()) {
      Slot() = make();
      opened(*Slot());
    }
    return *Slot();
  }
  template <class Make>
  static Window &Single(Make make) {
    return Single(make, [](Window &) {});
  }

private:
  static QPointer<Window> &Slot() {
    static QPointer<Window> window;
    return window;
  }
};
