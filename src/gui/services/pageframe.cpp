#include "services/pageframe.h"

#include "plan/openplan.h"
#include "services/printing.h"
#include "state/globals.h"
#include "widgets/graphics.h"
#include "widgets/pictures.h"

#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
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

PageFrame PageFrameAt(int x, int y, int w, int h) {
  const double rh = kPageResolution, rv = kPageResolution;
  PageFrame f;
  f.page = QRect(x, y, w, h);
  f.pageLeft = static_cast<int>(x + 0.3937 * rh);
  f.pageRight = static_cast<int>(x + w - 0.19685 * rh);
  f.pageTop = static_cast<int>(y + 0.098425 * rv);
  f.pageBottom = static_cast<int>(y + h - 0.098425 * rv);
  f.leftMargin = f.pageLeft + 4;
  f.rightMargin = f.pageRight - 4;
  f.topMargin = f.pageTop + 4;
  f.bottomMargin = f.pageBottom - 4;
  return f;
}

PageFrame PageFrameOf(const QPageLayout &layout, QPoint origin) {
  const QSize size = layout.isValid() ? layout.paintRectPoints().size() : QSize(0, 0);
  return PageFrameAt(origin.x(), origin.y(), size.width(), size.height());
}

int DrawPageHeader(const OpenPlan &plan, Graphics *g, int x, int y, int w) {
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
  const QString patient = QStringLiteral("Patient name: ") + OrBlank(plan.Courses().Value().gPatient.name, 23) +
                          QStringLiteral(", ID: ") + OrBlank(plan.Courses().Value().gPatient.ID, 15);
  // A long name wraps before the billing code rather than running under it.
  const int patientWidth = std::max(w / 2, w - billingWidth - 12);
  g->DrawString(patient, x, y1, patientWidth);
  const int y2 = y1 + g->StringHeight(patient, patientWidth);

  const QString resident = StaffName(plan.Courses().Value(), StaffRole::Resident);
  QString staff = QStringLiteral("Doctor: ") + OrBlank(StaffName(plan.Courses().Value(), StaffRole::Doctor), 15);
  if (resident.size() >= 1)
    staff += QStringLiteral(", Resident: ") + resident;
  g->DrawString(staff, x, y2, w);
  return y2 + g->StringHeight(staff, w);
}

int DrawPageFooter(const OpenPlan &plan, Graphics *g, const PageFrame &frame, int page, int pages) {
  if (!g)
    return frame.bottomMargin;
  const QDateTime now = QDateTime::currentDateTime();
  g->DrawPicture(Logo(), frame.leftMargin, frame.bottomMargin - 32);

  g->SetForeColor(gBlackC);
  g->SetTextFont(kSystem);
  g->SetItalic(false);
  g->SetBold(false);
  g->SetTextSize(10);
  const int lh = g->TextHeight();
  const int a = g->TextAscent();

  const int x = frame.leftMargin + 36;
  const int cw = frame.ContentWidth() - 36;

  const QString clinic = gPrefs.clinicName.size() < 1 ? QStringLiteral(", clinic:  ________________")
                                                      : QStringLiteral(", ") + gPrefs.clinicName;
  const QLocale locale;
  QString first = QStringLiteral("Qel ") + gVersion + clinic + QStringLiteral(", ") +
                  locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                  locale.toString(now.time(), QLocale::ShortFormat) + QStringLiteral(" page ") + QString::number(page);
  if (pages > 0)
    first += QStringLiteral(" of ") + QString::number(pages);

  const int h1 = g->StringHeight(first, cw);
  const int b1 = frame.bottomMargin - 2 - h1 + a;
  g->DrawString(first, x, b1, cw);

  const QString second =
      QStringLiteral("calculation by: ") + OrBlank(StaffName(plan.Courses().Value(), StaffRole::Planner), 16);
  const int h2 = g->StringHeight(second, cw);
  g->DrawString(second, x, b1 - h2, cw);
  return b1 - h2 - 2 * lh;
}
