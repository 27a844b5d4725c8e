/*
 * Renders a window into an image that also carries a text list of its visible controls, and judges
 * two such images against each other. Shot describes the window and walks its child widgets, one
 * layout line per control. Compare goes from coarse to fine: size, then layout text, then pixels,
 * returning at the first mismatch. The rectangles for the pixel step come from the reference's
 * layout alone, since both layouts are equal by then. The kind that Describe writes at the start
 * of a line decides how strictly that control's pixels are held.
 */
#include "shots.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCryptographicHash>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace veliron::shots {
namespace {

// Sixteen hex digits stand in for the text, whose own blanks and line breaks would otherwise split
// the layout's fields and lines.
QString Digest(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// One line per control: its kind for the comparison, its rectangle in the window,
// its name, and what it shows.
QString Describe(const QWidget* window, const QWidget* w) {
  // Compare fails an "exact" control on one differing pixel, allows small patches in a "text" and
  // ignores the pixels of a "scroll".
  QString kind = u"exact"_s;
  QString shows = u"-"_s;
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    kind = u"text"_s;
    shows = Digest(label->text());
  } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
    kind = u"text"_s;
    shows = Digest(button->text());
  } else if (const auto* memo = qobject_cast<const QPlainTextEdit*>(w)) {
    kind = u"text"_s;
    shows = Digest(memo->toPlainText()) + u"@"_s + QString::number(memo->verticalScrollBar()->value());
  } else if (const auto* bar = qobject_cast<const QScrollBar*>(w)) {
    kind = u"scroll"_s;
    // Since a bar's pixels are not compared, its value, range and page step must be caught here as
    // a layout difference.
    shows = u"%1/%2-%3/%4"_s.arg(bar->value()).arg(bar->minimum()).arg(bar->maximum()).arg(bar->pageStep());
  }
  if (w->hasFocus()) shows += u"+focus"_s;
  const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
  const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
  // Name and content go in by one call, so a "%7" inside a name is not taken for a place marker.
  return u"%1 %2 %3 %4 %5 %6 %7"_s.arg(kind).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(name, shows);
}

// Parents before their children, siblings in the order they are drawn.
void Walk(const QWidget* window, const QWidget* parent, QStringList& lines) {
  const auto* area = qobject_cast<const QAbstractScrollArea*>(parent);
  for (const QObject* o : parent->children()) {
    const auto* w = qobject_cast<const QWidget*>(o);
    // A skipped widget's children are skipped with it. Objects that are not widgets give null
    // here.
    if (!w || w->isHidden() || w->isWindow()) continue;
    // A scroll area's viewport is drawn as part of the area's text.
    if (!area || w != area->viewport()) lines << Describe(window, w);
    Walk(window, w, lines);
  }
}

struct TPart {
  QString kind, name;
  QRect rect;
};

std::vector<TPart> Parts(const QString& layout) {
  std::vector<TPart> parts;
  for (const QString& line : layout.split(u'\n', Qt::SkipEmptyParts)) {
    // Fields are kind, x, y, width, height and name; what the control shows follows and is not
    // needed for the pixels.
    const QStringList f = line.split(u' ');
    if (f.size() < 6) continue;
    parts.push_back({f[0], f[5], QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt())});
  }
  return parts;
}

// A diacritic mark drawn a little elsewhere differs in a patch no larger than this;
// a glyph moved, added or drawn in another face differs in larger ones.
constexpr int kMarkWidth = 5;
// Both limits hold for the patch's bounding box: 5x4 passes, 6x1 and 5x5 do not.
constexpr int kMarkHeight = 4;

}  // namespace

QImage Shot(QWidget* window) {
  QImage image = window->grab().toImage();
  // The window comes first, so pixels that no child covers belong to it.
  QStringList lines{Describe(window, window)};
  Walk(window, window, lines);
  image.setText(u"Layout"_s, lines.join(u'\n'));
  return image;
}

TVerdict Compare(const QImage& reference, const QImage& rendered) {
  if (reference.size() != rendered.size())
    return {false, u"the picture is %1x%2, the reference %3x%4"_s.arg(rendered.width())
                       .arg(rendered.height())
                       .arg(reference.width())
                       .arg(reference.height())};
  const QString layout = reference.text(u"Layout"_s);
  // Without this, two pictures with no layout would match here, leave every pixel without an owner
  // and pass as alike.
  if (layout.isEmpty()) return {false, u"the reference carries no layout"_s};
  const QStringList want = layout.split(u'\n');
  const QStringList got = rendered.text(u"Layout"_s).split(u'\n');
  // Runs to the longer list; value() gives an empty string past the end, so a missing or extra
  // line counts as a difference.
  for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i)
    if (want.value(i) != got.value(i))
      return {false, u"layout line %1 is '%2', the reference's '%3'"_s.arg(i + 1).arg(got.value(i), want.value(i))};

  const std::vector<TPart> parts = Parts(layout);
  const QImage a = reference.convertToFormat(QImage::Format_RGB32);
  const QImage b = rendered.convertToFormat(QImage::Format_RGB32);
  const int width = a.width();
  // Row by row: at width 200, pixel (3, 2) has index 403. at(0, height) is therefore the number of
  // pixels.
  const auto at = [width](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  };
  // A pixel belongs to the last control drawn over it.
  std::vector<int> owner(at(0, a.height()), -1);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Clipped to the picture, as a control may reach beyond its edge and the index would then be
    // wrong.
    const QRect r = parts[i].rect & a.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) owner[at(x, y)] = static_cast<int>(i);
  }
  std::vector<bool> differs(owner.size(), false);
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < width; ++x) {
      const int o = owner[at(x, y)];
      if (o < 0 || a.pixel(x, y) == b.pixel(x, y)) continue;
      const TPart& part = parts[static_cast<std::size_t>(o)];
      if (part.kind == u"exact"_s) return {false, u"pixel %1,%2 of %3 differs"_s.arg(x).arg(y).arg(part.name)};
      // Differences in a scroll bar stay unmarked and so are tolerated.
      differs[at(x, y)] = part.kind == u"text"_s;
    }
  // Each patch of differing pixels in a text (touching, diagonally too) is measured.
  int patches = 0;
  QRect largest;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < width; ++x) {
      if (!differs[at(x, y)]) continue;
      QRect box(x, y, 1, 1);
      std::vector<QPoint> todo{{x, y}};
      // Marks are cleared when a pixel is queued, not when it is taken out, so none is queued
      // twice.
      differs[at(x, y)] = false;
      while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        box |= QRect(p, QSize(1, 1));
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            // The bounds test must come first: a neighbour at x = -1 would otherwise index the row
            // above.
            if (!a.rect().contains(q) || !differs[at(q.x(), q.y())]) continue;
            differs[at(q.x(), q.y())] = false;
            todo.push_back(q);
          }
      }
      const QString name = parts[static_cast<std::size_t>(owner[at(x, y)])].name;
      if (box.width() > kMarkWidth || box.height() > kMarkHeight)
        return {false, u"%1 differs in %2x%3 px at %4,%5, more than a mark"_s.arg(name)
                           .arg(box.width())
                           .arg(box.height())
                           .arg(box.x())
                           .arg(box.y())};
      ++patches;
      if (box.width() * box.height() > largest.width() * largest.height()) largest = box;
    }
  if (patches == 0) return {true, u"no text differs"_s};
  return {
      true,
      u"texts differ in %1 patches, the largest %2x%3 px"_s.arg(patches).arg(largest.width()).arg(largest.height())};
}

}  // namespace veliron::shots
