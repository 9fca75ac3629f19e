#pragma once

#include <QByteArray>
#include <QString>

// Big-endian typed fields of the plan and settings files: Int32, Double
// (IEEE 754), Boolean (one byte) and PString (one length byte, then UTF-8).
class BinaryWriter {
public:
  BinaryWriter() = default;

  void WriteInt32(qint32 v);
  void WriteDouble(double v);
  void WriteBoolean(bool v);
  // Text longer than 255 bytes of UTF-8 is cut on a character boundary.
  void WritePString(const QString &s);
  void WriteBytes(const QByteArray &bytes);

  const QByteArray &Data() const { return mData; }
  qint64 Size() const { return mData.size(); }

private:
  QByteArray mData;
};

// Reads fields from a byte image. A read past the end turns the reader bad:
// it then returns 0, 0.0, false or "" for every further read, so a caller can
// read a whole block and check Ok() once at the end.
class BinaryReader {
public:
  explicit BinaryReader(const QByteArray &data) : mData(data) {}

  qint32 ReadInt32();
  double ReadDouble();
  bool ReadBoolean();
  QString ReadPString();
  QByteArray ReadBytes(qint64 n);

  bool Ok() const { return mOk; }
  // Back to the first byte, good again.
  void Rewind() {
    mPos = 0;
    mOk = true;
  }
  void SetBad() { mOk = false; }
  bool AtEnd() const { return mPos >= mData.size(); }
  qint64 Position() const { return mPos; }
  qint64 BytesLeft() const { return mOk ? mData.size() - mPos : 0; }

  // A count read from a file is trusted only when it lies in 0..maxCount and
  // the bytes left could hold count items of at least minBytesEach bytes.
  // Otherwise the reader turns bad and false is returned.
  bool CheckCount(qint64 count, qint64 maxCount, qint64 minBytesEach);

private:
  bool Take(qint64 n);
  QByteArray mData;
  qint64 mPos = 0;
  bool mOk = true;
};

// The most bytes of UTF-8 text a PString holds.
inline constexpr int kMaxPStringBytes = 255;

// The UTF-8 bytes of s, cut to at most maxBytes without splitting a character.
QByteArray Utf8Cut(const QString &s, int maxBytes = kMaxPStringBytes);

// True when s is stored whole in a PString.
bool FitsPString(const QString &s);
