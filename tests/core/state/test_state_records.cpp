/*
 * Pins down the binary form of a curve record and the starting values of curve and patient
 * records. SampleCurve supplies a filled record, BinaryWriter turns it into bytes, and the tests
 * either inspect those bytes at fixed offsets or feed them to BinaryReader and compare the fields
 * through BlockFields. The bytes are also altered or cut short to show how reading copes with
 * unexpected content.
 */
#include "testsupport.h"

#include "model/isoeffect.h"
#include "model/patient.h"
#include "platform/binarystream.h"

#include <QtTest>

namespace {
// The flags form an irregular on and off pattern and the numbers differ from one another, so two
// swapped fields are likely to show up. 3.5 and 72.25 are exact in binary, which lets the layout
// test state their bytes.
IsoEffectClass SampleCurve() {
  IsoEffectClass c;
  c.enable = true;
  c.plotLQ = false;
  c.plotLQL = true;
  c.acuteHeavy = true;
  c.lateDashed = true;
  c.plotLQLX = true;
  c.plotBeta = true;
  c.alphaDashed = true;
  c.betaHeavy = true;
  c.courseNum = 6;
  c.abRatio = 3.5;
  c.BED = 72.25;
  c.DT = 7;
  c.gaRatio = 4.5;
  c.RBE = 1.1;
  c.RE1 = 3.1;
  c.DTk = 0.9;
  c.alpha = 0.35;
  c.beta = 0.1;
  c.gamma = 1.25;
  c.n = 12.5;
  c.D0 = 1.6;
  c.acuteColor = QColor(255, 128, 0);
  c.lateColor = QColor(1, 2, 3);
  c.acute2Color = QColor(250, 251, 252);
  c.late2Color = QColor(16, 32, 48);
  c.alphaColor = QColor(0, 255, 0);
  c.betaColor = QColor(0, 0, 255);
  return c;
}

// The curve block fields as text, for whole-record comparison.
QString BlockFields(const IsoEffectClass &c) {
  // Flags held outside the block, such as acute2Heavy and late2Dashed, are left out on purpose:
  // they are not written, so they may differ between two records whose blocks are equal.
  QStringList f;
  for (bool b : {c.enable, c.plotLQ, c.plotLQL, c.acuteHeavy, c.lateHeavy, c.acuteDashed, c.lateDashed, c.plotLQLX,
                 c.plotAlpha, c.plotBeta, c.alphaHeavy, c.alphaDashed, c.betaHeavy, c.betaDashed})
    f << (b ? QStringLiteral("1") : QStringLiteral("0"));
  f << QString::number(c.courseNum);
  // Seventeen significant digits are enough to tell any two different doubles apart, so equal text
  // means equal numbers.
  for (double d : {c.abRatio, c.BED, c.DT, c.gaRatio, c.RBE, c.RE1, c.DTk, c.alpha, c.beta, c.gamma, c.n, c.D0})
    f << QString::number(d, 'g', 17);
  for (const QColor &col : {c.acuteColor, c.lateColor, c.acute2Color, c.late2Color, c.alphaColor, c.betaColor})
    f << col.name();
  return f.join(u',');
}
} // namespace

class TestStateRecords : public QObject {
  Q_OBJECT
private slots:
  void newCurveDefaults() {
    const IsoEffectClass c;
    // The two plot choices start on while the curve itself is disabled, so a new record has its
    // choices ready but is not enabled.
    QVERIFY(c.plotLQ && c.plotLQL);
    QVERIFY(!c.enable && !c.plotLQLX && !c.plotAlpha && !c.plotBeta);
    QVERIFY(!c.acute2Heavy && !c.late2Dashed && !c.alphaHeavy && !c.betaDashed);
    QCOMPARE(c.abRatio, 0.0);
    QCOMPARE(c.D0, 0.0);
    QCOMPARE(c.courseNum, 0);
    QCOMPARE(c.acuteColor, QColor(0, 0, 0));
    QCOMPARE(c.betaColor, QColor(0, 0, 0));
  }

  // Other programs' plan files carry this block: its layout must not drift.
  void curveBlockLayout() {
    BinaryWriter w;
    SampleCurve().Write(w);
    const QByteArray b = w.Data();
    QCOMPARE(b.size(), IsoEffectClass::kBlockBytes);
    // Fourteen flags take one byte each, followed by two reserved zero bytes. The second byte is
    // 00 because the sample turns plotLQ off.
    QCOMPARE(b.left(16), QByteArray::fromHex("01000101000001010001000101000000"));
    // Integers and doubles are stored with the most significant byte first, so courseNum 6 ends in
    // 06.
    QCOMPARE(b.mid(16, 4), QByteArray::fromHex("00000006"));
    QCOMPARE(b.mid(20, 28), QByteArray(28, '\0'));
    QCOMPARE(b.mid(48, 8), QByteArray::fromHex("400c000000000000")); // abRatio 3.5
    QCOMPARE(b.mid(56, 8), QByteArray::fromHex("4052100000000000")); // BED 72.25
    // Twelve doubles of 8 bytes run from offset 48 to 143, followed by 32 reserved bytes up to the
    // first colour at 176.
    QCOMPARE(b.mid(144, 32), QByteArray(32, '\0'));
    // Each colour is a length byte of 8 and eight characters, 9 bytes in total. Six colours fill
    // 176 to 229, which puts the two reserved texts at 230.
    QCOMPARE(b.mid(176, 9), QByteArray("\x08&hFF8000"));
    QCOMPARE(b.mid(185, 9), QByteArray("\x08&h010203"));
    // The literals are split because a hex escape takes in every hex digit that follows:
    // "\x06000000" would be read as one oversized character code.
    QCOMPARE(b.mid(230, 14), QByteArray("\x06"
                                        "000000"
                                        "\x06"
                                        "000000"));
  }

