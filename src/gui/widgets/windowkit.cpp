#include "widgets/windowkit.h"

#include "model/plausible.h"
#include "platform/uiseam.h"
#include "widgets/arrows.h"
#include "widgets/numericentry.h"
#include "widgets/popuparrow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <vector>

// ---- EditFlag ----

namespace {

// Event loop turns, counted only while a raised flag waits for one to end:
// a flag raised in turn n reads as down once the count has moved on.
unsigned gTurn = 1;
QPointer<QCoreApplication> gTurnEndPostedFor;

void EndTurnSoon() {
  QCoreApplication *app = QCoreApplication::instance();
  if (app == nullptr || gTurnEndPostedFor == app)
    return;
  gTurnEndPostedFor = app;
  // A zero-time timer runs once the event loop has finished what it is
  // delivering now, the key or click that raised the flag included.
  QTimer::singleShot(0, app, [] {
    gTurnEndPostedFor = nullptr;
    ++gTurn;
  });
}

} // namespace

EditFlag &EditFlag::operator=(bool up) {
  mMode = up ? Mode::Held : Mode::Down;
  return *this;
}

EditFlag::operator bool() const {
  switch (mMode) {
  case Mode::Down: return false;
  case Mode::Held: return true;
  case Mode::Turn: return mTurn == gTurn;
  }
  return false;
}

void EditFlag::Raise() {
  mMode = Mode::Turn;
  mTurn = gTurn;
  EndTurnSoon();
}

void EditFlag::Hold() { mMode = Mode::Held; }

void EditFlag::Release() {
  if (mMode != Mode::Held)
    return;
  Raise();
}

bool EditFlag::Take() {
  const bool up = static_cast<bool>(*this);
  mMode = Mode::Down;
  return up;
}

// ---- Numeric entries ----

bool ParseEntry(const QString &text, Entry entry, double &value) {
  value = 0;
  switch (entry) {
  case Entry::Text: return false;
  case Entry::PosNumeric: return IsPosNumeric(text, value);
  case Entry::AllNumeric: return IsAllNumeric(text, value);
  case Entry::PosInteger: {
    int n = 0;
    const bool ok = IsPosInteger(text, n);
    value = n;
    return ok;
  }
  }
  return false;
}

bool TakeEntry(bool parsed, EditFlag &flag, const std::function<void()> &showStored) {
  if (!parsed) {
    flag = false;
    Beep();
    if (showStored)
      showStored();
    return false;
  }
  return flag.Take();
}

bool TakeNumber(const QLineEdit *field, Entry entry, EditFlag &flag, double &value,
                const std::function<void()> &showStored) {
  return TakeEntry(ParseEntry(field->text(), entry, value), flag, showStored);
}

bool TakePlausible(Quantity quantity, double value, const std::function<void()> &showStored) {
  if (IsPlausible(quantity, value))
    return true;
  const PlausibleRange range = RangeOf(quantity);
  if (range.low > 0 && value >= 0 && value < range.low)
    return false; // still being typed
  Beep();
  MsgBox(PlausibleRangeMessage(quantity));
  if (showStored)
    showStored();
  return false;
}

void ShowInUseAtEntryEnd(QLineEdit *field, Entry entry, std::function<double()> inUse,
                         std::function<void()> showStored) {
  QObject::connect(field, &QLineEdit::editingFinished, field,
                   [field, entry, inUse = std::move(inUse), showStored = std::move(showStored)] {
                     double typed = 0;
                     if (!ParseEntry(field->text(), entry, typed) || typed != inUse())
                       showStored();
                   });
}

// ---- Programme writes ----

bool SetTextIfChanged(QLineEdit *field, const QString &text) {
  if (field->text() == text)
    return false;
  field->setText(text);
  // A value the program shows reads from its start, however long; the
  // field the user types in keeps the cursor where the typing left it.
  if (!field->hasFocus())
    field->setCursorPosition(0);
  return true;
}

int TextRoom(const QLineEdit *field) {
  QStyleOptionFrame option;
  option.initFrom(field);
  option.rect = field->rect();
  option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
  const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
  const QMargins margins = field->textMargins();
  // A line edit keeps 2 pixels free on either side of its text.
  return contents.width() - margins.left() - margins.right() - 4;
}

void FitFontToText(QLineEdit *field, int pixelSize, int smallestPixelSize) {
  QFont font = field->font();
  int size = pixelSize;
  for (; size > smallestPixelSize; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).horizontalAdvance(field->text()) <= TextRoom(field))
      break;
  }
  font.setPixelSize(size);
  if (field->font() != font)
    field->setFont(font);
}

bool SetTextIfChanged(QLabel *label, const QString &text) {
  if (label->text() == text)
    return false;
  label->setText(text);
  return true;
}

bool SetTextIfChanged(QTextEdit *area, const QString &plainText) {
  if (area->toPlainText() == plainText)
    return false;
  area->setPlainText(plainText);
  return true;
}

bool SetCheckedIfChanged(QAbstractButton *button, bool on) {
  if (button->isChecked() == on)
    return false;
  button->setChecked(on);
  return true;
}

