#pragma once

// The calendar window as its tests drive it: the application object (its
// actions and the event hub), the planning window on a fresh plan, and the
// calendar opened with the planning window's own button. Helpers press the
// controls as a user does: on a check box's or radio button's indicator, on
// an item of a popup's list, on one half of a pair of arrows.

#include "app/app.h"
#include "guiplanning.h"
#include "planbiologysetup.h"
#include "testsupport.h"
#include "windows/calendar/calendarwndw.h"
#include "windows/planning/qelwndw.h"
#include "windows/preview/previewwndw.h"

#include "model/dose.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "plan/recompute.h"
#include "platform/numberformat.h"
#include "state/globals.h"
#include "widgets/menubar.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOptionButton>
#include <QtTest>

#include <array>
#include <memory>

class CalendarFixture {
public:
  CalendarFixture() : planning(std::make_unique<PlanningWindowFixture>()), app(std::make_unique<QelApp>()) {}
  ~CalendarFixture() {
    CloseCalendar();
    if (PreviewWndw::exists())
      delete &PreviewWndw::instance();
    ClosePlanningWindows();
    app.reset();
    planning.reset();
  }
  CalendarFixture(const CalendarFixture &) = delete;
  CalendarFixture &operator=(const CalendarFixture &) = delete;

  // A fresh plan in a fresh planning window, with no calendar window yet
  // (the planning window's opening may build one for the preview's list of
  // documents).
  QelWndw &Fresh() {
    CloseCalendar();
    QelWndw &w = planning->Fresh();
    CloseCalendar();
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
      qFatal("the planning window did not show");
    return w;
  }

  // The calendar, shown with the planning window's calendar button.
  static CalendarWndw &Open(QelWndw &w) {
    QTest::mouseClick(w.CalendarBtn(), Qt::LeftButton);
    if (!CalendarWndw::exists() || !CalendarWndw::instance().isVisible())
      qFatal("the calendar button showed no calendar");
    CalendarWndw &c = CalendarWndw::instance();
    if (!QTest::qWaitForWindowExposed(&c))
      qFatal("the calendar window was not exposed");
    return c;
  }

  static void CloseCalendar() {
    if (CalendarWndw::exists())
      delete &CalendarWndw::instance();
  }

  TestEnv &env() { return planning->env; }

  std::unique_ptr<PlanningWindowFixture> planning;
  std::unique_ptr<QelApp> app;
};

// A click where the user clicks: a check box or radio button on its box, any
// other button in its middle.
inline void Click(QAbstractButton *button, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QPoint at = button->rect().center();
  QStyleOptionButton option;
  option.initFrom(button);
  if (qobject_cast<QCheckBox *>(button))
    at = button->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, button).center();
  else if (qobject_cast<QRadioButton *>(button))
    at = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button).center();
  QTest::mouseClick(button, Qt::LeftButton, modifiers, at);
}

// The item of a window's menu bar chosen as the user does: its menu opened,
// the item made the active one and Return pressed. False when the item is
// disabled (the menu then closes again).
inline bool ChooseMenuItem(QMainWindow *window, const QString &name) {
  auto *bar = qobject_cast<QMenuBar *>(window->menuWidget());
  QAction *item = bar ? FindMenuItem(bar, name) : nullptr;
  if (!item)
    qFatal("no menu item %s", qPrintable(name));
  auto *menu = qobject_cast<QMenu *>(item->parent());
  menu->popup(window->mapToGlobal(QPoint(10, 10)));
  if (!QTest::qWaitForWindowExposed(menu))
    qFatal("the menu of %s did not open", qPrintable(name));
  if (!item->isEnabled()) {
    menu->hide();
    return false;
  }
  menu->setActiveAction(item);
  QTest::keyClick(menu, Qt::Key_Return);
  return true;
}

// The menu holding an item, opened and closed again, so that its items
// show what the window's enabling made of them.
inline QMenu *OpenAndCloseMenuOf(QMainWindow *window, const QString &name) {
  auto *bar = qobject_cast<QMenuBar *>(window->menuWidget());
  QAction *item = bar ? FindMenuItem(bar, name) : nullptr;
  if (!item)
    qFatal("no menu item %s", qPrintable(name));
  auto *menu = qobject_cast<QMenu *>(item->parent());
  menu->popup(window->mapToGlobal(QPoint(10, 10)));
  if (!QTest::qWaitForWindowExposed(menu))
    qFatal("the menu of %s did not open", qPrintable(name));
  menu->hide();
  return menu;
}

// The popup opened with a click, then its item chosen in the open list with
// the arrow keys and Return.
inline void Choose(QComboBox *popup, int row) {
  QTest::mouseClick(popup, Qt::LeftButton);
  QAbstractItemView *view = popup->view();
  if (!QTest::qWaitForWindowExposed(view->window()))
    qFatal("the popup's list did not open");
  const int from = popup->currentIndex();
  for (int i = from; i < row; ++i)
    QTest::keyClick(view, Qt::Key_Down);
  for (int i = from; i > row; --i)
    QTest::keyClick(view, Qt::Key_Up);
  QTest::keyClick(view, Qt::Key_Return);
  QTRY_VERIFY(!view->window()->isVisible());
}

// A click on the upper or lower half of a pair of arrows, with Control for
// the larger step.
inline void Step(UpDownArrows *arrows, bool up, bool larger = false) {
  QTest::mouseClick(arrows, Qt::LeftButton, larger ? Qt::ControlModifier : Qt::NoModifier,
                    QPoint(arrows->width() / 2, up ? 3 : arrows->height() - 3));
}

// The main line of the planning window's BED box.
inline QString BEDBoxLine() { return PlanningView::GetBEDBoxTexts(OpenPlan::Get(), TotalsNow()).main; }

// The main line the BED box shows for the plan's courses as they stand,
// computed afresh on copies of them: a box that missed a recompute shows
// another.
inline QString FreshBEDBoxLine() {
  std::array<RegimenClass, kNumCourses> courses;
  std::copy(std::begin(PlanNow().gCourse), std::end(PlanNow().gCourse), courses.begin());
  const PlanTotals t = RecomputePlan(courses, OpenPlan::Get().DoseBiology(), OpenPlan::Get().Calendar().Holidays());
  const double bed = PlanBio().gAcuteEffects ? t.acuteBED : t.lateBED;
  return QString::fromLatin1(PlanBio().gAcuteEffects ? "Acute BED = " : "Late BED = ") +
         FormatNumber(bed, QStringLiteral("-####.00")) + QStringLiteral(" Gy");
}

// The eight course buttons of the calendar, course 1 first.
inline std::array<BevelButton *, kNumCourses> CourseButtons(CalendarWndw &c) {
  return {c.BevelButton0(), c.BevelButton1(), c.BevelButton2(), c.BevelButton3(),
          c.BevelButton4(), c.BevelButton5(), c.BevelButton6(), c.BevelButton7()};
}

// The seven weekday boxes, Sunday first.
inline std::array<QCheckBox *, 7> DayBoxes(CalendarWndw &c) {
  return {c.daybox0(), c.daybox1(), c.daybox2(), c.daybox3(), c.daybox4(), c.daybox5(), c.daybox6()};
}
