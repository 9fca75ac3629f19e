#include "widgets/controltable.h"

#include "widgets/arrows.h"
#include "widgets/bevelbutton.h"
#include "widgets/canvas.h"
#include "widgets/listbox.h"
#include "widgets/pictures.h"
#include "widgets/popuparrow.h"
#include "widgets/progresswheel.h"
#include "widgets/separator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>
#include <algorithm>
#include <vector>

void ApplyFontSize(QWidget *control, int points, bool bold) {
  QFont font = control->font();
  if (points > 0)
    font.setPixelSize(points);
  font.setBold(bold);
  control->setFont(font);
}

namespace {

// A combo box builds its whole popup list the moment its font changes, which
// costs more than the rest of the control. One just made has no popup and no
// cached size yet, and the popup it builds when first needed takes the box's
// font as its child: the notice can be kept from the box while the font is
// set.
class HoldFontChange : public QObject {
public:
  explicit HoldFontChange(QWidget *control) : mControl(control) { mControl->installEventFilter(this); }
  ~HoldFontChange() override { mControl->removeEventFilter(this); }
  HoldFontChange(const HoldFontChange &) = delete;
  HoldFontChange &operator=(const HoldFontChange &) = delete;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    return watched == mControl && event->type() == QEvent::FontChange;
  }

private:
  QWidget *mControl;
};

QWidget *MakeControl(const ControlSpec &control, QWidget *parent) {
  const QString text = QString::fromUtf8(control.text);
  switch (control.kind) {
  case ControlKind::Label: {
    auto *label = new QLabel(text, parent);
    label->setAlignment(control.alignment);
    label->setTextFormat(Qt::PlainText); // texts written later may hold names
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
    return label;
  }
  case ControlKind::PushButton: return new QPushButton(text, parent);
  case ControlKind::LineEdit: {
    auto *edit = new QLineEdit(text, parent);
    edit->setAlignment(control.alignment);
    return edit;
  }
  case ControlKind::CheckBox: return new QCheckBox(text, parent);
  case ControlKind::RadioButton: return new QRadioButton(text, parent);
  case ControlKind::GroupBox: return new QGroupBox(text, parent);
  case ControlKind::PopupMenu: {
    auto *popup = new QComboBox(parent);
    if (!text.isEmpty())
      popup->addItems(text.split(QLatin1Char('\n')));
    return popup;
  }
  case ControlKind::ScrollBarV: return new QScrollBar(Qt::Vertical, parent);
  case ControlKind::ScrollBarH: return new QScrollBar(Qt::Horizontal, parent);
  case ControlKind::UpDownArrows: return new UpDownArrows(parent);
  case ControlKind::PopupArrow: return new PopupArrow(parent);
  case ControlKind::BevelButton: {
    auto *button = new BevelButton(text, parent);
    if (control.picture[0] != '\0')
      button->SetIconPicture(QPixmap::fromImage(QelPicture(QString::fromUtf8(control.picture), true)));
    return button;
  }
  case ControlKind::ListBox: return new ListBox(parent);
  case ControlKind::Canvas: {
    auto *canvas = new Canvas(parent);
    if (control.picture[0] != '\0')
      canvas->SetBackdrop(QelPicture(QString::fromUtf8(control.picture), !control.opaquePicture));
    return canvas;
  }
  case ControlKind::Separator: return new Separator(parent);
  case ControlKind::TextArea: {
    auto *area = new QTextEdit(parent);
    area->setReadOnly(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFocusPolicy(Qt::NoFocus);
    area->setPlainText(text);
    return area;
  }
  case ControlKind::EditArea: {
    auto *area = new QPlainTextEdit(text, parent);
    area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
  }
  case ControlKind::ProgressWheel: {
    auto *wheel = new ProgressWheel(parent);
    wheel->hide();
    return wheel;
  }
  case ControlKind::TableView: {
    auto *view = new QTableView(parent);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->setWordWrap(false);
    return view;
  }
  case ControlKind::ProgressBar: {
    auto *bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->hide();
    return bar;
  }
  }
  return nullptr;
}

// Tab order key: the chain of tab indexes from the window down to the control.
std::vector<int> TabPath(const ControlSpec &control, const QHash<QString, const ControlSpec *> &byName) {
  std::vector<int> path;
  const ControlSpec *s = &control;
  int guard = 0;
  while (s != nullptr && guard++ < 32) {
    path.insert(path.begin(), s->tabIndex);
    const QString parentName = QString::fromUtf8(s->parent);
    s = parentName.isEmpty() ? nullptr : byName.value(parentName, nullptr);
  }
  return path;
}

} // namespace

ControlTableBuilder::ControlTableBuilder(QWidget *container, std::span<const ControlSpec> table)
    : mContainer(container), mTable(table) {}

bool ControlTableBuilder::BuildSome(int count) {
  for (; count > 0 && mNext < mTable.size(); --count) {
    const ControlSpec &control = mTable[mNext++];
    const QString name = QString::fromUtf8(control.name);
    const QString parentName = QString::fromUtf8(control.parent);
    QWidget *parent = mContainer;
    QPoint origin(0, 0);
    if (!parentName.isEmpty()) {
      // A table lists a group box before what it holds; a misspelt parent is
      // a programming error that the layout test catches.
      Q_ASSERT(mBuilt.contains(parentName));
      if (QWidget *box = mBuilt.value(parentName)) {
        parent = box;
        origin = box->mapTo(mContainer, QPoint(0, 0));
      }
    }
    QWidget *w = MakeControl(control, parent);
    if (w == nullptr)
      continue;
    w->setObjectName(name);
    w->setGeometry(control.Geometry().translated(-origin));
    if (control.kind == ControlKind::PopupMenu) {
      const HoldFontChange hold(w);
      ApplyFontSize(w, control.fontSize, control.bold);
    } else {
      ApplyFontSize(w, control.fontSize, control.bold);
    }
    if (control.helpTag[0] != '\0')
      w->setToolTip(QString::fromUtf8(control.helpTag));
    if (control.tabIndex < 0 && control.kind != ControlKind::Label && control.kind != ControlKind::GroupBox)
      w->setFocusPolicy(Qt::NoFocus);
    if (!control.enabled)
      w->setEnabled(false);
    mBuilt.insert(name, w);
    mByName.insert(name, &control);
  }
  return mNext >= mTable.size();
}

QHash<QString, QWidget *> ControlTableBuilder::Finish() {
  BuildSome(int(mTable.size() - mNext));
  std::vector<std::pair<std::vector<int>, QWidget *>> chain;
  for (const ControlSpec &control : mTable) {
    if (control.tabIndex < 0)
      continue;
    QWidget *w = mBuilt.value(QString::fromUtf8(control.name));
    if (w != nullptr && w->focusPolicy() != Qt::NoFocus)
      chain.emplace_back(TabPath(control, mByName), w);
  }
  std::stable_sort(chain.begin(), chain.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  for (size_t i = 1; i < chain.size(); ++i)
    QWidget::setTabOrder(chain[i - 1].second, chain[i].second);
  return mBuilt;
}

QHash<QString, QWidget *> BuildControls(QWidget *container, std::span<const ControlSpec> table) {
  return ControlTableBuilder(container, table).Finish();
}
