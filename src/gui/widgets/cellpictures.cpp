#include "widgets/cellpictures.h"

#include <QApplication>
#include <QDataStream>
#include <QIODevice>
#include <QPaintEngine>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The raster image the painter draws on, when it draws on one through a
// plain move by whole pixels (a widget's painter draws into its window's
// backing store so); nullptr otherwise.
const QImage *RasterTarget(const QPainter *painter) {
  const QPaintEngine *engine = painter->paintEngine();
  if (engine == nullptr || engine->type() != QPaintEngine::Raster)
    return nullptr;
  const QPaintDevice *device = engine->paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image)
    return nullptr;
  const QTransform t = painter->deviceTransform();
  if (t.type() > QTransform::TxTranslate || t.dx() != qRound(t.dx()) || t.dy() != qRound(t.dy()))
    return nullptr;
  return static_cast<const QImage *>(device);
}

// What the style's painting of a text cell reads, as one key; empty when
// the cell holds more than text on a plain colour.
QByteArray PictureKey(const QStyleOptionViewItem &o, const QImage &target, const QStyle *style,
                      const QString &fontKey) {
  if (o.features & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator))
    return {};
  // A selected or current cell is drawn over with shades that depend on
  // where on the window they fall, not only on the cell: painted directly
  // (a list has one such row).
  if (o.state & (QStyle::State_Selected | QStyle::State_HasFocus))
    return {};
  // The style fills the whole cell with an opaque colour first: nothing of
  // what lay under it shows.
  const Qt::BrushStyle brush = o.backgroundBrush.style();
  if (brush != Qt::SolidPattern || o.backgroundBrush.color().alpha() != 255)
    return {};
  constexpr QStyle::State kRead = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_MouseOver |
                                  QStyle::State_Editing | QStyle::State_Sunken | QStyle::State_On | QStyle::State_Off;
  QByteArray key;
  key.reserve(160 + int(o.text.size()) * 2);
  QDataStream s(&key, QIODevice::WriteOnly);
  s << quintptr(style) << o.text << fontKey << o.rect.size() << int(target.format()) << target.devicePixelRatio()
    << int(o.state & kRead) << int(o.features) << int(o.displayAlignment) << int(o.textElideMode) << int(o.direction)
    << int(o.viewItemPosition) << o.showDecorationSelected << int(brush) << o.backgroundBrush.color().rgba();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::HighlightedText, QPalette::Highlight})
      s << o.palette.brush(group, role).color().rgba() << int(o.palette.brush(group, role).style());
  return key;
}

// The style of the view, asked for the places of a text cell's parts
// without laying its text out to measure it: a cell without an icon or a
// check box has its text over the whole cell, which is what the style finds
// after measuring (a table shows its items' decoration selected). The text
// itself is laid out once more to be drawn, and that is most of a cell's
// cost.
class TextCellStyle : public QProxyStyle {
public:
  explicit TextCellStyle(QStyle *base) : QProxyStyle(base) {}
  QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override {
    const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
    if (item == nullptr || !PlainText(*item))
      return QProxyStyle::subElementRect(element, option, widget);
    switch (element) {
    case SE_ItemViewItemText:
    case SE_ItemViewItemFocusRect: return item->rect;
    // Neither is drawn in a cell without them.
    case SE_ItemViewItemCheckIndicator:
    case SE_ItemViewItemDecoration: return QRect(item->rect.topLeft(), QSize(0, 0));
    default: return QProxyStyle::subElementRect(element, option, widget);
    }
  }
  static bool PlainText(const QStyleOptionViewItem &o) {
    return !(o.features & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator)) &&
           o.showDecorationSelected && o.decorationPosition == QStyleOptionViewItem::Left;
  }
};

} // namespace

CellPictureDelegate::CellPictureDelegate(QObject *parent, qsizetype maxBytes) : QStyledItemDelegate(parent) {
  mPictures.setMaxCost(std::max<qsizetype>(1, maxBytes / 1024));
}

CellPictureDelegate::~CellPictureDelegate() = default;

// Another instance of the view's own style under it: a proxy owns its base,
// and the view's style is not this delegate's to own. A style that cannot
// be made again by its name is used as it is.
const QStyle *CellPictureDelegate::TextCellStyleFor(const QStyle *style) const {
  if (mTextCellStyleOf == style)
    return mTextCellStyle ? mTextCellStyle.get() : style;
  mTextCellStyleOf = style;
  mTextCellStyle.reset();
  if (QStyle *again = QStyleFactory::create(style->name());
      again != nullptr && again->metaObject() == style->metaObject())
    mTextCellStyle = std::make_unique<TextCellStyle>(again);
  else
    delete again;
  return mTextCellStyle ? mTextCellStyle.get() : style;
}

std::pair<int, int> CellPictureDelegate::TakeCounts() const {
  return {std::exchange(mCopied, 0), std::exchange(mPainted, 0)};
}

void CellPictureDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QWidget *widget = opt.widget;
  const QStyle *style = widget ? widget->style() : QApplication::style();
  const QImage *target = RasterTarget(painter);
  const bool keyed = target && !opt.rect.isEmpty();
  // A font's key is text made anew on every call, and a list's cells share
  // one or two fonts.
  if (keyed && (!mKeyedFont || !(*mKeyedFont == opt.font))) {
    mKeyedFont = opt.font;
    mFontKey = opt.font.key();
  }
  const QByteArray key = keyed ? PictureKey(opt, *target, style, mFontKey) : QByteArray();
  if (key.isEmpty()) {
    ++mPainted;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    return;
  }
  if (const QImage *kept = mPictures.object(key)) {
    ++mCopied;
    painter->drawImage(opt.rect.topLeft(), *kept);
    return;
  }
  ++mPainted;
  const qreal ratio = target->devicePixelRatio();
  auto picture = std::make_unique<QImage>(opt.rect.size() * ratio, target->format());
  picture->setDevicePixelRatio(ratio);
  // The cell's own colour under everything, as the style fills it first.
  picture->fill(opt.backgroundBrush.color());
  {
    QPainter p(picture.get());
    p.setFont(painter->font());
    p.setRenderHints(painter->renderHints());
    opt.rect.moveTopLeft(QPoint(0, 0));
    TextCellStyleFor(style)->drawControl(QStyle::CE_ItemViewItem, &opt, &p, widget);
  }
  painter->drawImage(option.rect.topLeft(), *picture);
  const qsizetype bytes = picture->sizeInBytes();
  mPictures.insert(key, picture.release(), std::max<qsizetype>(1, bytes / 1024));
}
