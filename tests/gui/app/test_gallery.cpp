// The gallery: the program started as a user starts it, the demonstration
// plan shipped in QelPatients opened through File > Open, and the windows
// rendered as they then stand into build/gallery/ for people to look at.
// Every value in the pictures comes from the plan or from what the test types
// and clicks as a user would.

#include "app/app.h"
#include "demoplan.h"
#include "guisupport.h"
#include "plan/patientqueries.h"
#include "planbiologysetup.h"
#include "testdatabase.h"
#include "testsupport.h"
#include "windows/biology/biologywndw.h"
#include "windows/calendar/calendarwndw.h"
#include "windows/database/patientdatabasewndw.h"
#include "windows/esc/escwndw.h"
#include "windows/launch/launchwndw.h"
#include "windows/makeup/makeupwndw.h"
#include "windows/planning/qelwndw.h"
#include "windows/plot/plotwndw.h"
#include "windows/plotsettings/plotsettingswndw.h"
#include "windows/prefs/qelprefswndw1.h"
#include "windows/preview/previewwndw.h"
#include "windows/tolerance/tolerancewndw.h"

#include "plan/openplan.h"
#include "platform/appfolders.h"
#include "platform/numberformat.h"
#include "plot/plotkinds.h"
#include "services/appactions.h"
#include "services/printing.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "widgets/listbox.h"
#include "widgets/menubar.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Whether the field shows its whole text: the text's width within the
// room the line edit leaves for it.
bool ShowsWholeText(QLineEdit *field) {
  QStyleOptionFrame option;
  option.initFrom(field);
  option.rect = field->rect();
  option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
  const QRect room = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
  const QMargins margins = field->textMargins();
  // Qt keeps a further 2 pixels free on each side of the text.
  const int width = room.width() - margins.left() - margins.right() - 4;
  return field->fontMetrics().horizontalAdvance(field->text()) <= width;
}

// The organ the pictures' NTCP is of is the rectum, the organ at risk of the
// demonstration plan's pelvic treatment, with its whole-organ TD5/5.
constexpr int kWholeOrganTD5Column = 7;

int RowOf(ListBox *list, const QString &organ) {
  for (int row = 0; row < list->RowCount(); ++row)
    if (list->Cell(row, 0) == organ)
      return row;
  return -1;
}

} // namespace

class TestGallery : public QObject {
  Q_OBJECT
  std::unique_ptr<TestEnv> mEnv;
  std::unique_ptr<QelApp> mApp;
  QString mPlan;

