#include "guiplanning.h"
#include "guisupport.h"
#include "planbiologysetup.h"
#include "testsupport.h"
#include "windows/planning/qelwndw.h"

#include "model/biology.h"
#include "model/plausible.h"
#include "model/regimen.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "plan/planfile.h"
#include "platform/binarystream.h"
#include "platform/numberformat.h"
#include "refdata/tissue.h"
#include "state/globals.h"
#include "widgets/arrows.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QScopeGuard>
#include <QtTest>

#include <cmath>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// The planning window's number fields: what each shows and how, and the
// course or biology the field needs to take an entry.
struct NumberField {
  std::function<double()> inUse;
  const char *pattern;
  enum Setup { EBRT, EBRTTotalHeld, LDR, LQL } setup;
};

const std::map<QString, NumberField> &NumberFields() {
  static const std::map<QString, NumberField> fields{
      {u"CourseTD"_s, {[] { return PlanNow().gCourse[0].totalDose; }, "#####.0", NumberField::EBRT}},
      {u"CourseNumF"_s, {[] { return double(PlanNow().gCourse[0].numFractions); }, "###", NumberField::EBRTTotalHeld}},
      {u"CourseRxF"_s, {[] { return PlanNow().gCourse[0].RxFrac; }, "####.0", NumberField::EBRT}},
      {u"CourseDoseRate"_s, {[] { return PlanNow().gCourse[0].doseRate; }, "###.00", NumberField::LDR}},
      {u"CourseTime"_s, {[] { return PlanNow().gCourse[0].time; }, "###.00", NumberField::LDR}},
      {u"CourseRBE"_s, {[] { return PlanNow().gCourse[0].RBE; }, "##.00", NumberField::EBRT}},
      {u"CourseDoseRxPct"_s, {[] { return PlanNow().gCourse[0].doseRxPct; }, "###.0", NumberField::EBRT}},
      {u"CourseDoseTxPct"_s, {[] { return PlanNow().gCourse[0].doseTxPct; }, "###.0", NumberField::EBRT}},
      {u"AlphaBetaField"_s, {[] { return GetABRatio(PlanBio(), PlanBio().gAcuteEffects); }, "##.00", NumberField::LQL}},
      {u"DTField"_s, {[] { return GetDTDose(PlanBio(), PlanBio().gAcuteEffects); }, "##.00", NumberField::LQL}},
      {u"GARatioField"_s,
       {[] {
          const bool a = PlanBio().gAcuteEffects;
          return CalcGammaOverAlpha(GetABRatio(PlanBio(), a), GetDTDose(PlanBio(), a), GetDTkFactor(PlanBio(), a), a,
                                    OpenPlan::Get().DoseBiology());
        },
        "##.00", NumberField::LQL}},
  };
  return fields;
}

// The whole open plan as the plan file stores it.
QByteArray PlanBytes() {
  BinaryWriter out;
  SaveFile(&out, OpenPlan::Get().FileParts());
  return out.Data();
}

QString Shown(const NumberField &f) { return FormatNumber(f.inUse(), QString::fromLatin1(f.pattern)); }

} // namespace

class TestQelWndwEntry : public QObject {
  Q_OBJECT
private:
  std::unique_ptr<PlanningWindowFixture> mFixture;
  TestEnv *mEnv = nullptr;

  // A fresh window, shown and active, whose field named takes an entry.
  QLineEdit *Open(const QString &name) {
    QelWndw &w = mFixture->Fresh();
    const NumberField::Setup setup = NumberFields().at(name).setup;
    EditPlan([&](PlanState &p) {
      RegimenClass &c = p.gCourse[0];
      switch (setup) {
      case NumberField::EBRT: c.EBRTLockedField = kEBRTLockFractions; break;
      case NumberField::EBRTTotalHeld: c.EBRTLockedField = kEBRTLockTotalDose; break;
      case NumberField::LDR:
        c.type = kLDR;
        c.LDRLockedField = kLDRLockDosePerImplant;
        c.numFractions = 2;
        c.RxFrac = 600;
        c.doseRate = 50;
        c.time = 12;
        break;
      case NumberField::LQL: break;
      }
    });
    if (setup == NumberField::LQL)
      EditPlanBio([&](BiologyState &b) {
        b.gLQModeAcute = kLQModeLQL;
        b.gUse2ABAcute = false;
        b.gUseTangentAcute = false;
      });
    ShowPlanInWindow();
    w.show();
    QApplication::setActiveWindow(&w);
    if (!QTest::qWaitForWindowActive(&w))
      qFatal("the planning window is not active");
    auto *field = w.centralWidget()->findChild<QLineEdit *>(name);
    if (!field || !field->isVisible() || !field->isEnabled())
      qFatal("%s takes no entry", qPrintable(name));
    field->setFocus();
    mEnv->ui.Clear();
    return field;
  }

