// The shipped user guide holds together: every page reads as well-formed
// HTML, every link and picture it names is in the guide, nothing is fetched
// from elsewhere, and every window of the program has its page with a
// picture of it, linked from the index. Every page says where its subject
// stops (a "Limits" section), leads back to the contents from its footer, and
// none says a window is missing: the program has them all. A window added to
// the program without a page fails here until its page is written and listed
// below.

#include "userguidepages.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// The windows the guide describes: the folder under src/gui/windows, the
// window's class and its page.
struct WindowPage {
  const char *folder;
  const char *window;
  const char *page;
};
constexpr WindowPage kWindowPages[] = {
    {"planning", "QelWndw", "Planning.htm"},
    {"biology", "BiologyWndw", "Biology.htm"},
    {"preview", "PreviewWndw", "Results.htm"},
    {"calendar", "CalendarWndw", "Calendar.htm"},
    {"esc", "ESCWndw", "ESC.htm"},
    {"makeup", "MakeupWndw", "ESC.htm"},
    {"tolerance", "ToleranceWndw", "Tolerance.htm"},
    {"plotsettings", "PlotSettingsWndw", "PlotSettings.htm"},
    {"prefs", "QelPrefsWndw1", "Preferences.htm"},
    {"plot", "PlotWndw", "Graphs.htm"},
    {"database", "PatientDatabaseWndw", "Database.htm"},
};
// Small windows that need no page of their own: the launch window, the about
// and maker's windows, and the read-me window that offers the guide.
const QStringList kWithoutPage = {QStringLiteral("about"), QStringLiteral("launch"), QStringLiteral("maker"),
                                  QStringLiteral("readme")};

// What a page wrote while a window was still missing; the program has every
// window now, so none of these may stand.
const QStringList kMissingWindowPhrases = {QStringLiteral("not part of this version"),
                                           QStringLiteral("does not have yet"),
                                           QStringLiteral("when they are available"),
                                           QStringLiteral("when it is available"),
                                           QStringLiteral("when they arrive"),
                                           QStringLiteral("not yet available"),
                                           QStringLiteral("not available in this version")};

bool IsLocal(const QString &ref) {
  const QUrl url(ref);
  return url.isRelative() && !ref.startsWith(QLatin1String("//")) && !ref.startsWith(QLatin1Char('/'));
}