  void curveBlockRoundTrip() {
    const IsoEffectClass written = SampleCurve();
    BinaryWriter w;
    written.Write(w);
    written.Write(w);

    IsoEffectClass read;
    read.acute2Heavy = true; // not in the block: must survive the read
    read.late2Dashed = true;
    BinaryReader r(w.Data());
    read.Read(r);
    QVERIFY(r.Ok());
    // Reading must consume exactly one block, including its reserved parts, or a following record
    // would start at the wrong byte.
    QCOMPARE(r.Position(), qint64(IsoEffectClass::kBlockBytes));
    QCOMPARE(BlockFields(read), BlockFields(written));
    QVERIFY(read.acute2Heavy);
    QVERIFY(read.late2Dashed);
    QVERIFY(!read.late2Heavy);

    // The second block starts right where the first ended.
    IsoEffectClass second;
    second.Read(r);
    QVERIFY(r.Ok());
    QVERIFY(r.AtEnd());
    QCOMPARE(BlockFields(second), BlockFields(written));
  }

  // Reserved fields are skipped whatever they hold; colour texts are read as
  // colour texts, with anything unreadable becoming black.
  void curveBlockReadsForeignContent() {
    BinaryWriter w;
    SampleCurve().Write(w);
    QByteArray b = w.Data();
    // Everything reserved in the fixed part is filled with non-zero bytes. courseNum and abRatio
    // lie next to these ranges and must still read back as 6 and 3.5.
    b[14] = 1;
    b[15] = 1;
    for (int i = 20; i < 48; ++i)
      b[i] = char(0x7f);
    for (int i = 144; i < 176; ++i)
      b[i] = char(0x40);

    BinaryWriter colours;
    // These texts differ in length, so the reader has to follow each length byte instead of
    // assuming 9 bytes per colour. A missing &h prefix gives black, &hff fills the absent pairs
    // with 00, and characters after the third pair are ignored.
    for (const char *text : {"&hFF 80 00", "000000", "", "FF8000", "&hff", "&h102030junk"})
      colours.WritePString(QString::fromLatin1(text));
    colours.WritePString(QStringLiteral("&hFFFFFF"));
    colours.WritePString(QStringLiteral("anything at all"));
    const QByteArray tail = colours.Data();
    b = b.left(176) + tail;

    IsoEffectClass c;
    BinaryReader r(b);
    c.Read(r);
    QVERIFY(r.Ok());
    QVERIFY(r.AtEnd());
    QCOMPARE(c.courseNum, 6);
    QCOMPARE(c.abRatio, 3.5);
    QCOMPARE(c.acuteColor, QColor(255, 128, 0));
    QCOMPARE(c.lateColor, QColor(0, 0, 0));
    QCOMPARE(c.acute2Color, QColor(0, 0, 0));
    QCOMPARE(c.late2Color, QColor(0, 0, 0));
    QCOMPARE(c.alphaColor, QColor(255, 0, 0));
    QCOMPARE(c.betaColor, QColor(16, 32, 48));
  }

  void shortCurveBlockTurnsReaderBad() {
    BinaryWriter w;
    SampleCurve().Write(w);
    IsoEffectClass c;
    // The cut at 100 falls inside the seventh double, which occupies bytes 96 to 103. The failure
    // is reported through the reader's state, so callers must check Ok() after Read.
    BinaryReader r(w.Data().left(100));
    c.Read(r);
    QVERIFY(!r.Ok());
  }

  void patientInit() {
    PatientClass p;
    // Constructing a patient does not apply the defaults of Init: gender starts empty and emailOK
    // off, whereas Init sets them to M and on.
    QVERIFY(p.gender.isEmpty()); // never initialised
    QVERIFY(!p.emailOK);

    p.name = QStringLiteral("Doe");
    p.ID = QStringLiteral("1");
    p.site = QStringLiteral("s");
    p.stage = QStringLiteral("t");
    p.misc = QStringLiteral("m");
    p.protocol = QStringLiteral("p");
    p.gender = QStringLiteral("F");
    p.emailcc = QStringLiteral("cc@example.invalid");
    p.revision = QStringLiteral("2");
    p.emailOK = false;
    p.Init();
    for (const QString *s : {&p.name, &p.ID, &p.site, &p.stage, &p.misc, &p.protocol, &p.emailcc, &p.revision})
      QVERIFY(s->isEmpty());
    QCOMPARE(p.gender, QStringLiteral("M"));
    QVERIFY(p.emailOK);
  }
};

QTEST_GUILESS_MAIN(TestStateRecords)
#include "test_state_records.moc"
