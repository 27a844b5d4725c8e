// The help's trigram chart, hexagram grid and list of line positions, measured where the help window's
// memo lays them out in the window font.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "Unit2.h"
#include "windowfont.h"

using namespace Qt::StringLiterals;

namespace veliron {
namespace {

constexpr int kChartGroups[] = {42, 47};
constexpr int kGridFirst = 111, kGridLast = 158;
constexpr int kListFirst = 72, kListLast = 85;  // the meaning of each line position
constexpr double kColumnSlack = 2, kCentreSlack = 3, kBarSlack = 2;

// Where the memo lays out the characters of a help line; lines count from 1.
class Memo {
 public:
  explicit Memo(QPlainTextEdit& memo) : edit_(memo), doc_(*memo.document()) {}

  const QPlainTextEdit& Edit() const { return edit_; }

  QString Text(int n) const { return Block(n).text(); }
  int Rows(int n) const { return Block(n).layout()->lineCount(); }
  // The left edge of character `pos`; `pos` = the length gives the line's right end.
  double X(int n, qsizetype pos) const {
    const QTextLayout* layout = Block(n).layout();
    const QTextLine row =
        layout->lineForTextPosition(static_cast<int>(std::clamp<qsizetype>(pos, 0, Text(n).size() - 1)));
    return row.cursorToX(static_cast<int>(pos));
  }
  std::vector<qsizetype> Bangs(int n) const {
    std::vector<qsizetype> out;
    const QString text = Text(n);
    for (qsizetype i = 0; i < text.size(); ++i)
      if (text[i] == u'!') out.push_back(i);
    return out;
  }

