// Re-spaces the help text's trigram chart, hexagram grid and list of line positions
// so that they line up in a given face: the memo shows them in a proportional face,
// where counting characters does not line anything up. Only runs of spaces change.
// The grid's separator lines stay as they are and give the columns; the chart's
// columns follow a row of four solid trigrams; the list's texts start where the
// widest label leaves room.

#include "helptables.h"

#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kChartGroups[] = {42, 47};  // first line of each group of three
constexpr int kGridFirst = 111, kGridLast = 158;
constexpr int kListFirst = 72, kListLast = 85;  // the meaning of each line position
constexpr int kCells = 9;                       // the label cell and eight columns
constexpr int kMostSpaces = 60;

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

class Ruler {
 public:
  explicit Ruler(const QFont& font) : font_(font) {}

  // Where character `pos` of `text` starts, laid out as the memo lays out one unwrapped line.
  double X(const QString& text, qsizetype pos) const {
    QTextLayout layout(text, font_);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line.cursorToX(static_cast<int>(pos));
  }
  double Width(const QString& text) const { return X(text, text.size()); }

 private:
  QFont font_;
};

QString Spaces(int n) { return QString(n, u' '); }

// For one line: the x its mark reaches with `first`, `first` + 1, ... spaces in front.
struct Choices {
  int first = 0;
  std::vector<double> xs;
};

// One count of spaces for each line: the marks as close together as they can get,
// and of the closest ways the one whose middle is nearest `target`.
std::vector<int> Pick(const std::vector<Choices>& lines, double target) {
  constexpr double kSlack = 1e-6;
  double best_spread = std::numeric_limits<double>::infinity();
  double best_miss = best_spread;
  std::vector<int> best;
  for (const Choices& from : lines) {
    for (const double left : from.xs) {
      std::vector<int> pick;
      double right = left;
      for (const Choices& c : lines) {
        const auto it = std::lower_bound(c.xs.begin(), c.xs.end(), left - kSlack);
        if (it == c.xs.end()) break;
        pick.push_back(c.first + static_cast<int>(it - c.xs.begin()));
        right = std::max(right, *it);
      }
      if (pick.size() != lines.size()) continue;
      const double spread = right - left;
      const double miss = std::abs((left + right) / 2 - target);
      if (spread < best_spread - kSlack || (spread < best_spread + kSlack && miss < best_miss)) {
        best_spread = spread;
        best_miss = miss;
        best = std::move(pick);
      }
    }
  }
  if (best.empty()) Fail("no way to line the marks up");
  return best;
}

// The x a mark reaches with `first` to `last` spaces in front of it, `x(n)` laid out
// for n spaces. Between spaces nothing kerns, so each further space moves the mark by
// the same width: three layouts give the run, and the last one checks it.
Choices Run(int first, int last, const std::function<double(int)>& x) {
  Choices c{first, {}};
  const int from = std::max(first, 1);
  if (last - from >= 2) {
    const double at = x(from), step = x(from + 1) - at;
    if (first < from) c.xs.push_back(x(first));
    for (int n = from; n <= last; ++n) c.xs.push_back(at + (n - from) * step);
    if (c.xs.back() == x(last)) return c;
    c.xs.clear();
  }
  for (int n = first; n <= last; ++n) c.xs.push_back(x(n));
  return c;
}

Choices Reach(const Ruler& ruler, const QString& before, int first, const QString& after, qsizetype mark_in_after) {
  return Run(first, kMostSpaces,
             [&](int n) { return ruler.X(before + Spaces(n) + after, before.size() + n + mark_in_after); });
}

// ---- the trigram chart ------------------------------------------------------

void AlignChart(const Ruler& ruler, QStringList& lines) {
  // A trigram line is its number (first line only) and its bar; the bar may hold a gap.
  static const QRegularExpression kPiece(u"([1-8]\\.)?(_______|___ {1,2}___)"_s);
  const QString model = u"    1._______        2._______        3._______        4._______"_s;
  std::vector<double> targets;
  for (auto it = kPiece.globalMatch(model); it.hasNext();)
    targets.push_back(ruler.X(model, it.next().capturedStart(2)));

  for (const int first : kChartGroups) {
    std::array<QStringList, 3> pieces;
    std::array<QString, 3> built;
    for (std::size_t row = 0; row < 3; ++row) {
      const int n = first + static_cast<int>(row);
      const QString& text = lines[n - 1];
      for (auto it = kPiece.globalMatch(text); it.hasNext();) pieces[row] << it.next().captured(0);
      QString rest = text;
      rest.remove(kPiece);
      if (pieces[row].size() != 4 || !rest.trimmed().isEmpty())
        Fail("line " + std::to_string(n) + ": not four trigram lines");
    }
    for (std::size_t t = 0; t < 4; ++t) {
      std::vector<Choices> reach;
      for (std::size_t row = 0; row < 3; ++row) {
        const QString& piece = pieces[row][static_cast<qsizetype>(t)];
        const qsizetype bar = piece.indexOf(u'_');
        reach.push_back(Reach(ruler, built[row], t == 0 ? 0 : 2, piece, bar));
      }
      const auto spaces = Pick(reach, targets[t]);
      for (std::size_t row = 0; row < 3; ++row)
        built[row] += Spaces(spaces[row]) + pieces[row][static_cast<qsizetype>(t)];
    }
    for (int row = 0; row < 3; ++row) lines[first - 1 + row] = built[static_cast<std::size_t>(row)];
  }
}