  static void TypeOver(QLineEdit *field, const QString &text) {
    field->selectAll();
    if (text.isEmpty())
      QTest::keyClick(field, Qt::Key_Backspace);
    else
      QTest::keyClicks(field, text);
  }

  static void PasteOver(QLineEdit *field, const QString &text) {
    QApplication::clipboard()->setText(text);
    field->selectAll();
    QTest::keySequence(field, QKeySequence::Paste);
  }

private slots:
  void initTestCase() {
    mFixture = std::make_unique<PlanningWindowFixture>();
    mEnv = &mFixture->env;
  }
  void cleanupTestCase() { mFixture.reset(); }

  // A value typed beyond what the quantity can ever be is refused at its
  // last key: one beep, the message naming the range, and the course or
  // biology goes back whole to what it was before the entry, not to what its
  // first keys gave ("1000" passes through 100); the field shows it. The
  // fractions keep to the most a schedule lays out, in the words of the
  // course's rule.
  void aboveTheRange_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const QString tooManyFractions = u"A course can have at most 10000 fractions."_s;
    QTest::newRow("total dose") << u"CourseTD"_s << u"20000000"_s << PlausibleRangeMessage(Quantity::TotalDose);
    QTest::newRow("fractions") << u"CourseNumF"_s << u"10001"_s << tooManyFractions;
    QTest::newRow("dose per fraction") << u"CourseRxF"_s << u"100000"_s
                                       << PlausibleRangeMessage(Quantity::DosePerFraction);
    QTest::newRow("dose rate") << u"CourseDoseRate"_s << u"100000"_s << PlausibleRangeMessage(Quantity::DoseRate);
    QTest::newRow("time") << u"CourseTime"_s << u"100000"_s << PlausibleRangeMessage(Quantity::Time);
    QTest::newRow("RBE") << u"CourseRBE"_s << u"10000"_s << PlausibleRangeMessage(Quantity::RBE);
    QTest::newRow("Rx %") << u"CourseDoseRxPct"_s << u"1000"_s << PlausibleRangeMessage(Quantity::Percent);
    QTest::newRow("Tx %") << u"CourseDoseTxPct"_s << u"1000"_s << PlausibleRangeMessage(Quantity::Percent);
    QTest::newRow("alpha/beta") << u"AlphaBetaField"_s << u"1000"_s << PlausibleRangeMessage(Quantity::AlphaBeta);
    QTest::newRow("DT") << u"DTField"_s << u"2000"_s << PlausibleRangeMessage(Quantity::DT);
  }
  void aboveTheRange() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QLineEdit *f = Open(field);
    const NumberField &n = NumberFields().at(field);
    const double before = n.inUse();
    const QByteArray plan = PlanBytes();
    const PlanTotals totals = TotalsNow();
    TypeOver(f, typed);
    QCOMPARE(mEnv->ui.beeps, 1);
    QCOMPARE(mEnv->ui.messages, QStringList{message});
    QCOMPARE(n.inUse(), before);
    QCOMPARE(PlanBytes(), plan);
    QCOMPARE(TotalsNow().acuteBED, totals.acuteBED);
    QCOMPARE(TotalsNow().lateBED, totals.lateBED);
    QCOMPARE(f->text(), Shown(n));
    QCoreApplication::processEvents();
    QVERIFY(!EditFlagUp(f));
  }

  // The guide's plan: alpha/beta typed as "1000" is refused, and the plan
  // keeps the alpha/beta and the BED it had before the entry. Left at the
  // 100 typed on the way, the acute BED would fall by a quarter.
  void refusedAlphaBetaKeepsTheBED() {
    QelWndw &w = mFixture->Fresh();
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(mFixture->OpenDemonstrationPlan(w));
    QCOMPARE(PlanNow().gPatient.ID, u"DEMO-20260302"_s);
    QVERIFY(PlanBio().gAcuteEffects);
    const double ab = GetABRatio(PlanBio(), true);
    const PlanTotals totals = TotalsNow();
    const QByteArray plan = PlanBytes();
    mEnv->ui.Clear();

    TypeOver(w.AlphaBetaField(), u"1000"_s);
    QCOMPARE(mEnv->ui.messages, QStringList{PlausibleRangeMessage(Quantity::AlphaBeta)});
    QCOMPARE(GetABRatio(PlanBio(), true), ab);
    QCOMPARE(TotalsNow().acuteBED, totals.acuteBED);
    QCOMPARE(TotalsNow().lateBED, totals.lateBED);
    QCOMPARE(PlanBytes(), plan);
    QCOMPARE(w.AlphaBetaField()->text(), FormatNumber(ab, u"##.00"_s));
  }

  // An alpha/beta refused puts back the plan's biology whole, by one
  // command: the tissue named, which a value typed on the way outside the
  // tissue's range had dropped, and the DT tied to twice the alpha/beta.
  void refusedAlphaBetaPutsBackTheTissue() {
    QLineEdit *f = Open(u"AlphaBetaField"_s);
    const auto library = qScopeGuard([] {
      gFileDataValid = false;
      gAcute.clear();
    });
    QelClass skin;
    skin.name = u"Skin"_s;
    skin.abRatio = 10;
    skin.abRatioMin = 8;
    skin.abRatioMax = 12;
    skin.DT = 20;
    skin.gaRatio = 5;
    gFileDataValid = true;
    gAcute = {skin};
    EditPlanBio([](BiologyState &b) { b.gUse2ABAcute = true; });
    ShowPlanInWindow();
    auto *menu = f->window()->findChild<QComboBox *>(u"ABMenu"_s);
    QVERIFY(menu);
    ChooseRow(menu, 1);
    QCOMPARE(PlanBio().gAcuteName, u"Skin"_s);
    const BiologyState before = PlanBio();
    const QByteArray plan = PlanBytes();
    mEnv->ui.Clear();

    TypeOver(f, u"100"_s);
    QCOMPARE(PlanBio().gAcuteName, u"none"_s);
    QCOMPARE(GetDTDose(PlanBio(), true), 200.0);
    QTest::keyClicks(f, u"0"_s);
    QCOMPARE(mEnv->ui.messages, QStringList{PlausibleRangeMessage(Quantity::AlphaBeta)});
    QVERIFY(PlanBio() == before);
    QCOMPARE(PlanBytes(), plan);
    QCOMPARE(menu->currentText(), u"Skin"_s);
    QCOMPARE(f->text(), u"10.00"_s);
    auto *dt = f->window()->findChild<QLineEdit *>(u"DTField"_s);
    QVERIFY(dt);
    QCOMPARE(dt->text(), u"20.00"_s);
  }

  // An entry ends with Return, with the focus leaving the field, or with an
  // arrow step: what it took stays, and a later refusal goes back only to
  // it. Typing over the text without such an end goes on with the same
  // entry, so a refusal goes back to before its first key.
  void entryEnds_data() {
    QTest::addColumn<QString>("end");
    QTest::addColumn<double>("kept");
    QTest::newRow("Return") << u"return"_s << 5.0;
    QTest::newRow("Tab") << u"tab"_s << 5.0;
    QTest::newRow("arrow step") << u"arrow"_s << 5.1;
    QTest::newRow("no end") << u"none"_s << 10.0;
  }
  void entryEnds() {
    QFETCH(QString, end);
    QFETCH(double, kept);
    QLineEdit *f = Open(u"AlphaBetaField"_s);
    QCOMPARE(GetABRatio(PlanBio(), true), 10.0);
    const QByteArray opening = PlanBytes();
    TypeOver(f, u"5"_s);
    QCOMPARE(GetABRatio(PlanBio(), true), 5.0);
    if (end == u"return"_s) {
      QTest::keyClick(f, Qt::Key_Return);
    } else if (end == u"tab"_s) {
      QTest::keyClick(f, Qt::Key_Tab);
      QVERIFY(!f->hasFocus());
    } else if (end == u"arrow"_s) {
      auto *arrows = f->window()->findChild<UpDownArrows *>(u"AlphaBetaArrows"_s);
      QVERIFY(arrows);
      ClickArrowHalf(arrows, true);
    }
    QCOMPARE(GetABRatio(PlanBio(), true), end == u"none"_s ? 5.0 : kept);
    QCOMPARE(mEnv->ui.beeps, 0);
    const QByteArray plan = PlanBytes();
    TypeOver(f, u"2000"_s);
    QCOMPARE(mEnv->ui.beeps, 1);
    QCOMPARE(GetABRatio(PlanBio(), true), kept);
    QCOMPARE(f->text(), FormatNumber(kept, u"##.00"_s));
    QCOMPARE(PlanBytes(), end == u"none"_s ? opening : plan);
  }

  // While an entry runs, a text on its way to a value is left alone: an
  // emptied field and a value under the least one beep nothing and change
  // nothing. An entry that ends on one puts back what the entry's first key
  // found, also what its earlier keys took.
  void entryEndedOnTextOnItsWay_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");   // "<": backspace, which takes each shorter number in turn
    QTest::addColumn<double>("partial"); // what the keys before the first backspace took
    QTest::newRow("alpha/beta emptied") << u"AlphaBetaField"_s << u"5<"_s << 5.0;
    QTest::newRow("alpha/beta under its least") << u"AlphaBetaField"_s << u"5<0.00"_s << 5.0;
    QTest::newRow("DT emptied") << u"DTField"_s << u"4<"_s << 4.0;
    QTest::newRow("total dose emptied") << u"CourseTD"_s << u"45<<"_s << 45.0;
    QTest::newRow("fractions emptied") << u"CourseNumF"_s << u"12<<"_s << 12.0;
    QTest::newRow("Rx % under its least") << u"CourseDoseRxPct"_s << u"9<0.0"_s << 9.0;
  }
  void entryEndedOnTextOnItsWay() {
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(double, partial);
    QLineEdit *f = Open(field);
    const NumberField &n = NumberFields().at(field);
    const double before = n.inUse();
    const QByteArray plan = PlanBytes();
    const qsizetype firstBackspace = keys.indexOf(u'<');
    TypeOver(f, keys.left(firstBackspace));
    QCOMPARE(n.inUse(), partial);
    for (const QChar key : keys.mid(firstBackspace)) {
      if (key == u'<')
        QTest::keyClick(f, Qt::Key_Backspace);
      else
        QTest::keyClicks(f, QString(key));
    }
    QCOMPARE(f->text(), keys.mid(keys.lastIndexOf(u'<') + 1));
    QCOMPARE(mEnv->ui.beeps, 0);
    QTest::keyClick(f, Qt::Key_Tab);
    QCOMPARE(n.inUse(), before);
    QCOMPARE(PlanBytes(), plan);
    QCOMPARE(f->text(), Shown(n));
    QCOMPARE(mEnv->ui.beeps, 1);
    QVERIFY(mEnv->ui.messages.isEmpty());
  }

  // A dose per fraction typed under a held total passes through smaller
  // doses ("1" on the way to "10"), which can ask for more fractions than a
  // course holds: such a value is held, not refused and not taken, while
  // the user types on; an entry that ends on it is refused with the bound
  // named, and the course is as before.
  void dosePerFractionHeldForItsFractions() {
    QLineEdit *f = Open(u"CourseRxF"_s);
    EditPlan([](PlanState &p) {
      RegimenClass &c = p.gCourse[0];
      c.EBRTLockedField = kEBRTLockTotalDose;
      c.numFractions = 300;
      c.RxFrac = 200;
      c.totalDose = 60000;
    });
    ShowPlanInWindow();
    f->setFocus();
    mEnv->ui.Clear();
    const RegimenClass before = PlanNow().gCourse[0];

    TypeOver(f, u"1"_s); // 60000 fractions
    QCOMPARE(f->text(), u"1"_s);
    QCOMPARE(PlanNow().gCourse[0], before);
    QTest::keyClicks(f, u"0"_s);
    QCOMPARE(PlanNow().gCourse[0].RxFrac, 10.0);
    QCOMPARE(PlanNow().gCourse[0].numFractions, 6000);
    QCOMPARE(mEnv->ui.beeps, 0);
    QTest::keyClick(f, Qt::Key_Return);
    QCOMPARE(PlanNow().gCourse[0].numFractions, 6000);

    const RegimenClass taken = PlanNow().gCourse[0];
    TypeOver(f, u"1"_s);
    QTest::keyClick(f, Qt::Key_Tab);
    QCOMPARE(mEnv->ui.beeps, 1);
    QCOMPARE(mEnv->ui.messages, QStringList{u"A course can have at most 10000 fractions."_s});
    QCOMPARE(PlanNow().gCourse[0], taken);
    QCOMPARE(f->text(), u"10.0"_s);
  }

  // A comma is the decimal point: typed where the text has none, it shows
  // as "."; where it has one, it is refused as a second point is; a
  // whole-number field drops it as it drops a point. Pasted text with a
  // comma is refused with the field's range named.
  void commas_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("shown"); // while typing; empty: refused
    QTest::addColumn<double>("taken");  // NaN: the value before
    QTest::addColumn<QString>("message");
    const double before = std::nan("");
    QTest::newRow("alpha/beta 2,5") << u"AlphaBetaField"_s << u"2,5"_s << false << u"2.5"_s << 2.5 << QString();
    QTest::newRow("dose per fraction 180,5")
        << u"CourseRxF"_s << u"180,5"_s << false << u"180.5"_s << 180.5 << QString();
    QTest::newRow("RBE ,5") << u"CourseRBE"_s << u",5"_s << false << u".5"_s << 0.5 << QString();
    QTest::newRow("alpha/beta 2.5,") << u"AlphaBetaField"_s << u"2.5,"_s << false << QString() << before << QString();
    QTest::newRow("alpha/beta 2,5,") << u"AlphaBetaField"_s << u"2,5,"_s << false << QString() << before << QString();
    QTest::newRow("fractions 2,0") << u"CourseNumF"_s << u"2,0"_s << false << u"20"_s << 20.0 << QString();
    QTest::newRow("alpha/beta pasted 2,5")
        << u"AlphaBetaField"_s << u"2,5"_s << true << QString() << before << PlausibleRangeMessage(Quantity::AlphaBeta);
    QTest::newRow("Rx % pasted 95,5") << u"CourseDoseRxPct"_s << u"95,5"_s << true << QString() << before
                                      << PlausibleRangeMessage(Quantity::Percent);
    QTest::newRow("fractions pasted 2,0") << u"CourseNumF"_s << u"2,0"_s << true << QString() << before
                                          << u"A course can have at most 10000 fractions."_s;
    // Gamma/alpha has no range of its own to name.
    QTest::newRow("gamma/alpha pasted 2,5")
        << u"GARatioField"_s << u"2,5"_s << true << QString() << before << QString();
  }
  void commas() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    QFETCH(QString, shown);
    QFETCH(double, taken);
    QFETCH(QString, message);
    QLineEdit *f = Open(field);
    const NumberField &n = NumberFields().at(field);
    const double before = n.inUse();
    const QByteArray plan = PlanBytes();
    if (pasted)
      PasteOver(f, text);
    else
      TypeOver(f, text);
    if (shown.isEmpty()) {
      QCOMPARE(n.inUse(), before);
      QCOMPARE(PlanBytes(), plan);
      QCOMPARE(f->text(), Shown(n));
      QCOMPARE(mEnv->ui.beeps, 1);
      QCOMPARE(mEnv->ui.messages, message.isEmpty() ? QStringList() : QStringList{message});
      return;
    }
    QCOMPARE(f->text(), shown);
    QCOMPARE(n.inUse(), taken);
    QTest::keyClick(f, Qt::Key_Return);
    QCOMPARE(n.inUse(), taken);
    QCOMPARE(mEnv->ui.beeps, 0);
    QVERIFY(mEnv->ui.messages.isEmpty());
  }

  // With course 3 active, a dose per fraction typed changes course 3 and no
  // other, and a refused entry puts back course 3 and no other; after a
  // click on course 2's button, what is typed is course 2's entry, and its
  // refusal leaves course 3 as typed.
  void typingChangesTheActiveCourseAlone() {
    QelWndw &w = mFixture->Fresh();
    EditPlan([](PlanState &p) {
      for (int i = 0; i < kNumCourses; ++i) {
        RegimenClass &c = p.gCourse[i];
        c.type = RegimenClass::kEBRT;
        c.EBRTLockedField = kEBRTLockFractions;
        c.numFractions = 10 + i;
        c.RxFrac = 150 + 10 * i;
        c.totalDose = c.numFractions * c.RxFrac;
        c.include = i == 2;
      }
    });
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::mouseClick(w.BevelButton2(), Qt::LeftButton);
    QCOMPARE(PlanNow().gCourseNum, 2);
    const PlanState before = PlanNow();
    mEnv->ui.Clear();

    TypeOver(w.CourseRxF(), u"250"_s);
    const PlanState typed = PlanNow();
    QCOMPARE(typed.gCourse[2].RxFrac, 250.0);
    QCOMPARE(typed.gCourse[2].numFractions, 12);
    QCOMPARE(typed.gCourse[2].totalDose, 12 * 250.0);
    for (int i = 0; i < kNumCourses; ++i)
      if (i != 2)
        QVERIFY2(typed.gCourse[i] == before.gCourse[i], qPrintable(u"course %1"_s.arg(i + 1)));

    QTest::keyClick(w.CourseRxF(), Qt::Key_Return);
    TypeOver(w.CourseRxF(), u"100000"_s);
    QCOMPARE(mEnv->ui.messages, QStringList{PlausibleRangeMessage(Quantity::DosePerFraction)});
    for (int i = 0; i < kNumCourses; ++i)
      QVERIFY2(PlanNow().gCourse[i] == typed.gCourse[i], qPrintable(u"course %1"_s.arg(i + 1)));
    QCOMPARE(w.CourseRxF()->text(), u"250.0"_s);

    TypeOver(w.CourseRxF(), u"3"_s);
    QTest::mouseClick(w.BevelButton1(), Qt::LeftButton);
    QCOMPARE(PlanNow().gCourseNum, 1);
    const PlanState shown = PlanNow();
    QCOMPARE(shown.gCourse[2].RxFrac, 3.0);
    mEnv->ui.Clear();
    TypeOver(w.CourseRxF(), u"100000"_s);
    QCOMPARE(mEnv->ui.beeps, 1);
    for (int i = 0; i < kNumCourses; ++i)
      QVERIFY2(PlanNow().gCourse[i] == shown.gCourse[i], qPrintable(u"course %1"_s.arg(i + 1)));
    QCOMPARE(w.CourseRxF()->text(), u"160.0"_s);
  }

  // A paste that is no number the field can hold, a huge one or one with a
  // right-to-left mark before its digits, is refused with a beep and
  // changes nothing: the field shows the value in use.
  void refusedPastes_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pasted");
    for (const auto &[name, f] : NumberFields()) {
      const QByteArray huge = (name + u", 100 kB"_s).toUtf8();
      const QByteArray rtl = (name + u", right-to-left mark"_s).toUtf8();
      QTest::newRow(huge.constData()) << name << QString(100 * 1024, u'7');
      QTest::newRow(rtl.constData()) << name << u"\u200f42"_s;
    }
  }
  void refusedPastes() {
    QFETCH(QString, field);
    QFETCH(QString, pasted);
    QLineEdit *f = Open(field);
    const NumberField &n = NumberFields().at(field);
    const double before = n.inUse();
    const QByteArray plan = PlanBytes();
    PasteOver(f, pasted);
    QCOMPARE(n.inUse(), before);
    QCOMPARE(PlanBytes(), plan);
    QCOMPARE(f->text(), Shown(n));
    QCOMPARE(mEnv->ui.beeps, 1);
    QVERIFY(mEnv->ui.messages.isEmpty());
  }

  // A field left blank, or at a value held while the user typed on, shows
  // the value in use again as the entry ends, and the plan keeps it.
  void valueInUseAtEntryEnd_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    for (const auto &[name, f] : NumberFields()) {
      const QByteArray blank = (name + u", blank"_s).toUtf8();
      QTest::newRow(blank.constData()) << name << QString() << false;
    }
    QTest::newRow("alpha/beta held at 0") << u"AlphaBetaField"_s << u"0"_s << false;
    QTest::newRow("DT held at 0.00") << u"DTField"_s << u"0.00"_s << false;
    QTest::newRow("gamma/alpha left at 0") << u"GARatioField"_s << u"0"_s << false;
    // A percentage refuses a typed 0 at once, so the value under its least
    // one arrives whole.
    QTest::newRow("Rx % held under its least") << u"CourseDoseRxPct"_s << u"0.05"_s << true;
    QTest::newRow("Tx % held under its least") << u"CourseDoseTxPct"_s << u"0.05"_s << true;
  }
  void valueInUseAtEntryEnd() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QLineEdit *f = Open(field);
    const NumberField &n = NumberFields().at(field);
    const double before = n.inUse();
    const QByteArray plan = PlanBytes();
    if (pasted)
      PasteOver(f, typed);
    else
      TypeOver(f, typed);
    QCOMPARE(n.inUse(), before);
    if (!typed.isEmpty())
      QCOMPARE(f->text(), typed); // held, not refused
    QTest::keyClick(f, Qt::Key_Tab);
    QVERIFY(!f->hasFocus());
    QCOMPARE(f->text(), Shown(n));
    QCOMPARE(n.inUse(), before);
    QCOMPARE(PlanBytes(), plan);
    QVERIFY(mEnv->ui.messages.isEmpty());
  }

  // Names enter whole up to the longest name the program keeps: the header
  // fields refuse one character more with a word to the user, and a course's
  // title is cut there as it is typed or pasted.
  void namesAreBounded_data() {
    QTest::addColumn<QString>("control");
    for (const char *name : {"PatientName", "PatientID", "DoctorName", "ResidentName", "PlannerName", "CourseTitle"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }
  void namesAreBounded() {
    QFETCH(QString, control);
    QelWndw &w = mFixture->Fresh();
    const std::map<QString, const QString *> model{
        {u"PatientName"_s, &PlanNow().gPatient.name}, {u"PatientID"_s, &PlanNow().gPatient.ID},
        {u"DoctorName"_s, &PlanNow().gDoctorName},    {u"ResidentName"_s, &PlanNow().gResidentName},
        {u"PlannerName"_s, &PlanNow().gPlannerName},  {u"CourseTitle"_s, &PlanNow().gCourse[0].name}};
    const QString &value = *model.at(control);
    auto *field = w.centralWidget()->findChild<QLineEdit *>(control);
    QVERIFY(field);
    const QString longest(kMaxNameLength, u'x');
    PasteOver(field, longest);
    QCOMPARE(value, longest);
    QVERIFY(mEnv->ui.messages.isEmpty());

    const bool cut = control == u"CourseTitle"_s;
    const QString over = QString(kMaxNameLength, u'y') + u"z"_s;
    PasteOver(field, over);
    QCOMPARE(value, cut ? over.left(kMaxNameLength) : longest);
    QCOMPARE(field->text(), value);
    QCOMPARE(mEnv->ui.beeps, cut ? 0 : 1);
    QCOMPARE(mEnv->ui.messages.size(), cut ? 0 : 1);

    const QString kept = value;
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, u"w"_s);
    QCOMPARE(value, kept);
    QCOMPARE(field->text(), kept);
    QVERIFY(value.size() <= kMaxNameLength);
  }
};

QTEST_MAIN(TestQelWndwEntry)
#include "test_qelwndw_entry.moc"
