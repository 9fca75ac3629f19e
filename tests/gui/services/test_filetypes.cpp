#include "services/filetypes.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestFileTypes : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    FileTypes::Initialize();
    ImageTypes::Initialize();
  }

  void types_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extensions");
    QTest::addColumn<QString>("macType");
    QTest::addColumn<QString>("macCreator");
    QTest::newRow("text") << "text"
                          << ""
                          << "TEXT"
                          << "R*ch";
    QTest::newRow("qel") << "qel"
                         << "qel"
                         << "QelB"
                         << "QelC";
    QTest::newRow("pref") << "pref"
                          << ""
                          << "pref"
                          << "QelC";
    QTest::newRow("jpeg") << "jpeg"
                          << "jpg; jpeg"
                          << "JPG "
                          << "8BIM";
    QTest::newRow("tiff") << "tiff"
                          << "tif;tiff"
                          << "TIFF"
                          << "8BIM";
    QTest::newRow("pict") << "pict"
                          << "pct;pict"
                          << "PICT"
                          << "8BIM";
    QTest::newRow("png") << "png"
                         << "png"
                         << "PNG "
                         << "8BIM";
    QTest::newRow("bmp") << "bmp"
                         << "bmp"
                         << "BMP "
                         << "8BIM";
    QTest::newRow("ps") << "ps"
                        << "psd;ps"
                        << "8BPS"
                        << "8BIM";
    QTest::newRow("gif") << "gif"
                         << "gif"
                         << "GIFf"
                         << "8BIM";
  }
  void types() {
    QFETCH(QString, name);
    QFETCH(QString, extensions);
    QFETCH(QString, macType);
    QFETCH(QString, macCreator);
    const FileType *t = FileTypes::Find(name);
    if (t == nullptr)
      t = ImageTypes::Find(name);
    QVERIFY(t != nullptr);
    QCOMPARE(t->name, name);
    QCOMPARE(t->extensions, extensions);
    // The codes keep their trailing blanks: always four characters.
    QCOMPARE(t->macType, macType);
    QCOMPARE(t->macType.size(), 4);
    QCOMPARE(t->macCreator, macCreator);
    QCOMPARE(t->macCreator.size(), 4);
  }

  void accessorsReachTheTablesObjects() {
    QCOMPARE(&FileTypes::Text(), &FileTypes::pText());
    QCOMPARE(&FileTypes::Text(), &FileTypes::Text());
    QCOMPARE(FileTypes::pqel().name, QStringLiteral("qel"));
    QCOMPARE(FileTypes::ppref().name, QStringLiteral("pref"));
    // Building again changes nothing: the objects stay where they were.
    const FileType *before = &ImageTypes::pgif();
    FileTypes::Initialize();
    ImageTypes::Initialize();
    QCOMPARE(&ImageTypes::pgif(), before);
    QCOMPARE(&FileTypes::Text(), &FileTypes::pText());
  }

  void allPictureTypesInOrder() { QCOMPARE(ImageTypes::All(), QStringLiteral("jpeg;tiff;pict;png;bmp;ps;gif;")); }

  void jpegExtensionsSplitDespiteTheBlank() {
    QCOMPARE(ImageTypes::pjpeg().ExtensionList(), (QStringList{u"jpg"_s, u"jpeg"_s}));
  }

  void dialogFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plan") << "qel"
                          << "Qel plan (*.qel)";
    QTest::newRow("plan with separator") << "qel;"
                                         << "Qel plan (*.qel)";
    QTest::newRow("text: any file") << "text"
                                    << "Text file (*)";
    QTest::newRow("two types") << "png;gif;"
                               << "All supported files (*.png *.gif);;PNG picture (*.png);;GIF picture (*.gif)";
    QTest::newRow("unknown names dropped") << "nothing;qel;"
                                           << "Qel plan (*.qel)";
    QTest::newRow("nothing known") << "nothing"
                                   << "All files (*)";
    QTest::newRow("empty") << ""
                           << "All files (*)";
  }
  void dialogFilters() {
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(QtFileDialogFilter(filter), expected);
  }

  void allPicturesFilter() {
    const QStringList entries = QtFileDialogFilter(ImageTypes::All()).split(QStringLiteral(";;"));
    QCOMPARE(entries.size(), 8);
    QCOMPARE(entries.first(), QStringLiteral("All supported files (*.jpg *.jpeg *.tif *.tiff *.pct *.pict *.png "
                                             "*.bmp *.psd *.ps *.gif)"));
    QCOMPARE(entries.at(1), QStringLiteral("JPEG picture (*.jpg *.jpeg)"));
  }
};

QTEST_GUILESS_MAIN(TestFileTypes)
#include "test_filetypes.moc"