 private:
  QTextBlock Block(int n) const {
    const QTextBlock block = doc_.findBlockByNumber(n - 1);
    doc_.documentLayout()->blockBoundingRect(block);  // lays the block out if it was not yet
    return block;
  }
  const QPlainTextEdit& edit_;
  QTextDocument& doc_;
};

// What a check found wrong, at the line where it is.
struct Fault {
  int line;
  std::string what;
};

std::string Joined(const std::vector<Fault>& faults) {
  std::string out;
  for (const auto& f : faults) out += "\n  line " + std::to_string(f.line) + ": " + f.what;
  return out;
}

std::string Px(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f px", x);
  return buf;
}

std::vector<int> TableLines() {
  std::vector<int> out;
  for (const int first : kChartGroups)
    for (int n = first; n < first + 3; ++n) out.push_back(n);
  for (int n = kGridFirst; n <= kGridLast; ++n) out.push_back(n);
  for (int n = kListFirst; n <= kListLast; ++n) out.push_back(n);
  return out;
}

std::vector<Fault> WrappedLines(const Memo& memo) {
  std::vector<Fault> out;
  for (const int n : TableLines())
    if (memo.Rows(n) != 1) out.push_back({n, "wraps into " + std::to_string(memo.Rows(n)) + " rows"});
  return out;
}

std::vector<Fault> RaggedColumns(const Memo& memo) {
  std::vector<Fault> out;
  std::vector<std::vector<std::pair<double, int>>> columns(8);
  for (int n = kGridFirst; n <= kGridLast; ++n) {
    const auto bangs = memo.Bangs(n);
    if (bangs.size() != 8) {
      out.push_back({n, std::to_string(bangs.size()) + " \"!\" instead of 8"});
      continue;
    }
    for (std::size_t k = 0; k < 8; ++k) columns[k].emplace_back(memo.X(n, bangs[k]), n);
  }
  for (std::size_t k = 0; k < 8; ++k) {
    if (columns[k].empty()) continue;
    auto sorted = columns[k];
    std::sort(sorted.begin(), sorted.end());
    const double spread = sorted.back().first - sorted.front().first;
    if (spread <= kColumnSlack) continue;
    // the lines far from most of the column, or else the two ends of it
    const double median = sorted[sorted.size() / 2].first;
    std::vector<Fault> far;
    for (const auto& [x, n] : columns[k])
      if (std::abs(x - median) > kColumnSlack)
        far.push_back({n, "\"!\" " + std::to_string(k + 1) + " is " + Px(x - median) + " from the column"});
    if (far.empty())
      for (const auto& [x, n] : {sorted.front(), sorted.back()})
        far.push_back({n, "\"!\" " + std::to_string(k + 1) + " at an end of a column " + Px(spread) + " wide"});
    out.insert(out.end(), far.begin(), far.end());
  }
  return out;
}

struct Cell {
  double left, right;
  qsizetype from, to;  // the characters between its edges
};

// The cells of a grid line; the last one ends where the separator lines end.
std::vector<Cell> Cells(const Memo& memo, int n) {
  std::vector<Cell> out;
  const auto bangs = memo.Bangs(n);
  const double end = memo.X(kGridFirst, memo.Text(kGridFirst).size());
  double left = memo.X(n, 0);
  qsizetype from = 0;
  for (const qsizetype b : bangs) {
    out.push_back({left, memo.X(n, b), from, b});
    left = memo.X(n, b + 1);
    from = b + 1;
  }
  out.push_back({left, end, from, memo.Text(n).size()});
  return out;
}

// A cell's content without the spaces around it, as [start, end); empty if none.
std::pair<qsizetype, qsizetype> Content(const QString& text, const Cell& c) {
  qsizetype a = c.from, b = c.to;
  while (a < b && text[a] == u' ') ++a;
  while (b > a && text[b - 1] == u' ') --b;
  return {a, b};
}

std::vector<Fault> OffCentre(const Memo& memo) {
  std::vector<Fault> out;
  const auto check = [&](int n, std::size_t column, double left, double right, double centre, const char* what) {
    const double miss = (left + right) / 2 - centre;
    if (std::abs(miss) > kCentreSlack)
      out.push_back({n, "column " + std::to_string(column) + ": " + what + " " + Px(miss) + " off the cell's centre"});
  };
  // numbers, anywhere in the grid
  static const QRegularExpression kNumber(u"^[0-9]+$"_s);
  for (int n = kGridFirst; n <= kGridLast; ++n) {
    const QString text = memo.Text(n);
    const auto cells = Cells(memo, n);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const auto [a, b] = Content(text, cells[c]);
      if (a < b && kNumber.match(text.mid(a, b - a)).hasMatch())
        check(n, c, memo.X(n, a), memo.X(n, b), (cells[c].left + cells[c].right) / 2, "number");
    }
  }
  // drawn trigrams: the eight of the header, then the one of each row
  const auto trigram = [&](int top, std::size_t c) {
    double left = 1e9, right = -1e9, centre = 0;
    for (int n = top; n < top + 3; ++n) {
      const auto cells = Cells(memo, n);
      if (c >= cells.size()) return;
      const auto [a, b] = Content(memo.Text(n), cells[c]);
      if (a == b) {
        out.push_back({n, "column " + std::to_string(c) + ": no bar drawn"});
        return;
      }
      left = std::min(left, memo.X(n, a));
      right = std::max(right, memo.X(n, b));
      centre += (cells[c].left + cells[c].right) / 6;
    }
    check(top, c, left, right, centre, "trigram");
  };
  for (std::size_t c = 1; c <= 8; ++c) trigram(114, c);
  for (int row = 0; row < 8; ++row) trigram(120 + 5 * row, 0);
  return out;
}

// The grid's heading stands where the text's one tab puts it, at a memo's tab stop
// of eight average characters: 53.8 px right of the grid's left edge in the face the
// layout is drawn for; in another face, that face's tab stop and spaces.
constexpr int kGridHeading = 108;
constexpr double kHeadingLeft = 53.8;
double HeadingLeft(const QPlainTextEdit& memo, const QString& text) {
  if (WindowFontIsDesigned()) return kHeadingLeft;
  const QFontMetricsF metrics(memo.font());
  const qsizetype tab = text.indexOf(u'\t');
  const double stop = memo.tabStopDistance();
  const double tab_end = (std::floor(metrics.horizontalAdvance(text.left(tab)) / stop) + 1) * stop;
  return tab_end +
         metrics.horizontalAdvance(text.mid(tab + 1, text.indexOf(QRegularExpression(u"\\S"_s), tab) - tab - 1));
}
std::vector<Fault> HeadingAstray(const Memo& memo) {
  const QString text = memo.Text(kGridHeading);
  qsizetype a = text.indexOf(u'\t');
  if (a < 0) return {{kGridHeading, "no tab"}};
  while (a < text.size() && text[a].isSpace()) ++a;
  const double left = memo.X(kGridHeading, a) - memo.X(kGridFirst, 0);
  const double expected = HeadingLeft(memo.Edit(), text);
  if (std::abs(left - expected) > kColumnSlack)
    return {{kGridHeading, "heading " + Px(left - expected) + " from its place"}};
  return {};
}

std::vector<Fault> UnevenBars(const Memo& memo) {
  std::vector<Fault> out;
  static const QRegularExpression kBar(u"_______|___ {1,2}___"_s);
  for (const int first : kChartGroups) {
    std::vector<std::vector<double>> starts(3);
    for (int row = 0; row < 3; ++row)
      for (auto it = kBar.globalMatch(memo.Text(first + row)); it.hasNext();)
        starts[static_cast<std::size_t>(row)].push_back(memo.X(first + row, it.next().capturedStart()));
    for (int row = 0; row < 3; ++row)
      if (starts[static_cast<std::size_t>(row)].size() != 4) out.push_back({first + row, "not four bars"});
    if (!out.empty()) continue;
    for (std::size_t t = 0; t < 4; ++t) {
      std::array<double, 3> x{starts[0][t], starts[1][t], starts[2][t]};
      auto sorted = x;
      std::sort(sorted.begin(), sorted.end());
      if (sorted[2] - sorted[0] <= kBarSlack) continue;
      // the bar far from the other two, or else the two outer ones
      const bool one_astray = sorted[2] - sorted[1] > kBarSlack || sorted[1] - sorted[0] > kBarSlack;
      for (std::size_t row = 0; row < 3; ++row)
        if (one_astray ? std::abs(x[row] - sorted[1]) > kBarSlack : x[row] != sorted[1])
          out.push_back({first + static_cast<int>(row), "trigram " + std::to_string(first == 42 ? t + 1 : t + 5) +
                                                            ": bars start " + Px(sorted[2] - sorted[0]) + " apart"});
    }
  }
  return out;
}

// The list of line positions: every entry's text, after its label on the first line
// and after the indent on the others, starts at one x.
std::vector<Fault> RaggedList(const Memo& memo) {
  static const QRegularExpression kTextStart(u"^(  \\S.*? -)? +"_s);
  std::vector<std::pair<double, int>> starts;
  std::vector<Fault> out;
  for (int n = kListFirst; n <= kListLast; ++n) {
    const QRegularExpressionMatch m = kTextStart.match(memo.Text(n));
    if (!m.hasMatch() || m.capturedEnd() == memo.Text(n).size()) {
      out.push_back({n, "no text after a label or an indent"});
      continue;
    }
    starts.emplace_back(memo.X(n, m.capturedEnd()), n);
  }
  if (starts.empty()) return out;
  auto sorted = starts;
  std::sort(sorted.begin(), sorted.end());
  if (sorted.back().first - sorted.front().first <= kColumnSlack) return out;
  const double median = sorted[sorted.size() / 2].first;
  for (const auto& [x, n] : starts)
    if (std::abs(x - median) > kColumnSlack) out.push_back({n, "text starts " + Px(x - median) + " from the others"});
  return out;
}

class HelpTablesTest : public ::testing::Test {
 protected:
  HelpTablesTest() {
    help.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&help));
  }
  TForm2 help;
  Memo memo{*help.Memo1};
};

