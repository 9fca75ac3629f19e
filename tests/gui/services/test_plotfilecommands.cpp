#include "services/filetypes.h"
#include "services/plotfilecommands.h"
#include "state/globals.h"

#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>

#include <memory>

class TestPlotFileCommands : public QObject {
  Q_OBJECT

  std::unique_ptr<TestEnv> mEnv;

  FakeUi &Ui() { return mEnv->ui; }

  QString Write(const QString &name, const QByteArray &bytes) {
    const QString path = mEnv->AppPath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
      qFatal("cannot write fixture");
    f.write(bytes);
    return path;
  }

  static QList<double> BuiltInX() { return {0, 94.2, 184.3, 325.6, 506.8, 665.8, 829, 991.3, 1144.8}; }

private slots:
  void init() {
    mEnv = std::make_unique<TestEnv>();
    ResetProgramState();
  }
  void cleanup() { mEnv.reset(); }

  void loadDataPoints_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("pairs"); // 0: the points stay as they were

    QByteArray twelve("Dose\tSurviving fraction\n");
    for (int i = 0; i < 12; ++i)
      twelve += QByteArray::number(100 * i) + "\t" + QByteArray::number(1.0 / (i + 1)) + "\n";
    QByteArray many;
    for (int i = 0; i < 250; ++i)
      many += QByteArray::number(i) + "\t0.5\n";
    QTest::newRow("heading and 12 pairs") << twelve << "12 (x,y) data pairs were loaded" << 12;
    QTest::newRow("250 pairs") << many << "200 (x,y) data pairs were loaded" << 200;
    QTest::newRow("no pair") << QByteArray("// nothing\n\n42\nx\ty\n") << "this data file is empty or badly formated"
                             << 0;
    QTest::newRow("empty") << QByteArray() << "this data file is empty or badly formated" << 0;
    QTest::newRow("a line longer than any data line")
        << "1\t0.5\n" + QByteArray(20 * 1024 * 1024, '\t') << "The data points file appears to be damaged." << 0;
  }
  void loadDataPoints() {
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QFETCH(int, pairs);
    Ui().openFileAnswers = {Write(QStringLiteral("points.txt"), file)};
    EditPlots([](PlotState &ps) { LoadDataPoints(ps); });
    QCOMPARE(Ui().fileDialogTitles, QStringList{QStringLiteral("Select a data points file")});
    QCOMPARE(Ui().messages, QStringList{message});
    if (pairs == 0) {
      QCOMPARE(Plots().gXData, BuiltInX());
    } else {
      QCOMPARE(Plots().gXData.size(), pairs);
      QCOMPARE(Plots().gYData.size(), pairs);
      QCOMPARE(Plots().gXData.first(), 0.0);
    }
  }

  void loadDataPointsCancelledOrMissing() {
    EditPlots([](PlotState &ps) { LoadDataPoints(ps); }); // cancelled
    Ui().openFileAnswers = {mEnv->AppPath(QStringLiteral("gone.txt"))};
    EditPlots([](PlotState &ps) { LoadDataPoints(ps); });
    QDir().mkpath(mEnv->AppPath(QStringLiteral("folder.txt")));
    Ui().openFileAnswers = {mEnv->AppPath(QStringLiteral("folder.txt"))};
    EditPlots([](PlotState &ps) { LoadDataPoints(ps); });
    QVERIFY(Ui().messages.isEmpty());
    QCOMPARE(Plots().gXData, BuiltInX());
  }

  void loadPicture() {
    QImage png(8, 6, QImage::Format_RGB32);
    png.fill(Qt::red);
    const QString path = mEnv->AppPath(QStringLiteral("backdrop.png"));
    QVERIFY(png.save(path));

    Ui().openFileAnswers = {path};
    EditPlots([](PlotState &ps) { LoadPicture(ps); });
    QCOMPARE(Plots().gBkgPictureFolderItem, path);
    QCOMPARE(Plots().gBkgPicture.size(), QSize(8, 6));
    QVERIFY(!Plots().gPlotPic); // showing it is the dialog's business
    QCOMPARE(Plots().gSrcWidth, 500);

    // Cancelling forgets the file but keeps the picture.
    EditPlots([](PlotState &ps) { LoadPicture(ps); });
    QVERIFY(Plots().gBkgPictureFolderItem.isEmpty());
    QCOMPARE(Plots().gBkgPicture.size(), QSize(8, 6));

    // A file that gives no picture says why and keeps the picture in use.
    Ui().openFileAnswers = {path};
    EditPlots([](PlotState &ps) { LoadPicture(ps); });
    Ui().messages.clear();
    const QString junk = Write(QStringLiteral("junk.png"), QByteArray("not a picture"));
    Ui().openFileAnswers = {junk};
    EditPlots([](PlotState &ps) { LoadPicture(ps); });
    QCOMPARE(Plots().gBkgPictureFolderItem, path);
    QCOMPARE(Plots().gBkgPicture.size(), QSize(8, 6));
    QCOMPARE(Ui().messages.size(), 1);
    QVERIFY2(Ui().messages.first().startsWith(QStringLiteral("The picture \"junk.png\" could not be opened: ")),
             qPrintable(Ui().messages.first()));
  }

  void saveSettingsSuggestsNameAndFolder() {
    // No picture file known: "Unknown" in the patients folder.
    SavePictureSettings(Plots());
    QCOMPARE(Ui().fileDialogTitles.last(), QStringLiteral("Save Picture Settings File"));
    QCOMPARE(Ui().savePrompts.last(), QStringLiteral("Save plot background picture settings as..."));
    QCOMPARE(
        Ui().suggestedPaths.last(),
        QDir(mEnv->AppPath(QStringLiteral("QelPatients"))).filePath(QStringLiteral("Unknown_QelPictureSettings.txt")));

    // A picture file known: its name, in its folder.
    QDir().mkpath(mEnv->AppPath(QStringLiteral("pics")));
    EditPlots([&](PlotState &ps) { ps.gBkgPictureFolderItem = mEnv->AppPath(QStringLiteral("pics/scan.jpg")); });
    SavePictureSettings(Plots());
    QCOMPARE(Ui().suggestedPaths.last(), mEnv->AppPath(QStringLiteral("pics/scan.jpg_QelPictureSettings.txt")));
    QVERIFY(Ui().messages.isEmpty()); // cancelled: nothing written, nothing said
  }

  void settingsRoundTrip() {
    EditPlots([&](PlotState &ps) {
      ps.gSrcLeft = 12;
      ps.gSrcTop = -4;
      ps.gSrcWidth = 640;
      ps.gSrcHeight = 480;
      ps.gDestLeft = 0.125;
      ps.gDestTop = 0.2;
      ps.gDestWidth = 0.75;
      ps.gDestHeight = 1.0 / 3.0;
    });
    const QString path = mEnv->AppPath(QStringLiteral("saved.txt"));
    Ui().saveFileAnswers = {path};
    SavePictureSettings(Plots());
    QVERIFY(Ui().messages.isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll().split('\r').value(1), QByteArray("Unknown"));

    ResetProgramState();
    Ui().openFileAnswers = {path};
    EditPlots([](PlotState &ps) { LoadPictureSettings(ps); });
    QCOMPARE(Plots().gSrcLeft, 12);
    QCOMPARE(Plots().gSrcTop, -4);
    QCOMPARE(Plots().gSrcWidth, 640);
    QCOMPARE(Plots().gSrcHeight, 480);
    QCOMPARE(Plots().gDestLeft, 0.125);
    QCOMPARE(Plots().gDestTop, 0.2);
    QCOMPARE(Plots().gDestWidth, 0.75);
    QCOMPARE(Plots().gDestHeight, 1.0 / 3.0);
    QVERIFY(Ui().messages.isEmpty());
  }

  void damagedSettingsChangeNothing() {
    EditPlots([&](PlotState &ps) { ps.gSrcLeft = 77; });
    Ui().openFileAnswers = {Write(QStringLiteral("hostile.txt"), "QelPictureSettings\nx\n1e20\n0\n5\n5\n1\n1\n0\n0\n")};
    EditPlots([](PlotState &ps) { LoadPictureSettings(ps); });
    QCOMPARE(Ui().messages, QStringList{QStringLiteral("The picture settings file appears to be damaged.")});
    QCOMPARE(Ui().beeps, 1);
    QCOMPARE(Plots().gSrcLeft, 77);
    QCOMPARE(Plots().gSrcWidth, 500);
  }

  void loadSettingsCancelledChangesNothing() {
    EditPlots([&](PlotState &ps) { ps.gSrcLeft = 77; });
    EditPlots([](PlotState &ps) { LoadPictureSettings(ps); });
    Ui().openFileAnswers = {mEnv->AppPath(QStringLiteral("absent.txt"))};
    EditPlots([](PlotState &ps) { LoadPictureSettings(ps); });
    QCOMPARE(Plots().gSrcLeft, 77);
    QCOMPARE(Plots().gDestWidth, 1.0);
  }

  void saveFailureIsReported() {
    Ui().saveFileAnswers = {mEnv->AppPath(QStringLiteral("no/such/folder/x.txt"))};
    SavePictureSettings(Plots());
    QCOMPARE(Ui().messages.size(), 1);
    QVERIFY2(Ui().messages.first().startsWith(QStringLiteral("The picture settings could not be saved as \"x.txt\"")),
             qPrintable(Ui().messages.first()));
  }

  // The text dialogs offer the program's own text type, which any file may
  // be (a text file is known by its type code, not by a name ending).
  void filters() {
    QCOMPARE(PlainTextFilter(), QtFileDialogFilter(FileTypes::Text().name));
    QCOMPARE(PlainTextFilter(), QtFileDialogFilter(QStringLiteral("text")));
    QVERIFY(!PlainTextFilter().contains(QStringLiteral("*.txt")));
    EditPlots([](PlotState &ps) { LoadDataPoints(ps); });
    SavePictureSettings(Plots());
    EditPlots([](PlotState &ps) { LoadPictureSettings(ps); });
    QCOMPARE(Ui().fileDialogFilters, QStringList(3, PlainTextFilter()));
    EditPlots([](PlotState &ps) { LoadPicture(ps); });
    QCOMPARE(Ui().fileDialogFilters.last(), AllPicturesFilter());
    for (const char *ext :
         {"*.jpg", "*.jpeg", "*.tif", "*.tiff", "*.pct", "*.pict", "*.png", "*.bmp", "*.psd", "*.ps", "*.gif"})
      QVERIFY2(AllPicturesFilter().contains(QLatin1String(ext)), ext);
  }
};

QTEST_MAIN(TestPlotFileCommands)
#include "test_plotfilecommands.moc"
