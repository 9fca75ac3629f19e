/*
 * Checks how WindowsStateClass works out, applies, corrects and stores the places of six windows,
 * without a real window or screen. Fake windows and a made-up screen reach the class through
 * static accessors, which stay set until cleanup removes them. A window has two rectangles, its
 * content area and its bounds with the title bar: Init works with bounds, while Install, UpdateAll
 * and the validation work with the content area. The file cases build or inspect the bytes
 * directly and expect a rejected file to leave the record as it was.
 */
#include "testsupport.h"

#include "platform/binarystream.h"
#include "state/windowsstate.h"

#include <QtTest>

#include <limits>

namespace {

// A window with a 22-pixel title bar above its content area.
class FakeWindow : public PositionedWindow {
public:
  FakeWindow(int width, int height, int minWidth = 0, int minHeight = 0)
      : content(100, 100, width, height), minW(minWidth), minH(minHeight) {}
  int Top() const override { return content.top(); }
  int Left() const override { return content.left(); }
  int Width() const override { return content.width(); }
  int Height() const override { return content.height(); }
  int MinWidth() const override { return minW; }
  int MinHeight() const override { return minH; }
  // moveTop and moveLeft keep the size; QRect's setTop and setLeft would shift one edge and so
  // resize the window.
  void SetTop(int top) override { content.moveTop(top); }
  void SetLeft(int left) override { content.moveLeft(left); }
  void SetWidth(int width) override { content.setWidth(width); }
  void SetHeight(int height) override { content.setHeight(height); }
  // Only the top edge moves up, so a content height of 680 gives bounds 702 high. SetBounds is the
  // exact inverse.
  QRect Bounds() const override { return content.adjusted(0, -kTitle, 0, 0); }
  void SetBounds(const QRect &b) override { content = b.adjusted(0, kTitle, 0, 0); }

  static constexpr int kTitle = 22;
  QRect content;
  int minW, minH;
};

struct Windows {
  FakeWindow qel{1000, 680};
  FakeWindow esc{466, 680};
  FakeWindow calendar{1000, 660};
  FakeWindow database{1000, 670};
  // The content height of 838 makes bounds 860 high, the preview height expected on the larger
  // screen. The last two numbers are the minimum size, as they are for plot.
  FakeWindow preview{640, 860 - FakeWindow::kTitle, 590, 200};
  FakeWindow plot{700, 600, 490, 560};

  // The accessors keep plain pointers into this object, so it must stay in place and alive for as
  // long as the state class may ask for a window.
  void Register() {
    const std::pair<QelWindowId, FakeWindow *> all[] = {
        {QelWindowId::Planning, &qel},      {QelWindowId::ESC, &esc},
        {QelWindowId::Calendar, &calendar}, {QelWindowId::PatientDatabase, &database},
        {QelWindowId::Preview, &preview},   {QelWindowId::Graphs, &plot}};
    for (const auto &[id, w] : all) {
      // A structured binding cannot be captured by a lambda before C++20, hence the ordinary
      // variable.
      FakeWindow *window = w;
      WindowsStateClass::SetWindowAccessor(id, [window] { return window; });
    }
  }
};

void UseScreen(const QRect &full, const QRect &available) {
  // Both rectangles are captured by value, so the source stays valid after this function returns.
  WindowsStateClass::SetScreenSource([full, available] { return ScreenGeometry{full, available}; });
}

void Unregister() {
  for (QelWindowId id : {QelWindowId::Planning, QelWindowId::ESC, QelWindowId::Calendar, QelWindowId::PatientDatabase,
                         QelWindowId::Preview, QelWindowId::Graphs})
    WindowsStateClass::SetWindowAccessor(id, nullptr);
  WindowsStateClass::SetScreenSource(nullptr);
}

} // namespace

class TestSettingsWindows : public QObject {
  Q_OBJECT
private slots:
  // Qt Test also calls this when a check has failed and left the test function early, so pointers
  // to a destroyed Windows object do not reach the next case.
  void cleanup() { Unregister(); }
  void initArrangesFromScreen_data();
  void initArrangesFromScreen();
  void validateTopLeft_data();
  void validateTopLeft();
  void installUpdateAndValidate();
  void layoutRoundTrip();
  void damagedHeaderChangesNothing();
  void placesNoScreenHasAreDamaged_data();
  void placesNoScreenHasAreDamaged();
};