TEST_F(HelpTablesTest, TablesAndListLineUpInTheWindowFont) {
  for (const auto check : {WrappedLines, RaggedColumns, OffCentre, UnevenBars, HeadingAstray, RaggedList}) {
    const auto faults = check(memo);
    EXPECT_TRUE(faults.empty()) << Joined(faults);
  }
}

// Each fault, put into the committed text, is found, and only at its line.
TEST_F(HelpTablesTest, ChecksNameTheLineOfAFault) {
  struct Case {
    const char* what;
    int line;
    QString old_text, new_text;  // the first run of `old_text` on the line is replaced
    std::vector<Fault> (*check)(const Memo&);
  };
  const Case cases[] = {
      {"a \"!\" two spaces out", 126, u" !"_s, u"   !"_s, RaggedColumns},
      {"a \"!\" lost", 140, u"!"_s, u" "_s, RaggedColumns},
      {"a number two spaces off centre", 146, u"  47"_s, u"47  "_s, OffCentre},
      {"a chart bar two spaces out", 48, u" _"_s, u"   _"_s, UnevenBars},
      {"a grid line too long for the memo", 121, u" 11"_s, QString(60, u' ') + u" 11"_s, WrappedLines},
      {"a list entry's text two spaces out", 79, u"- "_s, u"-   "_s, RaggedList},
      {"a list continuation two spaces in", 84, u"  "_s, u""_s, RaggedList},
  };
  const QString committed = help.Memo1->toPlainText();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList lines = committed.split(u'\n');
    QString& line = lines[c.line - 1];
    const qsizetype at = line.indexOf(c.old_text);
    ASSERT_GE(at, 0) << "the fixture no longer fits line " << c.line;
    line.replace(at, c.old_text.size(), c.new_text);
    help.Memo1->setPlainText(lines.join(u'\n'));
    const auto faults = c.check(memo);
    std::set<int> where;
    for (const auto& f : faults) where.insert(f.line);
    EXPECT_EQ(where, std::set<int>{c.line}) << Joined(faults);
  }
}

}  // namespace
}  // namespace veliron
