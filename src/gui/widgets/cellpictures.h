#pragma once

#include <QCache>
#include <QFont>
#include <QImage>
#include <QStyledItemDelegate>
#include <memory>
#include <optional>
#include <utility>

// A table's cells painted as QStyledItemDelegate paints them, once: each
// cell's picture is kept, keyed by everything that painting reads (its
// text, colours, font, size, alignment and state), and a cell painted again
// with the same key is copied from it. Laying out a cell's text costs far
// more than copying its pixels, and a list's cells are painted again and
// again: on every change of the window's activation, a busy line shown or
// hidden over it, rows added below it, the same few staff names and days
// in many rows. The picture is made on the same kind of image as the one
// painted on, so it is the very pixels the delegate would have painted.
// Cells the key cannot describe (an icon, a check box, a brush that is no
// plain colour, a painter that is not a plain raster image moved by whole
// pixels) and the selected and current cells (whose highlight the style
// shades by where it falls) are painted directly.
class CellPictureDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  // maxBytes: the most the kept pictures may hold.
  explicit CellPictureDelegate(QObject *parent = nullptr, qsizetype maxBytes = 4 << 20);
  ~CellPictureDelegate() override;

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

  // How many cells were copied from a kept picture, and how many painted
  // anew, since the last call (for tests).
  std::pair<int, int> TakeCounts() const;

private:
  const QStyle *TextCellStyleFor(const QStyle *style) const;

  mutable QCache<QByteArray, QImage> mPictures;
  mutable std::optional<QFont> mKeyedFont;
  mutable QString mFontKey;
  mutable const QStyle *mTextCellStyleOf = nullptr;
  mutable std::unique_ptr<QStyle> mTextCellStyle;
  mutable int mCopied = 0, mPainted = 0;
};
