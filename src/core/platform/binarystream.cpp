#include "binarystream.h"

#include <QtEndian>

#include <bit>

void BinaryWriter::WriteInt32(qint32 v) {
  char b[4];
  qToBigEndian(v, b);
  mData.append(b, 4);
}

void BinaryWriter::WriteDouble(double v) {
  char b[8];
  qToBigEndian(std::bit_cast<quint64>(v), b);
  mData.append(b, 8);
}

void BinaryWriter::WriteBoolean(bool v) { mData.append(v ? '\1' : '\0'); }

void BinaryWriter::WritePString(const QString &s) {
  const QByteArray bytes = Utf8Cut(s, kMaxPStringBytes);
  mData.append(static_cast<char>(static_cast<quint8>(bytes.size())));
  mData.append(bytes);
}

void BinaryWriter::WriteBytes(const QByteArray &bytes) { mData.append(bytes); }

bool BinaryReader::Take(qint64 n) {
  if (!mOk || n < 0 || n > mData.size() - mPos) {
    mOk = false;
    return false;
  }
  return true;
}

qint32 BinaryReader::ReadInt32() {
  if (!Take(4))
    return 0;
  const qint32 v = qFromBigEndian<qint32>(mData.constData() + mPos);
  mPos += 4;
  return v;
}

double BinaryReader::ReadDouble() {
  if (!Take(8))
    return 0.0;
  const quint64 bits = qFromBigEndian<quint64>(mData.constData() + mPos);
  mPos += 8;
  return std::bit_cast<double>(bits);
}

bool BinaryReader::ReadBoolean() {
  if (!Take(1))
    return false;
  // Any non-zero byte is true, as older writers did not all write exactly 1.
  return mData.at(mPos++) != 0;
}

QString BinaryReader::ReadPString() {
  if (!Take(1))
    return QString();
  const qint64 n = static_cast<quint8>(mData.at(mPos));
  ++mPos;
  if (!Take(n))
    return QString();
  const QString s = QString::fromUtf8(mData.constData() + mPos, n);
  mPos += n;
  return s;
}

QByteArray BinaryReader::ReadBytes(qint64 n) {
  if (!Take(n))
    return QByteArray();
  const QByteArray b = mData.mid(mPos, n);
  mPos += n;
  return b;
}

bool BinaryReader::CheckCount(qint64 count, qint64 maxCount, qint64 minBytesEach) {
  if (!mOk)
    return false;
  bool fits = count >= 0 && count <= maxCount;
  // Divide rather than multiply so a hostile count cannot overflow.
  if (fits && minBytesEach > 0)
    fits = count <= BytesLeft() / minBytesEach;
  if (!fits)
    mOk = false;
  return fits;
}

QByteArray Utf8Cut(const QString &s, int maxBytes) {
  QByteArray bytes = s.toUtf8();
  if (maxBytes < 0)
    maxBytes = 0;
  if (bytes.size() <= maxBytes)
    return bytes;
  qsizetype cut = maxBytes;
  // Step back over continuation bytes (10xxxxxx) to the start of the
  // character that would be split.
  while (cut > 0 && (static_cast<quint8>(bytes.at(cut)) & 0xC0) == 0x80)
    --cut;
  bytes.truncate(cut);
  return bytes;
}

bool FitsPString(const QString &s) {
  // Each UTF-16 unit takes at most three bytes of UTF-8: short text needs no
  // conversion to tell.
  if (s.size() * 3 <= kMaxPStringBytes)
    return true;
  return s.size() <= kMaxPStringBytes && s.toUtf8().size() <= kMaxPStringBytes;
}
