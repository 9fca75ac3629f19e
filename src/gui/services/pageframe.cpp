#include "services/pageframe.h"

#include "services/printing.h"
#include "state/globals.h"
#include "widgets/graphics.h"
#include "widgets/pictures.h"

#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace {

const QString kSystem = QStringLiteral("System");

QString OrBlank(const QString &value, int underscores) {
  return value.size() < 1 ? QString(underscores, QLatin1Char('_')) : value;
}

// The 32 x 32 logo of the footer; a plain stand-in when the resource is
// missing, so a page never goes without its frame.
const QImage &Logo() {
  static const QImage logo = [] {
    QImage img = QelPicture(QStringLiteral("Qel logo_32x32"));
    if (img.isNull()) {
      img = QImage(32, 32, QImage::Format_ARGB32_Premultiplied);
      img.fill(QColor(0x1f, 0x4e, 0x9a));
      QPainter p(&img);
      p.setPen(Qt::white);
      QFont f = p.font();
      f.setPixelSize(22);
      f.setBold(true);
      p.setFont(f);
      p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("Q"));
    }
    return img;
  }();
  return logo;
}

} // namespace

void SetPageMargins(int x, int y, int w, int h) {
  const double rh = kPageResolution, rv = kPageResolution;
  gPageLeft = static_cast<qint32>(x + 0.3937 * rh);
  gPageRight = static_cast<qint32>(x + w - 0.19685 * rh);
  gPageTop = static_cast<qint32>(y + 0.098425 * rv);
  gPageBottom = static_cast<qint32>(y + h - 0.098425 * rv);
  gLeftMargin = gPageLeft + 4;
  gRightMargin = gPageRight - 4;
  gTopMargin = gPageTop + 4;
  gBottomMargin = gPageBottom - 4;
}

int DrawPageHeader(Graphics *g, int x, int y, int w) {
  if (!g)
    return y;
  g->SetForeColor(gBlackC);
  g->SetTextFont(kSystem);
  g->SetTextSize(12);
  g->SetItalic(false);
  g->SetBold(true);
  const int a = g->TextAscent();
  g->SetBold(false);

  const QString billing = QStringLiteral("Billing code: ") + OrBlank(gPrefs.billingCode, 15);
  const int y1 = y + a;
  const int billingWidth = static_cast<int>(g->StringWidth(billing));
  g->DrawString(billing, x + w - billingWidth - 2, y1);

  g->SetBold(true);
  const QString patient = QStringLiteral("Patient name: ") + OrBlank(gPatient.name, 23) + QStringLiteral(", ID: ") +
                          OrBlank(gPatient.ID, 15);
  // A long name wraps before the billing code rather than running under it.
  const int patientWidth = std::max(w / 2, w - billingWidth - 12);
  g->DrawString(patient, x, y1, patientWidth);
  const int y2 = y1 + g->StringHeight(patient, patientWidth);

  QString staff = QStringLiteral("Doctor: ") + OrBlank(gDoctorName, 15);
  if (gResidentName.size() >= 1)
    staff += QStringLiteral(", Resident: ") + gResidentName;
  g->DrawString(staff, x, y2, w);
  return y2 + g->StringHeight(staff, w);
}

int DrawPageFooter(Graphics *g, int page, int pages) {
  if (!g)
    return gBottomMargin;
  const QDateTime now = QDateTime::currentDateTime();
  g->DrawPicture(Logo(), gLeftMargin, gBottomMargin - 32);

  g->SetForeColor(gBlackC);
  g->SetTextFont(kSystem);
  g->SetItalic(false);
  g->SetBold(false);
  g->SetTextSize(10);
  const int lh = g->TextHeight();
  const int a = g->TextAscent();

  const int x = gLeftMargin + 36;
  const int cw = gRightMargin - gLeftMargin - 36;

  const QString clinic = gPrefs.clinicName.size() < 1 ? QStringLiteral(", clinic:  ________________")
                                                      : QStringLiteral(", ") + gPrefs.clinicName;
  const QLocale locale;
  QString first = QStringLiteral("Qel ") + gVersion + clinic + QStringLiteral(", ") +
                  locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                  locale.toString(now.time(), QLocale::ShortFormat) + QStringLiteral(" page ") + QString::number(page);
  if (pages > 0)
    first += QStringLiteral(" of ") + QString::number(pages);

  const int h1 = g->StringHeight(first, cw);
  const int b1 = gBottomMargin - 2 - h1 + a;
  g->DrawString(first, x, b1, cw);

  const QString second = QStringLiteral("calculation by: ") + OrBlank(gPlannerName, 16);
  const int h2 = g->StringHeight(second, cw);
  g->DrawString(second, x, b1 - h2, cw);
  return b1 - h2 - 2 * lh;
}
