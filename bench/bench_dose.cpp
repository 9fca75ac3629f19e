// Times the dose model where the program calls it most: the central recompute
// of a plan's eight courses after every edit, and the inverse solves that the
// equivalent-course window and the plots make for every point of a curve.

#include "model/dose.h"
#include "state/globals.h"

#include <QtTest>

class BenchDose : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void planBEDWithTimeCorrections();
  void inverseSolveEBRT();
  void inverseSolveSBRTLQL();

private:
  volatile double mSink = 0;
};

void BenchDose::initTestCase() {
  InitGlobals();
  gInclProlif = true;
  gLQModeAcute = gLQModeLate = 1;
  const int types[8] = {0, 0, 5, 2, 3, 4, 1, 0};
  const QelDate start = QelDate::FromYMD(2026, 1, 5);
  for (int i = 0; i < kNumCourses; ++i) {
    RegimenClass &c = gCourse[i];
    c.Init(i);
    c.type = types[i];
    c.include = true;
    c.startDate = start.AddDays(45 * i);
    c.numDays = 40;
    c.useLateRepair = true;
    c.LateRepair = 0.3;
    if (c.type == RegimenClass::kLDR) {
      c.numFractions = 2;
      c.time = 48;
    }
  }
}

void BenchDose::planBEDWithTimeCorrections() {
  const double reference = gCourse[0].startDate.TotalSeconds();
  QBENCHMARK {
    double total = 0;
    for (int i = 0; i < kNumCourses; ++i) {
      CalcCoursePC(gCourse[i], reference);
      CalcCourseBED(gCourse[i]);
      total += gCourse[i].AcuteBED + gCourse[i].LateBED;
    }
    mSink = total;
  }
}

void BenchDose::inverseSolveEBRT() {
  const RegimenClass &c = gCourse[0];
  double target = 72;
  QBENCHMARK {
    mSink = CalcEBRTDosePerFraction(c, target, 1.5, 10);
    target += 1e-9;
  }
}

void BenchDose::inverseSolveSBRTLQL() {
  const RegimenClass &c = gCourse[2];
  double target = 240;
  QBENCHMARK {
    mSink = CalcSBRTDosePerFraction(c, target, 1.5, c.Alpha, 10, 1, 20, 1, true);
    target += 1e-9;
  }
}

QTEST_MAIN(BenchDose)
#include "bench_dose.moc"