  QelWndw &Planning() { return QelWndw::instance(); }

private slots:
  void initTestCase() {
    mEnv = std::make_unique<TestEnv>();
    AppFolders::SeedShippedData(QStringLiteral(QEL_DATA_DIR), mEnv->AppFolder());
    mPlan = QDir(mEnv->AppPath(QStringLiteral("QelPatients"))).filePath(QString::fromLatin1(kDemonstrationPlanFile));
    QVERIFY2(QFileInfo::exists(mPlan), "the shipped demonstration plan was not seeded");
    mApp = std::make_unique<QelApp>();
    mApp->Event_Open();
    QVERIFY(QelWndw::exists());
    QelWndw &w = Planning();
    QVERIFY(w.isVisible());
    // The ESC window comes up behind it once it has painted.
    QTRY_VERIFY(ESCWndw::exists() && ESCWndw::instance().isVisible());
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // File > Open, chosen in the menu, answered with the plan.
    mEnv->ui.openFileAnswers = {mPlan};
    auto *bar = qobject_cast<QMenuBar *>(w.menuWidget());
    QVERIFY(bar);
    QAction *open = FindMenuItem(bar, QStringLiteral("FileOpen"));
    QVERIFY(open);
    auto *menu = qobject_cast<QMenu *>(open->parent());
    QVERIFY(menu);
    menu->popup(w.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QVERIFY(open->isEnabled());
    menu->setActiveAction(open);
    QTest::keyClick(menu, Qt::Key_Return);
    QCOMPARE(mEnv->ui.fileDialogTitles.value(0), QStringLiteral("Select a Qel file"));
    QCOMPARE(PlanNow().gPatient.ID, QStringLiteral("DEMO-20260302"));
    QVERIFY(mEnv->ui.messages.isEmpty());
  }
  void cleanupTestCase() {
    if (PlotWndw::exists())
      delete &PlotWndw::instance();
    if (PatientDatabaseWndw::exists())
      delete &PatientDatabaseWndw::instance();
    if (CalendarWndw::exists())
      delete &CalendarWndw::instance();
    if (BiologyWndw::current())
      delete BiologyWndw::current();
    if (MakeupWndw::current())
      delete MakeupWndw::current();
    if (ESCWndw::exists())
      delete &ESCWndw::instance();
    if (PreviewWndw::exists())
      delete &PreviewWndw::instance();
    if (ToleranceWndw::current())
      delete ToleranceWndw::current();
    if (PlotSettingsWndw::current())
      delete PlotSettingsWndw::current();
    if (QelWndw::exists())
      delete &QelWndw::instance();
    delete &LaunchWndw::instance();
    if (mApp)
      mApp->Event_Close();
    AppDB().Init();
    mApp.reset();
    mEnv.reset();
  }

  // The planning window with each kind of course active, chosen with its
  // course button.
  void planningWindow_data() {
    QTest::addColumn<int>("course");
    QTest::addColumn<QString>("picture");
    QTest::newRow("EBRT") << DemoPlan::kEBRT << "QelWndw-EBRT";
    QTest::newRow("HDR") << DemoPlan::kHDR << "QelWndw-HDR";
    QTest::newRow("LDR") << DemoPlan::kLDR << "QelWndw-LDR";
  }
  void planningWindow() {
    QFETCH(int, course);
    QFETCH(QString, picture);
    QelWndw &w = Planning();
    BevelButton *const buttons[] = {w.BevelButton0(), w.BevelButton1(), w.BevelButton2(), w.BevelButton3(),
                                    w.BevelButton4(), w.BevelButton5(), w.BevelButton6(), w.BevelButton7()};
    QTest::mouseClick(buttons[course], Qt::LeftButton);
    QCOMPARE(PlanNow().gCourseNum, course);
    QCOMPARE(w.CourseTitle()->text(), PlanNow().gCourse[course].name);
    // Every number field of the course shows its whole value.
    for (QLineEdit *field : {w.CourseTD(), w.CourseNumF(), w.CourseRxF(), w.CourseDoseRate(), w.CourseTime(),
                             w.CourseRBE(), w.CourseDoseRxPct(), w.CourseDoseTxPct()})
      if (field->isVisible())
        QVERIFY2(ShowsWholeText(field), qPrintable(field->objectName() + u": "_s + field->text()));
    const QString path = RenderToGallery(&w, picture);
    QVERIFY(!path.isEmpty());
    QCOMPARE(QImage(path).size(), w.size());
  }

  // The biology sheet of the active course, opened with its button.
  void biologySheet() {
    QelWndw &w = Planning();
    QTest::mouseClick(w.BevelButton0(), Qt::LeftButton);
    QTest::mouseClick(w.StdBiologyBtn(), Qt::LeftButton);
    QTRY_VERIFY(BiologyWndw::current() && BiologyWndw::current()->isVisible());
    BiologyWndw *sheet = BiologyWndw::current();
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    QCOMPARE(sheet->courseName()->text(), PlanNow().gCourse[0].name);
    QVERIFY(!RenderToGallery(sheet).isEmpty());
    QTest::mouseClick(sheet->PushButton1(), Qt::LeftButton);
    QTRY_VERIFY(!BiologyWndw::current() || !BiologyWndw::current()->isVisible());
  }

  // The preview of the plan document, opened with the Preview button.
  void preview() {
    QelWndw &w = Planning();
    QTest::mouseClick(w.PreviewBtn(), Qt::LeftButton);
    QCOMPARE(OpenPlan::Get().Plot().Value().gWhichPreview, int(kDocPlan));
    QTRY_VERIFY(PreviewWndw::exists() && PreviewWndw::instance().isVisible());
    PreviewWndw &p = PreviewWndw::instance();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    QCOMPARE(p.DocumentMenu->currentText(), QStringLiteral("Qel"));
    QCOMPARE(p.numPages, 1); // four included courses, four a page
    const QString path = RenderToGallery(&p);
    QVERIFY(!path.isEmpty());
  }

  // The ESC window, brought up with the planning window's button, and its
  // page in the preview, chosen with its Doc. Preview button.
  void escWindow() {
    QelWndw &w = Planning();
    QTest::mouseClick(w.ESCBtn(), Qt::LeftButton);
    QVERIFY(ESCWndw::exists());
    ESCWndw &esc = ESCWndw::instance();
    QVERIFY(QTest::qWaitForWindowExposed(&esc));
    QCOMPARE(esc.AltTitle()->text(), OpenPlan::Get().ESC().Course().name);
    QCOMPARE(
        esc.AltTargetBED()->text(),
        FormatNumber(PlanBio().gAcuteEffects ? TotalsNow().acuteBED : TotalsNow().lateBED, QStringLiteral("-####.00")));
    for (QLineEdit *field :
         {esc.AltTargetBED(), esc.AltNumFractions(), esc.AltRBE(), esc.AltDoseRxPct(), esc.AltDoseTxPct()})
      QVERIFY2(ShowsWholeText(field), qPrintable(field->objectName() + u": "_s + field->text()));
    QVERIFY(!RenderToGallery(&esc).isEmpty());
    QTest::mouseClick(esc.PreviewBtn(), Qt::LeftButton);
    QCOMPARE(OpenPlan::Get().Plot().Value().gWhichPreview, int(kDocESC));
    PreviewWndw &p = PreviewWndw::instance();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    QVERIFY(!RenderToGallery(&p, QStringLiteral("PreviewWndw-ESC")).isEmpty());
  }

  // The make-up of the missed week, as the guide's tutorial makes it: the
  // boost, not yet given, left out with its Include box; the make-up sheet
  // opened with its button and given two fractions; left with Cancel, and
  // the boost included again.
  void makeupSheet() {
    QelWndw &w = Planning();
    w.activateWindow();
    QTest::mouseClick(w.BevelButton2(), Qt::LeftButton);
    QCOMPARE(PlanNow().gCourseNum, DemoPlan::kHDR);
    QVERIFY(w.CourseIncludeCheckBox()->isChecked());
    QTest::mouseClick(w.CourseIncludeCheckBox(), Qt::LeftButton);
    QVERIFY(!PlanNow().gCourse[DemoPlan::kHDR].include);
    QTest::mouseClick(w.MakeupBtn(), Qt::LeftButton);
    QTRY_VERIFY(MakeupWndw::current() && MakeupWndw::current()->isVisible());
    MakeupWndw *sheet = MakeupWndw::current();
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    QCOMPARE(sheet->IntendedCourseMenu()->currentIndex(), DemoPlan::kIntended);
    QLineEdit *fractions = sheet->NumFractions();
    fractions->setFocus();
    fractions->selectAll();
    QTest::keyClicks(fractions, u"2"_s);
    QTest::keyClick(fractions, Qt::Key_Tab);
    QCOMPARE(fractions->text(), u"2"_s);
    QVERIFY(sheet->OKBtn()->isEnabled());
    QVERIFY(!RenderToGallery(sheet).isEmpty());
    QTest::mouseClick(sheet->CancelBtn(), Qt::LeftButton);
    QTRY_VERIFY(!MakeupWndw::current());
    QTest::mouseClick(w.CourseIncludeCheckBox(), Qt::LeftButton);
    QVERIFY(PlanNow().gCourse[DemoPlan::kHDR].include);
    QTest::mouseClick(w.BevelButton0(), Qt::LeftButton);
  }

  // The course calendar, which start-up built hidden 40 pixels right of and
  // below the planning window, shown with its button on the plan's first
  // course.
  void calendar() {
    QVERIFY(CalendarWndw::exists());
    CalendarWndw &c = CalendarWndw::instance();
    QCOMPARE(gWindowsStates.CalendarWndwTop, gWindowsStates.QelWndwTop + 40);
    QCOMPARE(gWindowsStates.CalendarWndwLeft, gWindowsStates.QelWndwLeft + 40);
    QVERIFY(!c.isVisible());
    QCOMPARE(c.frameGeometry().topLeft(), QPoint(gWindowsStates.CalendarWndwLeft, gWindowsStates.CalendarWndwTop));
    QelWndw &w = Planning();
    QTest::mouseClick(w.BevelButton0(), Qt::LeftButton);
    QTest::mouseClick(w.CalendarBtn(), Qt::LeftButton);
    QVERIFY(c.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    // Hidden while the plan was opened, the calendar shows it from its next
    // refresh on: the click on the active course's button recomputes.
    QTest::mouseClick(c.BevelButton0(), Qt::LeftButton);
    QCOMPARE(c.pCourse, &PlanNow().gCourse[DemoPlan::kEBRT]);
    QCOMPARE(c.CourseListBox()->Cell(DemoPlan::kHDR, 1), PlanNow().gCourse[DemoPlan::kHDR].name);
    QVERIFY(c.PatientNameText()->text().contains(PlanNow().gPatient.name));
    // "Fit to Patient": the months of the plan's first courses.
    QTest::mouseClick(c.AutoFitBtn(), Qt::LeftButton);
    QCOMPARE(c.YearField()->text(), QString::number(PlanNow().gCourse[DemoPlan::kEBRT].startDate.ToQDate().year()));
    const QString path = RenderToGallery(&c);
    QVERIFY(!path.isEmpty());
    QCOMPARE(QImage(path).size(), c.size());
  }

  // The tolerance window over the first course, opened with its button, with
  // an organ and a tolerance dose chosen by a click in the list; left with
  // Cancel.
  void toleranceWindow() {
    QelWndw &w = Planning();
    QTest::mouseClick(w.BevelButton0(), Qt::LeftButton);
    QTest::mouseClick(w.ToleranceBtn(), Qt::LeftButton);
    QTRY_VERIFY(ToleranceWndw::current() && ToleranceWndw::current()->isVisible());
    ToleranceWndw *t = ToleranceWndw::current();
    QVERIFY(QTest::qWaitForWindowExposed(t));
    ListBox *list = t->ToleranceList();
    QCOMPARE(list->RowCount(), 28);
    const int rectum = RowOf(list, u"Rectum"_s);
    QCOMPARE(list->Cell(rectum, 0), QStringLiteral("Rectum"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->CellRect(rectum, kWholeOrganTD5Column).center());
    QCOMPARE(t->Selection()->text(), QStringLiteral("5%/5yr tolerance to Whole Rectum = 6000 cGy"));
    QVERIFY2(
        t->NTCP()->text().startsWith(QStringLiteral("For a/b=3.00, if 5%/5yr tolerance for Whole Rectum=6000 cGy")),
        qPrintable(t->NTCP()->text()));
    QVERIFY(!RenderToGallery(t).isEmpty());
    QTest::mouseClick(t->CancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!ToleranceWndw::current());
  }

  // The preferences, opened with File > Preferences, one picture a page
  // chosen in its page list; left with Cancel.
  void preferences() {
    QVERIFY(AppActions::Trigger(u"QelPrefsWndw1"_s));
    QTRY_VERIFY(QelPrefsWndw1::current() && QelPrefsWndw1::current()->isVisible());
    QelPrefsWndw1 *w = QelPrefsWndw1::current();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    for (int page = 0; page < QelPrefsWndw1::kPages; ++page) {
      ListBox *list = w->ListBox1();
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(page, 0).center());
      QCOMPARE(w->PagePanel1()->currentIndex(), page);
      QVERIFY(!RenderToGallery(w, u"QelPrefsWndw1-%1"_s.arg(page)).isEmpty());
    }
    QTest::mouseClick(w->CancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!QelPrefsWndw1::current() || !QelPrefsWndw1::current()->isVisible());
  }

  // The Graphs window, one picture a plot: the NTCP plot of the organ and
  // tolerance dose chosen in the tolerance window, shown with its Graphs
  // button; then the other plots, each chosen in the window's popup.
  void graphsWindow() {
    // Start-up built it hidden, 80 pixels right of and below the planning
    // window.
    QVERIFY(PlotWndw::exists());
    QVERIFY(!PlotWndw::instance().isVisible());
    QCOMPARE(gWindowsStates.PlotWndwTop, gWindowsStates.QelWndwTop + 80);
    QCOMPARE(gWindowsStates.PlotWndwLeft, gWindowsStates.QelWndwLeft + 80);
    QCOMPARE(PlotWndw::instance().frameGeometry().topLeft(),
             QPoint(gWindowsStates.PlotWndwLeft, gWindowsStates.PlotWndwTop));
    QelWndw &w = Planning();
    QTest::mouseClick(w.BevelButton0(), Qt::LeftButton);
    QTest::mouseClick(w.ToleranceBtn(), Qt::LeftButton);
    QTRY_VERIFY(ToleranceWndw::current() && ToleranceWndw::current()->isVisible());
    ToleranceWndw *t = ToleranceWndw::current();
    QVERIFY(QTest::qWaitForWindowExposed(t));
    ListBox *list = t->ToleranceList();
    const int rectum = RowOf(list, u"Rectum"_s);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->CellRect(rectum, kWholeOrganTD5Column).center());
    QTest::mouseClick(t->GraphBtn(), Qt::LeftButton);
    QVERIFY(PlotWndw::exists());
    PlotWndw &p = PlotWndw::instance();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    QCOMPARE(Plots().gWhichPlot, int(kPlotNTCP));
    QCOMPARE(p.DocumentMenu()->currentIndex(), int(kPlotNTCP));
    QCoreApplication::processEvents();
    QVERIFY(!RenderToGallery(&p, u"PlotWndw-%1"_s.arg(int(kPlotNTCP))).isEmpty());
    QTest::mouseClick(t->CancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!ToleranceWndw::current());
    p.raise();
    p.activateWindow();
    const PlotState shipped = Plots();
    for (int kind = 0; kind < kPlotNTCP; ++kind) {
      // The reciprocal plot's Y axis tops at the reciprocal of the manual Y
      // range's span: 0 to 12.5 gives 0.08 per Gy, which holds the plan's
      // line over the whole X axis (the default 0 to 200, 0.005 per Gy,
      // holds none of it).
      if (kind == kPlotRecipIsoEffect)
        EditPlots([](PlotState &plot) {
          plot.gPlotLowY = 0;
          plot.gPlotHiY = 12.5;
        });
      ChooseRow(p.DocumentMenu(), kind);
      QCOMPARE(Plots().gWhichPlot, kind);
      QCoreApplication::processEvents();
      const QString path = RenderToGallery(&p, u"PlotWndw-%1"_s.arg(kind));
      QVERIFY(!path.isEmpty());
      QCOMPARE(QImage(path).size(), p.size());
    }
    EditPlots([&shipped](PlotState &plot) {
      plot.gPlotLowY = shipped.gPlotLowY;
      plot.gPlotHiY = shipped.gPlotHiY;
    });
    QCOMPARE(p.CanvasSize()->text(), u"450x450"_s);
  }

  // The patient database window, which start-up built hidden 60 pixels
  // right of and below the planning window, over a fixture of stored plans
  // around the spring change of 2026, its outlook started by hand on 5 March,
  // shown with the planning window's button and its list read with Update.
  void patientDatabase() {
    QVERIFY(PatientDatabaseWndw::exists());
    PatientDatabaseWndw &d = PatientDatabaseWndw::instance();
    QVERIFY(!d.isVisible());
    QCOMPARE(gWindowsStates.DatabaseWndwTop, gWindowsStates.QelWndwTop + 60);
    QCOMPARE(gWindowsStates.DatabaseWndwLeft, gWindowsStates.QelWndwLeft + 60);
    const auto day = [](int month, int dayOfMonth, int hour = 12) {
      return QelDate::FromYMD(2026, month, dayOfMonth, hour);
    };
    // A clinic's fortnight: each plan of one site, its courses starting on
    // treatment days, two stored at an hour near midnight.
    const auto plan = [](QString name, QString doctor, QString site, QList<StoredCourse> courses) {
      StoredPlan p(std::move(name), std::move(doctor), std::move(courses));
      p.site = std::move(site);
      return p;
    };
    QVERIFY(StorePlans({
        plan(u"Avery, Ada"_s, u"Dr. Adams"_s, u"Cervix"_s,
             {{u"Pelvis IMRT 45 Gy/25"_s, day(3, 6, 23)}, {u"HDR boost 7 Gy x 4"_s, day(4, 13)}}),
        plan(u"Brooks, Ben"_s, u"Dr. Baker"_s, u"Prostate"_s, {{u"Prostate IMRT 70 Gy/28"_s, day(3, 9, 1)}}),
        plan(u"Cole, Clara"_s, u"Dr. Adams"_s, u"Breast"_s,
             {{u"Left breast 40 Gy/15"_s, day(3, 9)}, {u"Tumour bed boost 10 Gy/5"_s, day(3, 30, 8), true}}),
        plan(u"Diaz, Dan"_s, u"Dr. Baker"_s, u"Brain"_s, {{u"SRS 20 Gy x 1, left frontal"_s, day(3, 12)}}),
        plan(u"Evans, Eli"_s, u"Dr. Adams"_s, u"Spine"_s, {{u"SBRT T10 8 Gy x 3"_s, day(3, 17)}}),
    }));
    OpenPlan::Get().Calendar().SetAutoOutlook(false);
    OpenPlan::Get().Calendar().SetOutlookStartDate(day(3, 5));
    QelWndw &w = Planning();
    w.activateWindow();
    QTest::mouseClick(w.PatientDatabaseBtn(), Qt::LeftButton);
    QVERIFY(d.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTest::mouseClick(d.ListBtn(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(PatientQueries::Get().WaitIdle() && !d.Lists().Reading(), 20000);
    QCOMPARE(d.PatientDBListBox()->model()->rowCount(), 5);
    QCOMPARE(d.DayList(1)->model()->rowCount(), 1); // Friday 6 March
    QCOMPARE(d.DayList(2)->model()->rowCount(), 0); // the weekend
    QCOMPARE(d.DayList(4)->model()->rowCount(), 2); // Monday 9 March
    QVERIFY(!RenderToGallery(&d).isEmpty());
    QTest::mouseClick(d.OKButton(), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    OpenPlan::Get().Calendar().SetAutoOutlook(true);
  }

  // The Plot Settings dialog on the plan's plot settings, opened by its
  // action (the Graphs window's "Settings..." button triggers it); left with
  // Cancel.
  void plotSettings() {
    QelWndw &w = Planning();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(AppActions::Trigger(QStringLiteral("PlotSettingsWndw")));
    QTRY_VERIFY(PlotSettingsWndw::current() && PlotSettingsWndw::current()->isVisible());
    PlotSettingsWndw *s = PlotSettingsWndw::current();
    QVERIFY(QTest::qWaitForWindowExposed(s));
    QCOMPARE(s->AlphaBetaField()->text(),
             FormatNumber(PlanBio().gAcuteEffects ? PlanBio().gABAcute : PlanBio().gABLate, "##.00000"));
    QVERIFY(!RenderToGallery(s).isEmpty());
    QTest::mouseClick(s->CancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!PlotSettingsWndw::current());
  }

  // The user guide shows these windows as the gallery renders them: each
  // picture shipped in the guide must be, pixel for pixel, the one rendered
  // here. A change to a window fails until its picture is rendered again;
  // QEL_UPDATE_GUIDE_PICTURES=1 copies this run's pictures into the guide.
  void guidePicturesAreCurrent() {
    const QDir guide(QStringLiteral(QEL_DATA_DIR "/QelUserGuide/pictures"));
    const QStringList pictures = guide.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    QVERIFY(!pictures.isEmpty());
    const bool update = qEnvironmentVariableIntValue("QEL_UPDATE_GUIDE_PICTURES") == 1;
    QStringList stale;
    for (const QString &name : pictures) {
      const QString rendered = QStringLiteral(QEL_GALLERY_DIR "/") + name;
      const QImage fresh = QImage(rendered).convertToFormat(QImage::Format_ARGB32);
      QVERIFY2(!fresh.isNull(), qPrintable(name + u": the gallery renders no such picture"_s));
      if (QImage(guide.filePath(name)).convertToFormat(QImage::Format_ARGB32) == fresh)
        continue;
      if (update) {
        QVERIFY(QFile::remove(guide.filePath(name)));
        QVERIFY(QFile::copy(rendered, guide.filePath(name)));
      } else {
        stale << name;
      }
    }
    QVERIFY2(stale.isEmpty(), qPrintable(u"user guide pictures differ from the gallery's (run test_gallery with "
                                         "QEL_UPDATE_GUIDE_PICTURES=1 to renew them): "_s +
                                         stale.join(u", "_s)));
  }
};

QTEST_MAIN(TestGallery)
#include "test_gallery.moc"