bool SetCurrentIndexIfChanged(QComboBox *popup, int row) {
  if (popup->currentIndex() == row)
    return false;
  popup->setCurrentIndex(row);
  return true;
}

bool SetEnabledIfChanged(QWidget *control, bool on) {
  // The control's own setting, not what a disabled parent makes of it.
  if (!control->testAttribute(Qt::WA_ForceDisabled) == on)
    return false;
  control->setEnabled(on);
  return true;
}

void SetEnabledTextColour(QWidget *control, const QColor &colour) {
  QPalette p = control->palette();
  p.setColor(QPalette::Active, QPalette::Text, colour);
  p.setColor(QPalette::Inactive, QPalette::Text, colour);
  p.setColor(QPalette::Disabled, QPalette::Text,
             QApplication::palette(control).color(QPalette::Disabled, QPalette::Text));
  control->setPalette(p);
}

// ---- Bindings ----

namespace {

const char *EventName(Event event) {
  switch (event) {
  case Event::TextEdited: return "TextEdited";
  case Event::Clicked: return "Clicked";
  case Event::Activated: return "Activated";
  case Event::ArrowStep: return "ArrowStep";
  case Event::MouseDown: return "MouseDown";
  case Event::MenuBuild: return "MenuBuild";
  case Event::MenuChoice: return "MenuChoice";
  }
  return "?";
}

// The control kind each event needs, as the error names it.
const char *KindName(Event event) {
  switch (event) {
  case Event::TextEdited: return "QLineEdit";
  case Event::Clicked: return "button";
  case Event::Activated: return "QComboBox";
  case Event::ArrowStep: return "UpDownArrows";
  case Event::MouseDown:
  case Event::MenuBuild:
  case Event::MenuChoice: return "PopupArrow";
  }
  return "?";
}

bool IsKind(QWidget *control, Event event) {
  switch (event) {
  case Event::TextEdited: return qobject_cast<QLineEdit *>(control) != nullptr;
  case Event::Clicked: return qobject_cast<QAbstractButton *>(control) != nullptr;
  case Event::Activated: return qobject_cast<QComboBox *>(control) != nullptr;
  case Event::ArrowStep: return qobject_cast<UpDownArrows *>(control) != nullptr;
  case Event::MouseDown:
  case Event::MenuBuild:
  case Event::MenuChoice: return qobject_cast<PopupArrow *>(control) != nullptr;
  }
  return false;
}

// The handler alternatives (see EventBinding::Handler) an event can call.
bool Fits(Event event, int shape) {
  switch (event) {
  case Event::TextEdited:
  case Event::Clicked: return shape == 1;
  case Event::Activated: return shape == 2;
  case Event::ArrowStep: return shape == 3;
  case Event::MouseDown: return shape == 0 || shape == 1;
  case Event::MenuBuild: return shape == 4;
  case Event::MenuChoice: return shape == 5;
  }
  return false;
}

[[noreturn]] void Fail(const char *control, Event event, const QString &what) {
  throw BindingError(QStringLiteral("%1 binding of \"%2\": %3")
                         .arg(QString::fromLatin1(EventName(event)), QString::fromUtf8(control), what)
                         .toStdString());
}

// The flags bound to a control, a child of it: all of them, and those a key
// or mouse press on the control raises (the press goes on).
class BoundFlags : public QObject {
public:
  explicit BoundFlags(QWidget *control) : QObject(control), mControl(control) { setObjectName(QLatin1String(kName)); }
  static constexpr const char *kName = "qel_edit_flags";

  static BoundFlags *Of(const QWidget *control) {
    for (QObject *child : control->children())
      if (child->objectName() == QLatin1String(kName))
        return dynamic_cast<BoundFlags *>(child);
    return nullptr;
  }
  static BoundFlags &Make(QWidget *control) {
    BoundFlags *flags = Of(control);
    return flags ? *flags : *new BoundFlags(control);
  }