// What is wrong with the guide in folder, whose windows are those of
// windowFolders.
QStringList GuideProblems(const QString &folder, const QStringList &windowFolders) {
  QStringList problems;
  const QDir guide(folder);
  QMap<QString, GuidePage> pages;
  for (const QString &file : GuidePageFiles(folder))
    pages.insert(file, ReadGuidePage(folder, file));
  if (!pages.contains(QStringLiteral("Index.htm")))
    problems << QStringLiteral("no Index.htm");

  QSet<QString> shownPictures;
  for (const GuidePage &page : std::as_const(pages)) {
    const QString where = page.file + QStringLiteral(": ");
    if (!page.error.isEmpty())
      problems << where + page.error;
    QFile raw(guide.filePath(page.file));
    const QString text = raw.open(QIODevice::ReadOnly) ? QString::fromUtf8(raw.readAll()) : QString();
    if (text.contains(QLatin1String("<script"), Qt::CaseInsensitive))
      problems << where + QStringLiteral("a script");
    const QString flowing = text.simplified();
    for (const QString &phrase : kMissingWindowPhrases)
      if (flowing.contains(phrase, Qt::CaseInsensitive))
        problems << where + QStringLiteral("says a window is missing: \"") + phrase + QLatin1Char('"');
    static const QRegularExpression limits(QStringLiteral("<h2[^>]*>Limits</h2>"));
    if (!text.contains(limits))
      problems << where + QStringLiteral("no Limits section");
    static const QRegularExpression footer(QStringLiteral("<footer>.*<a href=\"Index\\.htm\">Contents</a>.*</footer>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    if (!text.contains(footer))
      problems << where + QStringLiteral("no Contents link in its footer");
    for (const QString &link : page.links) {
      if (!IsLocal(link)) {
        problems << where + QStringLiteral("a link outside the guide: ") + link;
        continue;
      }
      const QString file = link.section(QLatin1Char('#'), 0, 0);
      const QString part = link.section(QLatin1Char('#'), 1);
      const QString target = file.isEmpty() ? page.file : file;
      if (!QFileInfo(guide.filePath(target)).isFile())
        problems << where + QStringLiteral("a link to a missing page: ") + link;
      else if (!part.isEmpty() && !(pages.contains(target) && pages[target].ids.contains(part)))
        problems << where + QStringLiteral("a link to a missing part: ") + link;
    }
    for (const QString &src : page.pictures) {
      if (!IsLocal(src)) {
        problems << where + QStringLiteral("a picture outside the guide: ") + src;
        continue;
      }
      shownPictures << QDir::cleanPath(src);
      if (QImage(guide.filePath(src)).isNull())
        problems << where + QStringLiteral("a missing picture: ") + src;
    }
  }

  // Every picture shipped is shown somewhere: the folder holds nothing else.
  for (const QString &picture : QDir(guide.filePath(QStringLiteral("pictures"))).entryList(QDir::Files))
    if (!shownPictures.contains(QStringLiteral("pictures/") + picture))
      problems << QStringLiteral("a picture no page shows: pictures/") + picture;

  // Style sheets fetch nothing and bring no fonts of their own.
  for (const QString &css : guide.entryList({QStringLiteral("*.css")}, QDir::Files)) {
    QFile f(guide.filePath(css));
    const QByteArray text = f.open(QIODevice::ReadOnly) ? f.readAll().toLower() : QByteArray();
    for (const char *word : {"url(", "@import", "@font-face"})
      if (text.contains(word))
        problems << css + QStringLiteral(": ") + QString::fromLatin1(word);
  }

  // Every window has its page, which names it, shows it and is in the index.
  const GuidePage index = pages.value(QStringLiteral("Index.htm"));
  for (const QString &windowFolder : windowFolders) {
    if (kWithoutPage.contains(windowFolder))
      continue;
    bool listed = false;
    for (const WindowPage &w : kWindowPages) {
      if (windowFolder != QLatin1String(w.folder))
        continue;
      listed = true;
      const QString page = QString::fromLatin1(w.page);
      const QString window = QString::fromLatin1(w.window);
      if (!pages.contains(page)) {
        problems << window + QStringLiteral(": no page ") + page;
        continue;
      }
      if (!pages[page].windows.contains(window))
        problems << page + QStringLiteral(": does not name ") + window + QStringLiteral(" in data-windows");
      bool shown = false;
      for (const QString &src : pages[page].pictures)
        shown = shown || QFileInfo(src).fileName().startsWith(window + QLatin1Char('.')) ||
                QFileInfo(src).fileName().startsWith(window + QLatin1Char('-'));
      if (!shown)
        problems << page + QStringLiteral(": no picture of ") + window;
      if (!index.links.contains(page))
        problems << QStringLiteral("Index.htm: no link to ") + page;
    }
    if (!listed)
      problems << QStringLiteral("the window folder '") + windowFolder + QStringLiteral("' has no page in the guide");
  }
  return problems;
}

QStringList ProgramWindowFolders() {
  return QDir(QStringLiteral(QEL_SOURCE_DIR) + QStringLiteral("/src/gui/windows"))
      .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

void Write(const QString &path, const QByteArray &text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(text);
}

} // namespace

class TestUserGuide : public QObject {
  Q_OBJECT

private slots:
  void theShippedGuideHoldsTogether() {
    QVERIFY(ProgramWindowFolders().contains(QStringLiteral("planning")));
    const QStringList problems = GuideProblems(ShippedGuideFolder(), ProgramWindowFolders());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
  }

  // The check itself, on a small guide of one window with each fault planted.
  void faultsAreFound_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<QString>("problem");
    const QByteArray head = "<!DOCTYPE html>\n<html><head><link rel=\"stylesheet\" href=\"guide.css\" /></head>";
    const QByteArray good = head + "<body data-windows=\"ESCWndw\"><img src=\"pictures/ESCWndw.png\" />"
                                   "<h2>Limits</h2><p>Few.</p>"
                                   "<footer><a href=\"Index.htm\">Contents</a></footer></body></html>";
    const QStringList esc{QStringLiteral("esc")};
    QTest::newRow("sound") << good << esc << QString();
    QTest::newRow("missing picture") << QByteArray(good).replace("ESCWndw.png", "ESCWndw-old.png") << esc
                                     << "a missing picture: pictures/ESCWndw-old.png";
    QTest::newRow("missing page") << QByteArray(good).replace("Index.htm", "Gone.htm") << esc
                                  << "a link to a missing page: Gone.htm";
    QTest::newRow("missing part") << QByteArray(good).replace("Index.htm", "Index.htm#nowhere") << esc
                                  << "a link to a missing part: Index.htm#nowhere";
    QTest::newRow("a window said to be missing, across a line break")
        << QByteArray(good).replace("Few.", "The graphs window is not\npart of this version of the program.") << esc
        << "ESC.htm: says a window is missing: \"not part of this version\"";
    QTest::newRow("no limits") << QByteArray(good).replace("<h2>Limits</h2>", "<h2>Remarks</h2>") << esc
                               << "ESC.htm: no Limits section";
    QTest::newRow("no way back to the contents")
        << QByteArray(good).replace("<footer><a href=\"Index.htm\">Contents</a></footer>", "<footer>Qel</footer>")
        << esc << "ESC.htm: no Contents link in its footer";
    QTest::newRow("picture from the network")
        << QByteArray(good).replace("pictures/ESCWndw.png", "https://example.com/a.png") << esc
        << "a picture outside the guide: https://example.com/a.png";
    QTest::newRow("not well-formed") << QByteArray(good).replace("</body>", "") << esc << "ESC.htm: line";
    QTest::newRow("script") << QByteArray(good).replace("</body>", "<script>x()</script></body>") << esc
                            << "ESC.htm: a script";
    QTest::newRow("window without a page") << good << QStringList{QStringLiteral("esc"), QStringLiteral("unlisted")}
                                           << "the window folder 'unlisted' has no page in the guide";
    QTest::newRow("page not naming its window")
        << QByteArray(good).replace("data-windows=\"ESCWndw\"", "") << esc << "ESC.htm: does not name ESCWndw";
  }
  void faultsAreFound() {
    QFETCH(QByteArray, page);
    QFETCH(QStringList, windows);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Write(dir.filePath(QStringLiteral("Index.htm")),
          "<!DOCTYPE html>\n<html><body><a href=\"ESC.htm\">ESC</a><h2>Limits</h2>"
          "<footer><a href=\"Index.htm\">Contents</a></footer></body></html>");
    Write(dir.filePath(QStringLiteral("ESC.htm")), page);
    Write(dir.filePath(QStringLiteral("guide.css")), "body { color: black; }");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("pictures")));
    QVERIFY(picture.save(dir.filePath(QStringLiteral("pictures/ESCWndw.png")), "PNG"));
    const QStringList problems = GuideProblems(dir.path(), windows);
    if (problem.isEmpty()) {
      QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    } else {
      bool found = false;
      for (const QString &p : problems)
        found = found || p.contains(problem);
      QVERIFY2(found, qPrintable(problems.join(QLatin1Char('\n'))));
    }
  }
};

QTEST_MAIN(TestUserGuide)
#include "test_userguide.moc"
