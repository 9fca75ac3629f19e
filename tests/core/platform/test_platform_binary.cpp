#include "platform/binarystream.h"

#include <QtTest>

#include <cmath>
#include <limits>

class TestPlatformBinary : public QObject {
  Q_OBJECT
private slots:
  void byteImageIsBigEndian();
  void roundTripsExtremes();
  void pstringCutOnCharacterBoundary_data();
  void pstringCutOnCharacterBoundary();
  void shortStreamTurnsReaderBad();
  void checkCount_data();
  void checkCount();
};

void TestPlatformBinary::byteImageIsBigEndian() {
  BinaryWriter w;
  w.WriteInt32(174);
  w.WriteInt32(-2);
  w.WriteDouble(1.0);
  w.WriteDouble(-2.5);
  w.WriteBoolean(true);
  w.WriteBoolean(false);
  w.WritePString(QStringLiteral("Qel"));
  w.WritePString(QString());
  w.WritePString(QStringLiteral("\u00e9"));
  QCOMPARE(w.Data().toHex(' '), QByteArray("00 00 00 ae "
                                           "ff ff ff fe "
                                           "3f f0 00 00 00 00 00 00 "
                                           "c0 04 00 00 00 00 00 00 "
                                           "01 00 "
                                           "03 51 65 6c "
                                           "00 "
                                           "02 c3 a9"));
  QCOMPARE(w.Size(), qint64(34));

  BinaryReader r(w.Data());
  QCOMPARE(r.ReadInt32(), 174);
  QCOMPARE(r.ReadInt32(), -2);
  QCOMPARE(r.ReadDouble(), 1.0);
  QCOMPARE(r.ReadDouble(), -2.5);
  QCOMPARE(r.ReadBoolean(), true);
  QCOMPARE(r.ReadBoolean(), false);
  QCOMPARE(r.ReadPString(), QStringLiteral("Qel"));
  QCOMPARE(r.ReadPString(), QString());
  QCOMPARE(r.ReadPString(), QStringLiteral("\u00e9"));
  QVERIFY(r.Ok());
  QVERIFY(r.AtEnd());
}

void TestPlatformBinary::roundTripsExtremes() {
  const qint32 ints[] = {0, 1, -1, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), 0x01020304};
  const double doubles[] = {
      0.1,         -1e300, std::numeric_limits<double>::denorm_min(), -0.0, std::numeric_limits<double>::infinity(),
      6190430400.5};
  BinaryWriter w;
  for (qint32 v : ints)
    w.WriteInt32(v);
  for (double v : doubles)
    w.WriteDouble(v);
  w.WriteBytes(QByteArray("\x00\xff", 2));
  // Any non-zero byte reads as true.
  w.WriteBytes(QByteArray("\x02", 1));

  BinaryReader r(w.Data());
  for (qint32 v : ints)
    QCOMPARE(r.ReadInt32(), v);
  for (double v : doubles) {
    const double got = r.ReadDouble();
    QCOMPARE(got, v);
    QCOMPARE(std::signbit(got), std::signbit(v));
  }
  QCOMPARE(r.ReadBytes(2), QByteArray("\x00\xff", 2));
  QCOMPARE(r.ReadBoolean(), true);
  QVERIFY(r.Ok());
  QVERIFY(r.AtEnd());
}

void TestPlatformBinary::pstringCutOnCharacterBoundary_data() {
  QTest::addColumn<QString>("text");
  // Each is about 300 bytes of UTF-8 whose 255-byte cut falls inside a
  // character.
  QTest::newRow("two-byte") << QStringLiteral("a") + QString(150, QChar(0x00e9));
  QTest::newRow("three-byte") << QStringLiteral("a") + QString(100, QChar(0x20ac));
  QString emoji = QStringLiteral("ab");
  for (int i = 0; i < 75; ++i)
    emoji += QString::fromUtf8("\xF0\x9F\x98\x80"); // four bytes, two UTF-16 units
  QTest::newRow("four-byte") << emoji;
}