// ---- the hexagram grid ------------------------------------------------------

bool IsDrawing(const QString& content) { return content.startsWith(u'_'); }

struct GridLine {
  int number = 0;
  std::array<QString, kCells> content;
  std::array<int, kCells> spaces{};  // in each cell; the last cell's are all in front
  std::array<int, kCells> before{};  // of those, in front of the content
  std::array<double, kCells - 1> bang{};
};

QString Assemble(const GridLine& g, int cells) {
  QString out;
  for (int c = 0; c < cells; ++c) {
    if (c > 0) out += u'!';
    const int b = g.before[static_cast<std::size_t>(c)];
    out += Spaces(b) + g.content[static_cast<std::size_t>(c)];
    if (c + 1 < kCells) out += Spaces(g.spaces[static_cast<std::size_t>(c)] - b);
  }
  return out;
}

// The same line with every cell's content pushed to its left edge: where the
// "!"s fall depends only on how many spaces each cell holds.
QString Packed(const GridLine& g, int cells) {
  QString out;
  for (int c = 0; c < cells; ++c) {
    if (c > 0) out += u'!';
    out += g.content[static_cast<std::size_t>(c)] + Spaces(g.spaces[static_cast<std::size_t>(c)]);
  }
  return out;
}

void AlignGrid(const Ruler& ruler, QStringList& lines) {
  const QString separator = lines[kGridFirst - 1];
  if (separator.count(u'!') != kCells - 1 || separator.contains(QRegularExpression(u"[^-! ]"_s)))
    Fail("line " + std::to_string(kGridFirst) + ": not a separator line");
  std::array<double, kCells - 1> columns{};
  for (qsizetype i = 0, k = 0; i < separator.size(); ++i)
    if (separator[i] == u'!') columns[static_cast<std::size_t>(k++)] = ruler.X(separator, i);
  const double grid_end = ruler.Width(separator);

  std::vector<GridLine> grid;
  for (int n = kGridFirst; n <= kGridLast; ++n) {
    const QString& text = lines[n - 1];
    if (text == separator) continue;
    if (text.startsWith(u'-')) Fail("line " + std::to_string(n) + ": separator differs from line 111");
    const QStringList cells = text.split(u'!');
    if (cells.size() != kCells) Fail("line " + std::to_string(n) + ": not nine cells");
    GridLine g;
    g.number = n;
    for (int c = 0; c < kCells; ++c) g.content[static_cast<std::size_t>(c)] = cells[c].trimmed();
    grid.push_back(g);
  }

  // First the "!"s, column by column: each line's spaces in a cell decide where its "!" falls.
  for (std::size_t k = 0; k + 1 < kCells; ++k) {
    const int cells = static_cast<int>(k) + 1;
    std::vector<Choices> reach{{0, {columns[k]}}};  // the separators, which do not move
    for (GridLine& g : grid) {
      const QString before = Packed(g, cells - 1) + (k == 0 ? u""_s : u"!"_s) + g.content[k];
      reach.push_back(Reach(ruler, before, g.content[k].isEmpty() ? 1 : 2, u"!"_s, 0));
    }
    const auto spaces = Pick(reach, columns[k]);
    for (std::size_t i = 0; i < grid.size(); ++i) {
      grid[i].spaces[k] = spaces[i + 1];
      grid[i].bang[k] = reach[i + 1].xs[static_cast<std::size_t>(spaces[i + 1] - reach[i + 1].first)];
    }
  }

  // Then the contents, centred between their "!"s; the bars of one drawn trigram share a left edge.
  const auto cell_edges = [&](const GridLine& g, std::size_t c) {
    const double left = c == 0 ? 0.0 : g.bang[c - 1] + ruler.Width(u"!"_s);
    const double right = c + 1 == kCells ? grid_end : g.bang[c];
    return std::pair{left, right};
  };
  const auto starts = [&](const GridLine& g, std::size_t c) {
    const QString before = Assemble(g, static_cast<int>(c)) + (c == 0 ? u""_s : u"!"_s);
    const int room = c + 1 == kCells ? kMostSpaces : g.spaces[c] - 1;  // one space before the "!" at least
    return Run(c == 0 ? 0 : 1, room,
               [&](int b) { return ruler.X(before + Spaces(b) + g.content[c], before.size() + b); });
  };
  for (std::size_t c = 0; c < kCells; ++c) {
    for (std::size_t i = 0; i < grid.size(); ++i) {
      GridLine& g = grid[i];
      const QString& content = g.content[c];
      if (content.isEmpty()) {
        g.before[c] = c + 1 == kCells ? 0 : g.spaces[c];
        continue;
      }
      if (IsDrawing(content)) {
        if (i > 0 && IsDrawing(grid[i - 1].content[c])) continue;  // placed with the first bar
        std::vector<Choices> reach;
        double target = 0;
        std::size_t j = i;
        for (; j < grid.size() && IsDrawing(grid[j].content[c]); ++j) {
          Choices ch = starts(grid[j], c);
          if (c + 1 < kCells) {
            // even on both sides, so that the bar looks centred to anyone counting spaces too
            const int total = grid[j].spaces[c];
            const int lo = std::max(ch.first, total / 2), hi = (total + 1) / 2;
            ch.xs = {ch.xs.begin() + (lo - ch.first), ch.xs.begin() + (hi - ch.first + 1)};
            ch.first = lo;
          }
          reach.push_back(std::move(ch));
          const auto [left, right] = cell_edges(grid[j], c);
          target += (left + right - ruler.Width(grid[j].content[c])) / 2;
        }
        if (j - i != 3) Fail("line " + std::to_string(g.number) + ": a drawn trigram is not three lines");
        const auto before = Pick(reach, target / 3);
        for (std::size_t r = 0; r < 3; ++r) grid[i + r].before[c] = before[r];
        continue;
      }
      const auto [left, right] = cell_edges(g, c);
      const double want = (left + right - ruler.Width(content)) / 2;
      const Choices ch = starts(g, c);
      const auto nearest = std::min_element(
          ch.xs.begin(), ch.xs.end(), [&](double a, double b) { return std::abs(a - want) < std::abs(b - want); });
      g.before[c] = ch.first + static_cast<int>(nearest - ch.xs.begin());
    }
  }

  for (const GridLine& g : grid) {
    const QString text = Assemble(g, kCells);
    // Nothing here may move a "!" from where the first pass put it.
    for (qsizetype i = 0, k = 0; i < text.size(); ++i)
      if (text[i] == u'!' && std::abs(ruler.X(text, i) - g.bang[static_cast<std::size_t>(k++)]) > 0.01)
        Fail("line " + std::to_string(g.number) + ": the font's widths do not add up");
    lines[g.number - 1] = text;
  }
}