void TestSettingsWindows::initArrangesFromScreen_data() {
  QTest::addColumn<QRect>("available");
  QTest::addColumn<bool>("withWindows");
  // top/left of planning, ESC, calendar, database, preview, Graphs
  QTest::addColumn<QList<int>>("expected");
  QTest::addColumn<int>("previewHeight");
  // The numbers fit planning and ESC centred side by side with a gap of 8: 1000 + 8 + 466 = 1474,
  // (1920 - 1474) / 2 = 223, and ESC at 223 + 1000 + 8 = 1231. The top is 22 + (1058 - 680) / 2 =
  // 211. Calendar, database and Graphs lie 40, 60 and 80 further down and right of planning.
  const QList<int> wide = {211, 223, 211, 1231, 251, 263, 271, 283, 82, 243, 291, 303};
  // 1474 does not fit into 1440, so planning sits 8 from the left edge and ESC 8 from the right:
  // 1440 - 466 - 8 = 966. Planning reaches to 1008, hence the overlap.
  const QList<int> narrow = {121, 8, 121, 966, 161, 48, 181, 68, 82, 28, 201, 88};
  QTest::newRow("1920x1080") << QRect(0, 22, 1920, 1058) << true << wide << 860;
  QTest::newRow("1440x900: ESC overlaps, preview shortened") << QRect(0, 22, 1440, 878) << true << narrow << 796;
  // Without windows the same places are expected, so Init must not depend on a registered window
  // for its sizes. The height of 0 is not compared in these rows.
  QTest::newRow("1920x1080 before any window exists") << QRect(0, 22, 1920, 1058) << false << wide << 0;
  QTest::newRow("1440x900 before any window exists") << QRect(0, 22, 1440, 878) << false << narrow << 0;
}

void TestSettingsWindows::initArrangesFromScreen() {
  QFETCH(QRect, available);
  QFETCH(bool, withWindows);
  QFETCH(QList<int>, expected);
  QFETCH(int, previewHeight);
  TestEnv env;
  // QRect::bottom() is top + height - 1, so 22 + 1058 - 1 + 1 gives the full height of 1080, with
  // the 22 pixels above the available area included.
  UseScreen(QRect(0, 0, available.width(), available.bottom() + 1), available);
  Windows w;
  if (withWindows)
    w.Register();

  WindowsStateClass s;
  s.Init();
  const QList<int> got = {s.QelWndwTop,      s.QelWndwLeft,      s.ESCWndwTop,      s.ESCWndwLeft,
                          s.CalendarWndwTop, s.CalendarWndwLeft, s.DatabaseWndwTop, s.DatabaseWndwLeft,
                          s.PreviewWndwTop,  s.PreviewWndwLeft,  s.PlotWndwTop,     s.PlotWndwLeft};
  QCOMPARE(got, expected);
  // The recorded Graphs size is 490 by 560 with or without windows, although the fake window
  // itself is 700 by 600.
  QCOMPARE(s.PlotWndwWidth, 490);
  QCOMPARE(s.PlotWndwHeight, 560);
  // The recorded right and bottom are one past the last pixel, unlike QRect::right() and
  // QRect::bottom().
  QCOMPARE(s.mainScreenRight, available.left() + available.width());
  QCOMPARE(s.mainScreenBottom, available.top() + available.height());
  QCOMPARE(s.mainScreenHeight, available.bottom() + 1);
  if (!withWindows)
    return;

  // The record holds the bounds that Init applied, title bar included.
  QCOMPARE(w.qel.Bounds(), QRect(s.QelWndwLeft, s.QelWndwTop, 1000, 680 + FakeWindow::kTitle));
  QCOMPARE(w.esc.Bounds().topLeft(), QPoint(s.ESCWndwLeft, s.ESCWndwTop));
  QCOMPARE(w.calendar.Bounds(), QRect(s.CalendarWndwLeft, s.CalendarWndwTop, 1000, 660 + FakeWindow::kTitle));
  QCOMPARE(w.database.Bounds().topLeft(), QPoint(s.DatabaseWndwLeft, s.DatabaseWndwTop));
  QCOMPARE(w.preview.Bounds(), QRect(s.PreviewWndwLeft, s.PreviewWndwTop, 640, previewHeight));
  // The Graphs window is moved, not resized.
  QCOMPARE(w.plot.Bounds(), QRect(s.PlotWndwLeft, s.PlotWndwTop, 700, 600 + FakeWindow::kTitle));
}

void TestSettingsWindows::validateTopLeft_data() {
  QTest::addColumn<int>("height");
  QTest::addColumn<int>("top");
  QTest::addColumn<int>("left");
  QTest::addColumn<int>("wantTop");
  QTest::addColumn<int>("wantLeft");
  QTest::newRow("above the menu bar, left of the screen") << 680 << 10 << 0 << 44 << 1;
  // The largest top is 900 - 680 - 1 = 219 and the largest left is 1440 - 466 - 1 = 973. The
  // height used is that of the content, without the title bar.
  QTest::newRow("below and beyond the right") << 680 << 300 << 1000 << 219 << 973;
  QTest::newRow("inside stays") << 680 << 100 << 500 << 100 << 500;
  QTest::newRow("exactly on the limits stays") << 680 << 44 << 1 << 44 << 1;
  QTest::newRow("largest top and left stay") << 680 << 219 << 973 << 219 << 973;
  // Here the largest top would be 900 - 900 - 1 = -1, below the smallest of 44. The smallest wins,
  // which keeps the top of the window reachable.
  QTest::newRow("taller than the screen") << 900 << 300 << 500 << 44 << 500;
}

