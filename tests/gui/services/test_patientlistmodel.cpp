// The patient list's model over a clinic's list: the view is handed the rows
// a batch at a time, and a list whose first rows came ahead of the rest
// takes the rest without being reset, so that the rows shown, a row chosen
// meanwhile and the view's place stay as they were.

#include "services/patientdatabase.h"

#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QList<PatientListRow> Rows(int count) {
  QList<PatientListRow> rows;
  for (int i = 0; i < count; ++i) {
    PatientListRow &r = rows.emplace_back();
    r.name = u"Patient %1"_s.arg(i);
  }
  return rows;
}

} // namespace

class TestPatientListModel : public QObject {
  Q_OBJECT
private slots:
  // first: the rows sent ahead; whole: the list; shown: the rows the view
  // has once the rest is in.
  void restAfterTheFirstRows_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("whole");
    QTest::addColumn<int>("shown");
    const int batch = PatientListModel::kBatchRows;
    QTest::newRow("a batch ahead of a long list") << batch << 5 * batch + 7 << batch;
    QTest::newRow("a batch ahead of a batch") << batch << batch << batch;
    QTest::newRow("fewer than a batch ahead") << 10 << batch + 500 << batch;
    QTest::newRow("fewer ahead of a short list") << 10 << 40 << 40;
  }
  void restAfterTheFirstRows() {
    QFETCH(int, first);
    QFETCH(int, whole);
    QFETCH(int, shown);
    PatientListModel model;
    const QList<PatientListRow> all = Rows(whole);
    model.SetRows(all.mid(0, first));
    const QPersistentModelIndex chosen(model.index(5, 0));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.AppendRows(all.mid(first));
    QCOMPARE(resets.size(), 0);
    QCOMPARE(model.rowCount(), shown);
    QCOMPARE(model.Rows().size(), whole);
    QVERIFY(chosen.isValid());
    QCOMPARE(chosen.row(), 5);
    QCOMPARE(chosen.data().toString(), u"Patient 5"_s);
    QCOMPARE(model.canFetchMore({}), shown < whole);
    // The rest as the view scrolls to it, in the list's order.
    while (model.canFetchMore({}))
      model.fetchMore({});
    QCOMPARE(model.rowCount(), whole);
    QCOMPARE(model.index(whole - 1, 0).data().toString(), u"Patient %1"_s.arg(whole - 1));
  }
};

QTEST_MAIN(TestPatientListModel)
#include "test_patientlistmodel.moc"