  void Add(EditFlag *flag) {
    if (std::find(mAll.begin(), mAll.end(), flag) == mAll.end())
      mAll.push_back(flag);
  }
  void RaiseOnPress(EditFlag *flag) {
    Add(flag);
    mRaised.push_back(flag);
    // Installed (again) now, so that it runs ahead of any filter put on the
    // control before it, a key filter too: it sees every key.
    mControl->installEventFilter(this);
  }
  const std::vector<EditFlag *> &All() const { return mAll; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      for (EditFlag *flag : mRaised)
        flag->Raise();
      break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  QWidget *mControl;
  std::vector<EditFlag *> mAll, mRaised;
};

void RaiseOnPress(QWidget *control, EditFlag *flag) { BoundFlags::Make(control).RaiseOnPress(flag); }

KeyFilter KeyFilterOf(Entry entry) {
  switch (entry) {
  case Entry::PosNumeric: return PosNumeric;
  case Entry::PosInteger: return PosInteger;
  case Entry::AllNumeric: return AllNumeric;
  case Entry::Text: break;
  }
  return {};
}

} // namespace

void ClearEditFlags(QWidget *root) {
  // By name: the holder is no Q_OBJECT class, so a typed search would match
  // any object.
  const QList<QObject *> all = root->findChildren<QObject *>(QLatin1String(BoundFlags::kName));
  for (QObject *object : all)
    if (auto *bound = dynamic_cast<BoundFlags *>(object))
      for (EditFlag *flag : bound->All())
        *flag = false;
}

bool EditFlagUp(const QWidget *control) {
  const BoundFlags *bound = BoundFlags::Of(control);
  if (!bound)
    return false;
  return std::any_of(bound->All().begin(), bound->All().end(), [](const EditFlag *f) { return bool(*f); });
}

void RegisterEditFlag(QWidget *control, EditFlag *flag) { BoundFlags::Make(control).Add(flag); }

namespace windowkit_detail {

ControlIndex::ControlIndex(QWidget *root) {
  const QList<QWidget *> all = root->findChildren<QWidget *>();
  for (QWidget *w : all)
    if (!w->objectName().isEmpty())
      mByName.insert(w->objectName(), w);
}

void Bind(const ControlIndex &controls, QObject *context, const char *control, Event event, EditFlag *flag, Entry entry,
          Calls calls) {
  const QString name = QString::fromUtf8(control);
  const QList<QWidget *> found = controls.Find(name);
  if (found.isEmpty())
    Fail(control, event, QStringLiteral("no control of that name"));
  if (found.size() > 1)
    Fail(control, event, QStringLiteral("%1 controls of that name").arg(found.size()));
  QWidget *w = found.first();
  if (!IsKind(w, event))
    Fail(control, event,
         QStringLiteral("a %1, not a %2")
             .arg(QString::fromLatin1(w->metaObject()->className()), QString::fromLatin1(KindName(event))));
  if (!Fits(event, calls.shape))
    Fail(control, event, QStringLiteral("the handler does not fit the event"));
  if (entry != Entry::Text && event != Event::TextEdited)
    Fail(control, event, QStringLiteral("a number entry belongs to a TextEdited binding"));

  if (flag)
    RegisterEditFlag(w, flag);
  auto raise = [flag] {
    if (flag)
      flag->Raise();
  };
  switch (event) {
  case Event::TextEdited: {
    auto *field = static_cast<QLineEdit *>(w);
    // The key filter goes in first, so that the press raiser, installed
    // after it, sees every key, also one the filter then refuses.
    if (entry != Entry::Text)
      InstallKeyFilter(field, KeyFilterOf(entry));
    if (flag)
      RaiseOnPress(field, flag);
    QObject::connect(field, &QLineEdit::textEdited, context, [raise, call = std::move(calls.action)] {
      raise();
      call();
    });
    break;
  }
  case Event::Clicked:
    if (flag)
      RaiseOnPress(w, flag);
    QObject::connect(static_cast<QAbstractButton *>(w), &QAbstractButton::clicked, context,
                     [raise, call = std::move(calls.action)] {
                       raise();
                       call();
                     });
    break;
  case Event::Activated:
    if (flag)
      RaiseOnPress(w, flag);
    QObject::connect(static_cast<QComboBox *>(w), &QComboBox::activated, context,
                     [raise, call = std::move(calls.row)](int row) {
                       raise();
                       call(row);
                     });
    break;
  case Event::ArrowStep: {
    auto *arrows = static_cast<UpDownArrows *>(w);
    QObject::connect(arrows, &UpDownArrows::Up, context, [raise, call = calls.step](bool larger) {
      raise();
      call(true, larger);
    });
    QObject::connect(arrows, &UpDownArrows::Down, context, [raise, call = std::move(calls.step)](bool larger) {
      raise();
      call(false, larger);
    });
    break;
  }
  case Event::MouseDown: {
    auto *arrow = static_cast<PopupArrow *>(w);
    if (flag) {
      // The menu opens after the press and the choice comes back later, so
      // the flag is held while the menu is open, and let go when it closes
      // (the choice arrives before the flag drops) or when it never opened.
      QObject::connect(arrow->Menu(), &QMenu::aboutToHide, context, [flag] { flag->Release(); });
      QObject::connect(arrow, &PopupArrow::MouseDown, context, [arrow, flag] {
        flag->Hold();
        QTimer::singleShot(0, arrow, [arrow, flag] {
          if (!arrow->Menu()->isVisible())
            flag->Release();
        });
      });
    }
    if (calls.action)
      QObject::connect(arrow, &PopupArrow::MouseDown, context, [call = std::move(calls.action)] { call(); });
    break;
  }
  case Event::MenuBuild:
    QObject::connect(static_cast<PopupArrow *>(w), &PopupArrow::ConstructContextualMenu, context,
                     [raise, call = std::move(calls.build)](QMenu *menu) {
                       raise();
                       call(menu);
                     });
    break;
  case Event::MenuChoice:
    QObject::connect(static_cast<PopupArrow *>(w), &PopupArrow::ContextualMenuAction, context,
                     [raise, call = std::move(calls.choice)](QAction *item) {
                       if (item == nullptr)
                         return;
                       raise();
                       call(item->text());
                     });
    break;
  }
}

} // namespace windowkit_detail