// ---- the list of line positions ---------------------------------------------

// Each entry's first line is a label ("  первая черта (нижняя) -") and then its text;
// the continuation lines are spaces and text. Every text starts at one x, as far left
// as the widest label allows.
void AlignList(const Ruler& ruler, QStringList& lines) {
  static const QRegularExpression kLine(u"^(  \\S.*? -)?( +)(\\S.*)$"_s);
  std::vector<Choices> reach;
  std::vector<std::pair<QString, QString>> parts;
  for (int n = kListFirst; n <= kListLast; ++n) {
    const QRegularExpressionMatch m = kLine.match(lines[n - 1]);
    if (!m.hasMatch()) Fail("line " + std::to_string(n) + ": not an entry of the list");
    parts.emplace_back(m.captured(1), m.captured(3));
    reach.push_back(Reach(ruler, m.captured(1), 1, m.captured(3), 0));
  }
  const auto spaces = Pick(reach, 0);
  for (std::size_t i = 0; i < parts.size(); ++i)
    lines[kListFirst - 1 + static_cast<int>(i)] = parts[i].first + Spaces(spaces[i]) + parts[i].second;
}

}  // namespace

QStringList AlignHelpTables(QStringList lines, const QFont& font) {
  if (lines.size() < kGridLast) Fail("too few lines");
  const Ruler ruler(font);
  AlignChart(ruler, lines);
  AlignGrid(ruler, lines);
  AlignList(ruler, lines);
  return lines;
}