void TestSettingsWindows::validateTopLeft() {
  QFETCH(int, height);
  QFETCH(int, top);
  QFETCH(int, left);
  QFETCH(int, wantTop);
  QFETCH(int, wantLeft);
  WindowsStateClass s;
  // The limits are set by hand, so this case needs no screen source.
  s.mainScreenRight = 1440;
  s.mainScreenBottom = 900;
  FakeWindow window(466, height);
  qint32 t = top, l = left;
  // The pair is corrected in place through t and l.
  s.ValidateTopLeft(window, t, l);
  QCOMPARE(t, wantTop);
  QCOMPARE(l, wantLeft);
}

void TestSettingsWindows::installUpdateAndValidate() {
  TestEnv env;
  UseScreen(QRect(0, 0, 1440, 900), QRect(0, 22, 1440, 878));
  Windows w;
  w.Register();
  WindowsStateClass s;
  s.QelWndwTop = 50;
  s.QelWndwLeft = 60;
  s.ESCWndwTop = 5;     // above the menu bar
  s.ESCWndwLeft = 2000; // off the right edge
  s.PlotWndwTop = 300;
  s.PlotWndwLeft = 310;
  s.PlotWndwWidth = 300; // below the Graphs window's minimum
  s.PlotWndwHeight = 200;

  // Install places content areas, not bounds.
  s.Install();
  QCOMPARE(w.qel.content.topLeft(), QPoint(60, 50));
  // Install applies the recorded size as it is, even below the minimum of 490 by 560; raising it
  // is left to ValidateAll.
  QCOMPARE(w.plot.content, QRect(310, 300, 300, 200));

  // UpdateAll collects where the windows are now.
  w.calendar.content.moveTo(77, 88);
  s.UpdateAll();
  QCOMPARE(s.CalendarWndwTop, 88);
  QCOMPARE(s.CalendarWndwLeft, 77);
  // Still off the screen: neither Install nor UpdateAll corrects a place.
  QCOMPARE(s.ESCWndwLeft, 2000);

  // ValidateAll corrects the recorded pairs and the Graphs window's size,
  // but not the recorded size.
  s.ValidateAll();
  // The case never sets this field itself, so the value was taken from the screen source during
  // the calls above.
  QCOMPARE(s.mainScreenRight, 1440);
  QCOMPARE(s.ESCWndwTop, 44);
  QCOMPARE(s.ESCWndwLeft, 1440 - 466 - 1);
  QCOMPARE(s.QelWndwTop, 50);
  QCOMPARE(w.plot.Width(), 490);
  QCOMPARE(w.plot.Height(), 560);
  QCOMPARE(s.PlotWndwWidth, 300);
}

void TestSettingsWindows::layoutRoundTrip() {
  WindowsStateClass s;
  // The pointers follow the file order, and the distinct values 1000 to 1013 reveal two fields
  // that were swapped or skipped.
  qint32 *props[] = {&s.QelWndwTop,      &s.QelWndwLeft,      &s.ESCWndwTop,      &s.ESCWndwLeft,
                     &s.CalendarWndwTop, &s.CalendarWndwLeft, &s.DatabaseWndwTop, &s.DatabaseWndwLeft,
                     &s.PreviewWndwTop,  &s.PreviewWndwLeft,  &s.PlotWndwTop,     &s.PlotWndwLeft,
                     &s.PlotWndwWidth,   &s.PlotWndwHeight};
  for (int i = 0; i < 14; ++i)
    *props[i] = 1000 + i;
  s.mainScreenWidth = 1920;
  BinaryWriter out;
  s.Write(out);
  const QByteArray bytes = out.Data();
  // 18 bytes of length-prefixed kind, 8 integers (32), 14 window values (56), 2 more integers (8)
  // and 8 booleans make 122. The window values therefore start at 18 + 32 = 50.
  QCOMPARE(bytes.size(), 122);
  QCOMPARE(bytes.left(18), QByteArray("\x11Qel Window States"));
  BinaryReader at(bytes.mid(50, 4));
  QCOMPARE(at.ReadInt32(), 1000); // QelWndwTop at offset 50
  // The explicit length is needed because the text contains zero bytes, at which the constructor
  // would otherwise stop.
  QCOMPARE(bytes.right(8), QByteArray("\x01\x01\x01\x01\x01\x00\x00\x00", 8));

  WindowsStateClass back;
  BinaryReader in(bytes);
  back.Read(in);
  QVERIFY(in.Ok());
  qint32 *backProps[] = {&back.QelWndwTop,      &back.QelWndwLeft,      &back.ESCWndwTop,      &back.ESCWndwLeft,
                         &back.CalendarWndwTop, &back.CalendarWndwLeft, &back.DatabaseWndwTop, &back.DatabaseWndwLeft,
                         &back.PreviewWndwTop,  &back.PreviewWndwLeft,  &back.PlotWndwTop,     &back.PlotWndwLeft,
                         &back.PlotWndwWidth,   &back.PlotWndwHeight};
  for (int i = 0; i < 14; ++i)
    QCOMPARE(*backProps[i], 1000 + i);
  // Read does not restore the screen width, although it was 1920 when the record was written.
  QCOMPARE(back.mainScreenWidth, 0);
}