void TestPlatformBinary::pstringCutOnCharacterBoundary() {
  QFETCH(QString, text);
  QVERIFY(text.toUtf8().size() >= 300);

  BinaryWriter w;
  w.WritePString(text);
  w.WriteInt32(174); // the field after must still line up
  const quint8 len = static_cast<quint8>(w.Data().at(0));
  QVERIFY(len <= 255);
  QVERIFY(len >= 252);
  QCOMPARE(w.Size(), qint64(1 + len + 4));

  BinaryReader r(w.Data());
  const QString back = r.ReadPString();
  QCOMPARE(r.ReadInt32(), 174);
  QVERIFY(r.Ok());
  QVERIFY(!back.contains(QChar(QChar::ReplacementCharacter)));
  QVERIFY(text.startsWith(back));
  QCOMPARE(back.toUtf8().size(), int(len));
  QCOMPARE(Utf8Cut(text, 255), back.toUtf8());
}

void TestPlatformBinary::shortStreamTurnsReaderBad() {
  {
    BinaryReader r(QByteArray::fromHex("000000"));
    QCOMPARE(r.ReadInt32(), 0);
    QVERIFY(!r.Ok());
    QCOMPARE(r.BytesLeft(), qint64(0));
  }
  {
    // A string claims ten bytes but three follow; the bytes that are still
    // there must not be read as later fields.
    BinaryReader r(QByteArray::fromHex("0a") + QByteArray::fromHex("3ff000"));
    QCOMPARE(r.ReadPString(), QString());
    QVERIFY(!r.Ok());
    QCOMPARE(r.ReadBoolean(), false);
    QCOMPARE(r.ReadInt32(), 0);
    QCOMPARE(r.ReadDouble(), 0.0);
    QCOMPARE(r.ReadBytes(1), QByteArray());
    QVERIFY(!r.Ok());
  }
  {
    BinaryWriter w;
    w.WriteInt32(7);
    w.WriteDouble(3.5);
    BinaryReader r(w.Data().left(10));
    QCOMPARE(r.ReadInt32(), 7);
    QVERIFY(r.Ok());
    QCOMPARE(r.ReadDouble(), 0.0);
    QVERIFY(!r.Ok());
    QCOMPARE(r.ReadInt32(), 0);
  }
  {
    BinaryReader r(QByteArray::fromHex("01020304"));
    QCOMPARE(r.ReadBytes(-1), QByteArray());
    QVERIFY(!r.Ok());
  }
}

void TestPlatformBinary::checkCount_data() {
  QTest::addColumn<qint64>("bytes");
  QTest::addColumn<qint64>("count");
  QTest::addColumn<qint64>("maxCount");
  QTest::addColumn<qint64>("minBytesEach");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("fits exactly") << 40LL << 10LL << 100LL << 4LL << true;
  QTest::newRow("zero items") << 0LL << 0LL << 100LL << 4LL << true;
  QTest::newRow("at the maximum") << 100LL << 16LL << 16LL << 1LL << true;
  QTest::newRow("over the maximum") << 100LL << 17LL << 16LL << 1LL << false;
  QTest::newRow("negative") << 100LL << -1LL << 16LL << 1LL << false;
  QTest::newRow("more than the bytes hold") << 39LL << 10LL << 100LL << 4LL << false;
  QTest::newRow("huge") << 1000LL << 2147483647LL << 2147483647LL << 8LL << false;
  QTest::newRow("huge, no overflow") << 1000LL << (1LL << 62) << (1LL << 62) << 8LL << false;
  QTest::newRow("no size per item") << 0LL << 5LL << 10LL << 0LL << true;
}

void TestPlatformBinary::checkCount() {
  QFETCH(qint64, bytes);
  QFETCH(qint64, count);
  QFETCH(qint64, maxCount);
  QFETCH(qint64, minBytesEach);
  QFETCH(bool, accepted);
  BinaryReader r(QByteArray(bytes, '\0'));
  QCOMPARE(r.CheckCount(count, maxCount, minBytesEach), accepted);
  QCOMPARE(r.Ok(), accepted);
  if (!accepted) {
    QCOMPARE(r.ReadBoolean(), false);
    QCOMPARE(r.CheckCount(0, 10, 0), false);
  }
}

QTEST_GUILESS_MAIN(TestPlatformBinary)
#include "test_platform_binary.moc"
