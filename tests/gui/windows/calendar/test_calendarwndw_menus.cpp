// The calendar window's own menus: the holiday file items, the Font and Size
// menus with their check marks, and the settings a plan brings along.

#include "calendarfixture.h"
#include "planbiologysetup.h"
#include "testsupport.h"

#include "plan/planfile.h"
#include "schedule/holidayfile.h"
#include "services/planevents.h"
#include "state/textcolor.h"

#include <QFontDatabase>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// The members of a Font or Size family, in menu order, with their marks.
QStringList Checked(QMenuBar *bar, const QString &family) {
  QStringList checked;
  for (QAction *a : FindMenuItems(bar, family))
    if (a->isChecked())
      checked << a->text();
  return checked;
}

} // namespace

class TestCalendarWndwMenus : public QObject {
  Q_OBJECT
  std::unique_ptr<CalendarFixture> mFixture;

  CalendarWndw &FreshCalendar() {
    QelWndw &w = mFixture->Fresh();
    return CalendarFixture::Open(w);
  }

  static QMenuBar *Bar(CalendarWndw &c) { return qobject_cast<QMenuBar *>(c.menuWidget()); }

private slots:
  void initTestCase() {
    mFixture = std::make_unique<CalendarFixture>();
    mFixture->env().InstallShippedData(QStringLiteral("QelHolidays"));
  }
  void cleanupTestCase() { mFixture.reset(); }

  // The Font menu lists "System" and the installed fonts, the Size menu
  // "Standard" and the sizes; none of the four items has a shortcut.
  void fontAndSizeEntries() {
    CalendarWndw &c = FreshCalendar();
    QMenuBar *bar = Bar(c);
    QStringList fonts;
    for (QAction *a : FindMenuItems(bar, QStringLiteral("FontFontName")))
      fonts << a->text();
    QCOMPARE(fonts, QStringList{QStringLiteral("System")} + QFontDatabase::families());
    QStringList sizes;
    for (QAction *a : FindMenuItems(bar, QStringLiteral("SizeFontSize")))
      sizes << a->text();
    QCOMPARE(sizes, (QStringList{u"Standard"_s, u"9"_s, u"10"_s, u"11"_s, u"12"_s, u"13"_s, u"14"_s, u"16"_s, u"18"_s,
                                 u"20"_s, u"24"_s, u"30"_s}));
    for (const char *name : {"FileOpenHolidays", "FileSaveHolidays", "FontFontName", "SizeFontSize"})
      QVERIFY2(FindMenuItem(bar, QString::fromLatin1(name))->shortcut().isEmpty(), name);
  }

  // With the start values: the Open item names the list file in use,
  // "System" and "Standard" are checked.
  void startValues() {
    CalendarWndw &c = FreshCalendar();
    ChangeCalendar([&](CalendarState &settings) { settings.gHolidaysFileName = QStringLiteral("USA"); });
    OpenAndCloseMenuOf(&c, QStringLiteral("FileOpenHolidays"));
    QCOMPARE(FindMenuItem(Bar(c), QStringLiteral("FileOpenHolidays"))->text(),
             QStringLiteral("Open Holidays 'USA.txt' ..."));
    OpenAndCloseMenuOf(&c, QStringLiteral("FontFontName"));
    QCOMPARE(Checked(Bar(c), QStringLiteral("FontFontName")), QStringList{QStringLiteral("System")});
    OpenAndCloseMenuOf(&c, QStringLiteral("SizeFontSize"));
    QCOMPARE(Checked(Bar(c), QStringLiteral("SizeFontSize")), QStringList{QStringLiteral("Standard")});
  }