void TestSettingsWindows::damagedHeaderChangesNothing() {
  TestEnv env;
  BinaryWriter out;
  out.WritePString(QStringLiteral("Qel Preferences"));
  // 120 bytes follow the kind, more than the 104 of a real file, so the wrong kind is what fails
  // here and not a lack of data.
  for (int i = 0; i < 30; ++i)
    out.WriteInt32(7);
  WindowsStateClass s;
  s.QelWndwTop = 5;
  BinaryReader in(out.Data());
  s.Read(in);
  QCOMPARE(env.ui.beeps, 1);
  QCOMPARE(env.ui.messages, QStringList{QStringLiteral("The Qel Window States file appears to be damaged.")});
  QCOMPARE(s.QelWndwTop, 5);
  // Still the initial 0 and not 7, so no later field was filled either.
  QCOMPARE(s.ESCWndwTop, 0);
}

// A place or size no window system addresses makes the file damaged, and
// nothing changes; the limits themselves are taken.
void TestSettingsWindows::placesNoScreenHasAreDamaged_data() {
  QTest::addColumn<int>("index"); // of the fourteen values, in file order
  QTest::addColumn<qint32>("value");
  QTest::addColumn<bool>("damaged");
  QTest::newRow("top INT_MAX") << 0 << std::numeric_limits<qint32>::max() << true;
  QTest::newRow("left INT_MIN") << 1 << std::numeric_limits<qint32>::min() << true;
  // One step past the limit, while the row for the farthest place uses the limit itself. Places
  // may be negative down to it; sizes may not, as the -1 row shows.
  QTest::newRow("plot left just beyond") << 11 << -kMaxWindowCoordinate - 1 << true;
  QTest::newRow("plot width INT_MAX") << 12 << std::numeric_limits<qint32>::max() << true;
  QTest::newRow("plot height negative") << 13 << -1 << true;
  QTest::newRow("farthest place") << 10 << -kMaxWindowCoordinate << false;
  QTest::newRow("largest size") << 13 << kMaxWindowCoordinate << false;
}

void TestSettingsWindows::placesNoScreenHasAreDamaged() {
  QFETCH(int, index);
  QFETCH(qint32, value);
  QFETCH(bool, damaged);
  TestEnv env;
  BinaryWriter out;
  out.WritePString(QStringLiteral("Qel Window States"));
  for (int i = 0; i < 8; ++i)
    out.WriteInt32(i == 0 ? 174 : 0);
  // The other values run from 100 to 113, well within the limits, so the value at index alone
  // decides the outcome.
  for (int i = 0; i < 14; ++i)
    out.WriteInt32(i == index ? value : 100 + i);
  for (int i = 0; i < 2; ++i)
    out.WriteInt32(0);
  for (int i = 0; i < 8; ++i)
    out.WriteBoolean(true);
  WindowsStateClass s;
  s.QelWndwTop = 5;
  BinaryReader in(out.Data());
  s.Read(in);
  // The stream is intact even in the damaged rows; the rejection comes from the value and not from
  // a failed read.
  QVERIFY(in.Ok());
  if (damaged) {
    QCOMPARE(env.ui.beeps, 1);
    QCOMPARE(env.ui.messages, QStringList{QStringLiteral("The Qel Window States file appears to be damaged.")});
    // The first field keeps its old value even when the bad one comes last, so the values have to
    // be checked before any is stored.
    QCOMPARE(s.QelWndwTop, 5);
    QCOMPARE(s.PlotWndwHeight, 0);
  } else {
    QVERIFY(env.ui.messages.isEmpty());
    // Index 2 holds 100 + 2, which shows that the neighbours of the extreme value were read from
    // their proper positions.
    QCOMPARE(s.ESCWndwTop, 102);
    QCOMPARE(index == 10 ? s.PlotWndwTop : s.PlotWndwHeight, value);
  }
}

QTEST_GUILESS_MAIN(TestSettingsWindows)
#include "test_settings_windows.moc"
