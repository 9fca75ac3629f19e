#include "guiplanning.h"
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
#include "state/globals.h"

#include <QApplication>
#include <QClipboard>
#include <QtTest>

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
  // last key: one beep, the message naming the range, and the field shows
  // the value in use, the one its first keys gave. The fractions keep to
  // the most a schedule lays out, in the words of the course's rule.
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
    TypeOver(f, typed);
    QCOMPARE(mEnv->ui.beeps, 1);
    QCOMPARE(mEnv->ui.messages, QStringList{message});
    QCOMPARE(n.inUse(), typed.chopped(1).toDouble());
    QCOMPARE(f->text(), Shown(n));
    QCoreApplication::processEvents();
    QVERIFY(!EditFlagUp(f));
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