  // A size chosen in the menu is stored by its place in the menu, draws the
  // months at that size and is the only checked entry; "Standard" and "10"
  // draw alike but are told apart.
  void sizeChoice_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("labelSize");
    QTest::newRow("12") << 4 << "12" << 12;
    QTest::newRow("Standard") << 0 << "Standard" << 10;
    QTest::newRow("10") << 2 << "10" << 10;
    QTest::newRow("30") << 11 << "30" << 30;
  }
  void sizeChoice() {
    QFETCH(int, entry);
    QFETCH(QString, caption);
    QFETCH(int, labelSize);
    CalendarWndw &c = FreshCalendar();
    ChangeCalendar([&](CalendarState &settings) {
      settings.gCalendarFontSizeIndex = entry == 4 ? 7 : 4;
    }); // another size before the choice
    QSignalSpy recomputes(&OpenPlan::Get(), &OpenPlan::recomputed);
    QAction *item = FindMenuItems(Bar(c), QStringLiteral("SizeFontSize")).value(entry);
    QVERIFY(item);
    QCOMPARE(item->text(), caption);
    auto *menu = qobject_cast<QMenu *>(item->parent());
    menu->popup(c.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    menu->setActiveAction(item);
    QTest::keyClick(menu, Qt::Key_Return);
    QCOMPARE(CalendarNow().gCalendarFontSizeIndex, entry);
    QCOMPARE(CalendarLabelSize(CalendarNow()), labelSize);
    QCOMPARE(recomputes.count(), 1);
    OpenAndCloseMenuOf(&c, QStringLiteral("SizeFontSize"));
    QCOMPARE(Checked(Bar(c), QStringLiteral("SizeFontSize")), QStringList{caption});
  }

  // A font chosen in the menu is the installed font the entry names, the
  // only checked entry, and the font of the holiday lines; entry 0 is
  // "System".
  void fontChoice() {
    CalendarWndw &c = FreshCalendar();
    const QList<QAction *> fonts = FindMenuItems(Bar(c), QStringLiteral("FontFontName"));
    QVERIFY(fonts.size() >= 2);
    const int entry = int(fonts.size()) - 1;
    auto *menu = qobject_cast<QMenu *>(fonts.at(entry)->parent());
    menu->popup(c.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    menu->setActiveAction(fonts.at(entry));
    QTest::keyClick(menu, Qt::Key_Return);
    const QString family = QFontDatabase::families().at(entry - 1);
    QCOMPARE(CalendarNow().gCalendarFontName, family);
    QCOMPARE(c.Month1Holidays()->font().family(), family);
    QCOMPARE(c.Month4Holidays()->font().pixelSize(), 10);
    OpenAndCloseMenuOf(&c, QStringLiteral("FontFontName"));
    QCOMPARE(Checked(Bar(c), QStringLiteral("FontFontName")), QStringList{family});

    menu->popup(c.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    menu->setActiveAction(fonts.at(0));
    QTest::keyClick(menu, Qt::Key_Return);
    QCOMPARE(CalendarNow().gCalendarFontName, QStringLiteral("System"));
    OpenAndCloseMenuOf(&c, QStringLiteral("FontFontName"));
    QCOMPARE(Checked(Bar(c), QStringLiteral("FontFontName")), QStringList{QStringLiteral("System")});
  }

  // A plan brings its calendar font and size along: the menus check them
  // the next time they come up. A font that is not installed checks none.
  void openedPlanSetsTheMarks_data() {
    QTest::addColumn<bool>("installed");
    QTest::newRow("installed font") << true;
    QTest::newRow("font not installed") << false;
  }
  void openedPlanSetsTheMarks() {
    QFETCH(bool, installed);
    QelWndw &w = mFixture->Fresh();
    const QString font = installed ? QFontDatabase::families().constFirst() : QStringLiteral("No Such Font 9");
    ChangeCalendar([&](CalendarState &settings) { settings.gCalendarFontName = font; });
    ChangeCalendar([&](CalendarState &settings) { settings.gCalendarFontSizeIndex = 6; });
    const QString path = mFixture->planning->Patients(QStringLiteral("Fonts.pqel"));
    QVERIFY(WritePlan(path));
    ChangeCalendar([&](CalendarState &c) { c.gCalendarFontName = QStringLiteral("System"); });
    ChangeCalendar([&](CalendarState &c) { c.gCalendarFontSizeIndex = 0; });
    CalendarWndw &c = CalendarFixture::Open(w);
    mFixture->env().ui.openFileAnswers = {path};
    GiveUpSetUpChanges(mFixture->env().ui);
    QVERIFY(ChooseMenuItem(&w, QStringLiteral("FileOpen")));
    QCOMPARE(CalendarNow().gCalendarFontSizeIndex, 6);
    OpenAndCloseMenuOf(&c, QStringLiteral("SizeFontSize"));
    QCOMPARE(Checked(Bar(c), QStringLiteral("SizeFontSize")), QStringList{QStringLiteral("14")});
    OpenAndCloseMenuOf(&c, QStringLiteral("FontFontName"));
    QCOMPARE(Checked(Bar(c), QStringLiteral("FontFontName")), installed ? QStringList{font} : QStringList{});
    QCOMPARE(CalendarFont(CalendarNow()), installed ? font : QStringLiteral("System"));
  }

  // "Open Holidays" reads the list the popup chose again from its file,
  // asks for no file, and has the plan recomputed around it: a course over
  // the observed Independence Day of 2026 skips that day with the national
  // list, and treats on it with "none".
  void openHolidays_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("closed");
    QTest::newRow("USA") << "USA" << true;
    QTest::newRow("none") << "none" << false;
  }
  void openHolidays() {
    QFETCH(QString, list);
    QFETCH(bool, closed);
    CalendarWndw &c = FreshCalendar();
    // The list in memory is the other one: only reading the file again
    // gives the plan the chosen list.
    if (closed) {
      ChangeCalendar([&](CalendarState &settings) { settings.gHolidays.Init(); });
    } else {
      bool loaded = false;
      ChangeCalendar(
          [&](CalendarState &settings) { loaded = LoadHolidays(settings.gHolidays, QStringLiteral("USA")); });
      QVERIFY(loaded);
    }
    ChangeCalendar([&](CalendarState &settings) { settings.gHolidaysFileName = list; });
    EditPlan([](PlanState &p) {
      p.gCourse[0].include = true;
      p.gCourse[0].startDate = QelDate::FromYMD(2026, 6, 29);
    });
    QSignalSpy recomputes(&OpenPlan::Get(), &OpenPlan::recomputed);
    QVERIFY(ChooseMenuItem(&c, QStringLiteral("FileOpenHolidays")));
    QCOMPARE(recomputes.count(), 1);
    QVERIFY(mFixture->env().ui.fileDialogTitles.isEmpty());
    QVERIFY(mFixture->env().ui.messages.isEmpty());
    const QelDate observed = QelDate::FromYMD(2026, 7, 3);
    bool treated = false;
    for (int f = 1; f <= PlanNow().gCourse[0].numFractions; ++f)
      treated = treated || QelDate::FromSeconds(PlanNow().gCourse[0].fractionDate[f]).AtNoon() == observed;
    QCOMPARE(treated, !closed);
    // The fifth fraction falls on that Friday, or on the Monday after.
    QCOMPARE(QelDate::FromSeconds(PlanNow().gCourse[0].fractionDate[5]).AtNoon(),
             closed ? QelDate::FromYMD(2026, 7, 6) : observed);
  }
};

QTEST_MAIN(TestCalendarWndwMenus)
#include "test_calendarwndw_menus.moc"
