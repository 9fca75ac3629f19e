#include "guisupport.h"

#include "widgets/arrows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QWidget>

namespace {

QString TextOf(const QWidget *w) {
  if (const auto *label = qobject_cast<const QLabel *>(w))
    return label->text();
  if (const auto *button = qobject_cast<const QAbstractButton *>(w))
    return button->text();
  if (const auto *edit = qobject_cast<const QLineEdit *>(w))
    return edit->text();
  if (const auto *box = qobject_cast<const QGroupBox *>(w))
    return box->title();
  if (const auto *popup = qobject_cast<const QComboBox *>(w))
    return popup->currentText();
  return QString();
}

// The window's controls: named widgets below the content area, leaving out
// the parts Qt builds inside its own widgets (named "qt_...").
QList<QWidget *> Controls(QWidget *content) {
  QList<QWidget *> controls;
  for (QWidget *w : content->findChildren<QWidget *>()) {
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
      continue;
    if (w->isWindow())
      continue;
    controls << w;
  }
  return controls;
}

QString Describe(const QRect &r) {
  return QStringLiteral("(%1,%2 %3x%4)").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

} // namespace

QWidget *ContentOf(QWidget *window) {
  if (auto *main = qobject_cast<QMainWindow *>(window); main && main->centralWidget())
    return main->centralWidget();
  return window;
}

QStringList CompareControls(QWidget *window, const QList<ExpectedControl> &expected) {
  QStringList faults;
  QWidget *content = ContentOf(window);
  QStringList names;
  for (const ExpectedControl &e : expected) {
    names << e.name;
    QWidget *w = content->findChild<QWidget *>(e.name);
    if (w == nullptr) {
      faults << e.name + QStringLiteral(": missing");
      continue;
    }
    if (!w->inherits(e.className.toLatin1().constData()))
      faults << e.name + QStringLiteral(": is a ") + QString::fromLatin1(w->metaObject()->className()) +
                    QStringLiteral(", not a ") + e.className;
    const QRect actual(w->mapTo(content, QPoint(0, 0)), w->size());
    if (actual != e.geometry)
      faults << e.name + QStringLiteral(": geometry ") + Describe(actual) + QStringLiteral(", expected ") +
                    Describe(e.geometry);
    if (!e.text.isNull() && TextOf(w) != e.text)
      faults << e.name + QStringLiteral(": text \"") + TextOf(w) + QStringLiteral("\", expected \"") + e.text +
                    QLatin1Char('"');
    if (e.pixelSize > 0 && w->font().pixelSize() != e.pixelSize)
      faults << e.name + QStringLiteral(": font %1 px, expected %2 px").arg(w->font().pixelSize()).arg(e.pixelSize);
  }
  for (QWidget *w : Controls(content))
    if (!names.contains(w->objectName()))
      faults << w->objectName() + QStringLiteral(": not in the table");
  return faults;
}

QStringList CheckControlLayout(QWidget *window) {
  QStringList faults;
  QWidget *content = ContentOf(window);
  const QList<QWidget *> controls = Controls(content);
  for (QWidget *w : controls) {
    const QRect inParent(QPoint(0, 0), w->parentWidget()->size());
    if (!inParent.contains(w->geometry()))
      faults << w->objectName() + QStringLiteral(" ") + Describe(w->geometry()) +
                    QStringLiteral(" reaches outside its parent ") +
                    (w->parentWidget() == content ? QStringLiteral("window") : w->parentWidget()->objectName());
  }
  for (qsizetype i = 0; i < controls.size(); ++i)
    for (qsizetype j = i + 1; j < controls.size(); ++j) {
      QWidget *a = controls[i];
      QWidget *b = controls[j];
      if (a->parentWidget() == b->parentWidget() && a->geometry().intersects(b->geometry()))
        faults << a->objectName() + QStringLiteral(" overlaps ") + b->objectName();
    }
  return faults;
}

QStringList CheckLayoutTable(QWidget *window, const QList<ExpectedControl> &expected) {
  return CompareControls(window, expected) + CheckControlLayout(window);
}

QStringList CompareHelpTags(QWidget *window, const QList<ExpectedControl> &expected,
                            const QHash<QString, QString> &tags, const QStringList &ownTags) {
  QStringList faults;
  QWidget *content = ContentOf(window);
  QStringList names;
  for (const ExpectedControl &e : expected) {
    names << e.name;
    const QWidget *w = content->findChild<QWidget *>(e.name);
    if (w == nullptr) {
      faults << e.name + QStringLiteral(": missing");
      continue;
    }
    if (ownTags.contains(e.name)) {
      if (w->toolTip().isEmpty())
        faults << e.name + QStringLiteral(": no help tag");
      continue;
    }
    const QString want = tags.value(e.name);
    if (w->toolTip() != want)
      faults << e.name + QStringLiteral(": \"") + w->toolTip() + QStringLiteral("\", expected \"") + want +
                    QLatin1Char('"');
  }
  for (auto it = tags.cbegin(); it != tags.cend(); ++it)
    if (!names.contains(it.key()))
      faults << it.key() + QStringLiteral(": tagged, but not in the table");
  return faults;
}

QStringList TabCycle(QWidget *first, QWidget *within, qsizetype most, bool enabledOnly) {
  QStringList names;
  QWidget *x = first;
  do {
    if (!x->objectName().isEmpty() && (x->focusPolicy() & Qt::TabFocus) && within->isAncestorOf(x) &&
        !x->objectName().startsWith(QLatin1String("qt_")) && (!enabledOnly || x->isEnabled()))
      names << x->objectName();
    x = x->nextInFocusChain();
  } while (x != first && names.size() <= most);
  return names;
}

QStringList FocusOrder(QWidget *first, qsizetype count, const std::function<bool(const QWidget *)> &counts, int steps) {
  QStringList names;
  QWidget *x = first;
  for (int step = 0; step < steps && names.size() < count; ++step, x = x->nextInFocusChain())
    if (counts(x) && !names.contains(x->objectName()))
      names << x->objectName();
  return names;
}

QStringList FocusOrder(QWidget *first, const QStringList &names, int steps) {
  return FocusOrder(
      first, names.size(), [&names](const QWidget *w) { return names.contains(w->objectName()); }, steps);
}

QString RenderToGallery(QWidget *window, const QString &name) {
  const QString folder = QStringLiteral(QEL_GALLERY_DIR);
  if (!QDir().mkpath(folder))
    return QString();
  window->ensurePolished();
  const QPixmap picture = window->grab();
  const QString path =
      folder + QLatin1Char('/') + (name.isEmpty() ? window->objectName() : name) + QStringLiteral(".png");
  return picture.save(path, "PNG") ? path : QString();
}

void TypeOver(QLineEdit *field, const QString &text) {
  field->setFocus();
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(field, text);
}

void ChooseRow(QComboBox *box, int row) {
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
  QAbstractItemView *view = box->view();
  QTRY_VERIFY(view->isVisible());
  for (int guard = 0; guard < 50 && view->currentIndex().row() != row; ++guard)
    QTest::keyClick(view, view->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
  QCOMPARE(view->currentIndex().row(), row);
  QTest::keyClick(view, Qt::Key_Return);
  QTRY_VERIFY(!view->isVisible());
}

void ClickArrowHalf(UpDownArrows *arrows, bool up, bool control) {
  QTest::mouseClick(arrows, Qt::LeftButton, control ? Qt::ControlModifier : Qt::NoModifier,
                    QPoint(arrows->width() / 2, up ? 4 : arrows->height() - 4));
}
