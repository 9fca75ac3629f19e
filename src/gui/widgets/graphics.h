#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

// A text that carries its own font, size, style, colour and rotation. It is
// drawn centred along its own direction on an anchor point, with its baseline
// through that point. The rotation is in radians and turns clockwise on the
// screen, so 270 degrees makes the text read from bottom to top.
struct TextShape {
  QString text;
  QString fontName = QStringLiteral("System");
  double size = 12;
  bool bold = false;
  bool italic = false;
  QColor color = Qt::black;
  double rotation = 0;
};

// The graphics context every plot, document page and calendar draws through.
// It stands where the original framework's graphics object stood, so its
// operations keep that object's meaning:
// - coordinates are in the context's own units (screen pixels, or 1/72 inch
//   on a page), with (0, 0) at the context's top-left corner;
// - lines and frames are drawn with a rectangular pen of PenWidth x PenHeight
//   whose top-left corner follows the path, so a heavy line lies right of and
//   below its points;
// - text sizes are pixel sizes: on the 72-units-per-inch page a point is one
//   unit;
// - DrawString puts the first baseline at y and wraps at word boundaries
//   within wrapWidth (no wrapping when it is 0 or less).
// A primitive with a coordinate that is NaN or infinite is dropped whole, so
// nothing undefined ever reaches the painter.
//
// The context draws into a QPainter it does not own; the painter must outlive
// the context and every context clipped from it. A context is cheap to copy.
class Graphics {
public:
  // Draws into painter at its current transformation; width and height are
  // the size of the surface in the context's units (what Width() and
  // Height() report).
  Graphics(QPainter *painter, double width, double height);

  // The painter underneath, for a surface that lays out contexts of its own
  // (the preview draws a page-sized context at a scroll offset).
  QPainter *Painter() const { return mPainter; }

  // A second context for the rectangle (x, y, w, h) of this one: its (0, 0)
  // is the rectangle's top-left corner, nothing is drawn outside the
  // rectangle (nor outside this context's own clip), and it starts with this
  // context's colour, pen and font, which it then keeps apart from this one.
  Graphics Clip(double x, double y, double w, double h) const;

  double Width() const { return mWidth; }
  double Height() const { return mHeight; }

  // ---- State ----
  QColor ForeColor() const { return mColor; }
  void SetForeColor(const QColor &color) { mColor = color; }
  int PenWidth() const { return mPenWidth; }
  int PenHeight() const { return mPenHeight; }
  void SetPenWidth(int w) { mPenWidth = w < 1 ? 1 : w; }
  void SetPenHeight(int h) { mPenHeight = h < 1 ? 1 : h; }
  QString TextFont() const { return mFontName; }
  void SetTextFont(const QString &name) { mFontName = name; }
  double TextSize() const { return mTextSize; }
  void SetTextSize(double size) { mTextSize = size; }
  bool Bold() const { return mBold; }
  void SetBold(bool on) { mBold = on; }
  bool Italic() const { return mItalic; }
  void SetItalic(bool on) { mItalic = on; }
  bool Underline() const { return mUnderline; }
  void SetUnderline(bool on) { mUnderline = on; }

  // ---- Text metrics, in the current font ----
  double StringWidth(const QString &text) const;
  int TextHeight() const; // the distance from one baseline to the next
  int TextAscent() const;
  // The height of text drawn by DrawString with that wrap width: its number
  // of lines times TextHeight().
  int StringHeight(const QString &text, double wrapWidth) const;
  // The lines DrawString would draw.
  QStringList WrapLines(const QString &text, double wrapWidth) const;
  // The smallest rectangle holding the ink of text drawn by
  // DrawSubscriptedString at (0, 0) (its baseline's left end): what a
  // reader sees of it, subscripts included.
  QRectF InkBounds(const QString &text) const;
  // The text cut down, with an ellipsis, to its longest start that fits
  // width on one line; the text itself when it fits whole.
  QString Condensed(const QString &text, double width) const;

  // ---- Drawing ----
  void DrawString(const QString &text, double x, double y, double wrapWidth = 0);
  // Text in which subscripts are marked "<sub>" … "</sub>" (an unclosed mark
  // runs to the end), on one line with its baseline at y: a subscript sits
  // TextHeight() − TextAscent() + 1 below the baseline and is two sizes
  // smaller from size 12 up. The text size is the caller's again afterwards.
  void DrawSubscriptedString(const QString &text, double x, double y);
  void DrawLine(double x1, double y1, double x2, double y2);
  // One segment of a dashed line: dashes of 10 pixel steps and gaps of 10
  // steps, counted in distinct whole-pixel points along the segment. phase
  // (0..19) carries the pattern from one segment of a curve to the next; the
  // caller sets it to 0 before a curve's first segment.
  void DrawDashedLine(int x1, int y1, int x2, int y2, int &phase);
  void DrawRect(double x, double y, double w, double h); // frame inside the rectangle
  void FillRect(double x, double y, double w, double h);
  void ClearRect(double x, double y, double w, double h); // fills with white
  void DrawOval(double x, double y, double w, double h);
  void FillOval(double x, double y, double w, double h);
  // A closed polygon through the points: filled (the pixels whose centres lie
  // inside), or outlined with the pen as DrawLine draws each side.
  void FillPolygon(const QList<QPointF> &points);
  void DrawPolygon(const QList<QPointF> &points);
  // The picture at its own size, top-left at (x, y).
  void DrawPicture(const QImage &picture, double x, double y);
  // The part (sx, sy, sw, sh) of the picture, in its pixels, scaled into
  // (x, y, w, h).
  void DrawPicture(const QImage &picture, double x, double y, double w, double h, double sx, double sy, double sw,
                   double sh);
  void DrawShape(const TextShape &shape, double x, double y);

  // Multi-sheet documents go on to the next sheet of the print job. False
  // (and nothing happens) when the context is not a printer page.
  bool NextPage();
  void SetNextPageHandler(std::function<bool()> handler) { mNextPage = std::move(handler); }

  // "System" and an empty name stand for the platform's general font.
  static QString FontFamily(const QString &name);

private:
  class PainterScope;
  QFont CurrentFont() const;

  QPainter *mPainter;
  QPointF mOrigin; // this context's (0, 0) in the painter's coordinates
  QRectF mClip;    // in the painter's coordinates; empty size = no clip
  bool mClipped = false;
  double mWidth;
  double mHeight;

  QColor mColor = Qt::black;
  int mPenWidth = 1;
  int mPenHeight = 1;
  QString mFontName = QStringLiteral("System");
  double mTextSize = 12;
  bool mBold = false;
  bool mItalic = false;
  bool mUnderline = false;
  std::function<bool()> mNextPage;
};
